// Particle systems read from the particle property-list format (gravity and radius emitters,
// colours, sizes, spins, lifespans with variances, blend factors, duration, embedded gzip+base64
// texture or a texture file). A malformed file gives an empty, inactive system.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace eng {

class Texture2D;

enum class PositionType { Free, Relative, Grouped };

class ParticleSystem : public Node {
 public:
  static ParticleSystem* create(const std::string& plistFile);   // never null
  ~ParticleSystem() override;

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;
  void onEnter() override;

  void stopSystem();          // no new particles; live ones finish
  void resetSystem();         // restart emission from time 0, live particles cleared
  bool isActive() const { return active_; }
  bool isLoaded() const { return loaded_; }   // false for a missing / malformed file
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void setPositionType(PositionType t) { positionType_ = t; }
  PositionType getPositionType() const { return positionType_; }
  unsigned getParticleCount() const;
  unsigned getTotalParticles() const { return maxParticles_; }
  float getDuration() const { return duration_; }       // -1 = forever
  void setDuration(float d) { duration_ = d; }
  const std::string& getFileName() const { return file_; }
  void setBlendFunc(const BlendFunc& b) { blend_ = b; }
  const BlendFunc& getBlendFunc() const { return blend_; }
  Texture2D* getTexture() const { return texture_; }

  struct Config;              // parsed emitter settings (defined in the implementation)
 private:
  bool initWithFile(const std::string& file);
  std::string file_;
  Config* cfg_ = nullptr;
  struct Particle;
  std::vector<Particle>* particles_ = nullptr;
  Texture2D* texture_ = nullptr;
  BlendFunc blend_;
  PositionType positionType_ = PositionType::Free;
  unsigned maxParticles_ = 0;
  float duration_ = -1, elapsed_ = 0, emitCounter_ = 0;
  bool active_ = false, loaded_ = false, autoRemove_ = false;
};

}  // namespace eng
