// Sprites: a textured rectangle (whole texture or a sub-rectangle) with tint, opacity, flips and
// a blend function; frame animations that swap the sprite's texture.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace eng {

class Texture2D;

class Sprite : public Node {
 public:
  // A missing or corrupt image gives an empty sprite (content size 0, draws nothing) and one log
  // line; create() never returns null for a bad file.
  static Sprite* create(const std::string& fileName);
  static Sprite* create();                                       // empty
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
  Sprite();
  ~Sprite() override;
  bool initWithTexture(Texture2D* texture, const Rect& rect);

  void setTexture(Texture2D* texture);           // whole texture; resets rect and content size
  void setTexture(const std::string& fileName);  // through the cache
  Texture2D* getTexture() const { return texture_; }
  void setTextureRect(const Rect& rectInPixels);
  const Rect& getTextureRect() const { return rect_; }
  const std::string& getFileName() const { return fileName_; }   // the image it shows ("" if none)

  void setFlipX(bool f) { flipX_ = f; }
  void setFlipY(bool f) { flipY_ = f; }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }
  void setBlendFunc(const BlendFunc& b) { blend_ = b; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;

 protected:
  Texture2D* texture_ = nullptr;    // retained
  Rect rect_;
  std::string fileName_;
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_;
};

// Frames for the Animate action: textures (and optional rectangles) shown delayPerUnit each.
class Animation : public Ref {
 public:
  static Animation* create();
  static Animation* createWithFiles(const std::vector<std::string>& files, float delayPerUnit);
  ~Animation() override;
  void addSpriteFrameWithFileName(const std::string& file);
  void addFrame(Texture2D* texture, const Rect& rect, const std::string& name);
  void setDelayPerUnit(float d) { delay_ = d; }
  float getDelayPerUnit() const { return delay_; }
  void setRestoreOriginalFrame(bool r) { restore_ = r; }
  bool getRestoreOriginalFrame() const { return restore_; }
  void setLoops(unsigned n) { loops_ = n; }
  unsigned getLoops() const { return loops_; }
  size_t frameCount() const { return frames_.size(); }
  float getDuration() const { return delay_ * frames_.size() * loops_; }
  struct Frame { Texture2D* texture; Rect rect; std::string name; };
  const std::vector<Frame>& frames() const { return frames_; }
 private:
  std::vector<Frame> frames_;       // textures retained
  float delay_ = 0.1f;
  bool restore_ = false;
  unsigned loops_ = 1;
};

}  // namespace eng
