// Progress timers (bar type with midpoint and change rate, or radial) showing a sprite partly, and
// the progress actions that drive them.
#pragma once

#include "engine/action.h"
#include "engine/sprite.h"

namespace eng {

enum class ProgressType { Radial, Bar };

class ProgressTimer : public Node {
 public:
  static ProgressTimer* create(Sprite* sprite);
  ~ProgressTimer() override;
  void setType(ProgressType t) { type_ = t; }
  ProgressType getType() const { return type_; }
  void setPercentage(float p);          // clamped to 0..100
  float getPercentage() const { return percentage_; }
  // Bar: the point the bar grows from (0..1 each axis) and which axes change (1 = grows).
  void setMidpoint(const Vec2& m) { midpoint_ = m; }
  const Vec2& getMidpoint() const { return midpoint_; }
  void setBarChangeRate(const Vec2& r) { rate_ = r; }
  const Vec2& getBarChangeRate() const { return rate_; }
  void setReverseDirection(bool r) { reverse_ = r; }
  Sprite* getSprite() const { return sprite_; }
  void setOpacity(uint8_t o) override;
  void setColor(const Color3B& c) override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;
 private:
  Sprite* sprite_ = nullptr;   // retained, not a child
  ProgressType type_ = ProgressType::Radial;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f}, rate_{1, 1};
  bool reverse_ = false;
};

class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(float d, float percent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* clone() const override;
 private:
  float from_ = 0, to_ = 0;
};
class ProgressFromTo : public ActionInterval {
 public:
  static ProgressFromTo* create(float d, float from, float to);
  void update(float t) override;
  ProgressFromTo* clone() const override;
  ProgressFromTo* reverse() const override;
 private:
  float from_ = 0, to_ = 0;
};

}  // namespace eng
