// Celebration particles of a level.
#include "Toolkit/ParticleSetup.h"

#include <string>

#include "App/Globals.h"
#include "engine/audio.h"
#include "engine/particle.h"

namespace {
// Finale burst positions by counter 1..4.
const eng::Vec2 kFinale[4] = {{134, 836}, {556, 605}, {209, 296}, {621, 122}};
}  // namespace

ParticleSetup* ParticleSetup::create() { return createWithInit<ParticleSetup>(); }

bool ParticleSetup::init() {
  if (!eng::Layer::init()) return false;
  setTouchEnabled(true);
  return true;
}

void ParticleSetup::ResetParticle(const std::string& fileName, const eng::Vec2& point, float delay) {
  file_ = fileName;
  point_ = point;
  scheduleOnce("ResetTimer", [this](float dt) { ResetTimer(dt); }, delay);
}

void ParticleSetup::ResetParticle(bool finale, const eng::Vec2& point, float delay) {
  counter_ = 1;
  if (!finale) {
    file_ = "successSparkle_fullScreen.plist";
    point_ = point;
    scheduleOnce("ResetTimer", [this](float dt) { ResetTimer(dt); }, delay);
  } else {
    schedule("ResetTimer1", [this](float dt) { ResetTimer1(dt); }, 0.5f, eng::kRepeatForever, delay);
  }
}

void ParticleSetup::ResetTimer(float) {
  eng::AudioEngine::get().playEffect("particle1.mp3", false);
  eng::ParticleSystem* ps = eng::ParticleSystem::create(file_);
  ps->setScaleX(POSX);
  ps->setScaleY(POSY);
  ps->setPosition(point_);
  addChild(ps, 10000);
  ps->resetSystem();
}

void ParticleSetup::ResetTimer1(float) {
  if (counter_ < 1 || counter_ > 4) {
    unschedule("ResetTimer1");
    return;
  }
  eng::AudioEngine::get().playEffect("level finish particle.mp3", false);
  eng::ParticleSystem* ps = eng::ParticleSystem::create("sparkel" + std::to_string(counter_) + ".plist");
  ps->setScaleX(POSX);
  ps->setScaleY(POSY);
  const eng::Vec2& p = kFinale[counter_ - 1];
  ps->setPosition(POSX * p.x, POSY * p.y);
  addChild(ps, 100000);
  ps->resetSystem();
  if (counter_ == 4) unschedule("ResetTimer1");
  ++counter_;
}
