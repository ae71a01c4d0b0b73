// The celebration layer of a level: particle bursts with their sound, and the four-burst finale.
#pragma once

#include <string>

#include "Toolkit/TouchPointLayer.h"

class ParticleSetup : public TouchPointLayer {
 public:
  static ParticleSetup* create();
  bool init() override;

  // The named effect at the point after `delay` seconds ("particle1.mp3"); a second call before
  // it fires replaces the file and point.
  void ResetParticle(const std::string& fileName, const eng::Vec2& point, float delay);
  void ResetParticle(const char* fileName, const eng::Vec2& point, float delay) {
    ResetParticle(std::string(fileName ? fileName : ""), point, delay);
  }
  // finale false: the full-screen success sparkle at the point after `delay`; finale true: the
  // four "sparkel<n>.plist" bursts 0.5 s apart, the first after `delay` (the point is unused).
  void ResetParticle(bool finale, const eng::Vec2& point, float delay);

  void ResetTimer(float dt);
  void ResetTimer1(float dt);


  int getFinaleCounter() const { return counter_; }

 private:
  int counter_ = 0;
  std::string file_;
  eng::Vec2 point_;
};
