// Celebration particles of a level.
#include "Toolkit/ParticleSetup.h"

#include <string>

#include "App/Globals.h"
#include "engine/audio.h"
#include "engine/particle.h"

namespace {
// Finale burst positions by counter 1..4.
const eng::Vec2 kFinale[4] = {{134, 836}, {556, 605}, {209, 296}, {621, 122}};

// One burst with its sound, at the canvas scale, started at once.
void burst(eng::Node* parent, const char* sound, const std::string& file, const eng::Vec2& at, int z) {
  eng::AudioEngine::get().playEffect(sound, false);
  eng::ParticleSystem* ps = eng::ParticleSystem::create(file);
  ps->setScaleX(POSX);
  ps->setScaleY(POSY);
  ps->setPosition(at);
  parent->addChild(ps, z);
  ps->resetSystem();
}
}  // namespace

ParticleSetup* ParticleSetup::create() { return createWithInit<ParticleSetup>(); }

bool ParticleSetup::init() {
  if (!eng::Layer::init()) return false;
  setTouchEnabled(true);
  return true;
}

void ParticleSetup::ResetParticle(const std::string& fileName, const eng::Vec2& point, float delay) {
  // The timer reads these fields when it fires, not when it is scheduled, so whatever was stored
  // last is what bursts.
  file_ = fileName;
  point_ = point;
  scheduleOnce("ResetTimer", [this](float dt) { ResetTimer(dt); }, delay);
}

void ParticleSetup::ResetParticle(bool finale, const eng::Vec2& point, float delay) {
  // Puts the finale back at its first burst, even when an earlier one stopped midway.
  counter_ = 1;
  if (!finale) {
    file_ = "successSparkle_fullScreen.plist";
    point_ = point;
    scheduleOnce("ResetTimer", [this](float dt) { ResetTimer(dt); }, delay);
  } else {
    // The repeat has no end of its own; ResetTimer1 unschedules it. With a delay of 1 the bursts
    // come at 1, 1.5, 2 and 2.5 seconds.
    schedule("ResetTimer1", [this](float dt) { ResetTimer1(dt); }, 0.5f, eng::kRepeatForever, delay);
  }
}

void ParticleSetup::ResetTimer(float) {
  burst(this, "particle1.mp3", file_, point_, 10000);
}

void ParticleSetup::ResetTimer1(float) {
  // Keeps the index into kFinale within 0 to 3. The counter is 0 before the first ResetParticle
  // and 5 after a full finale.
  if (counter_ < 1 || counter_ > 4) {
    unschedule("ResetTimer1");
    return;
  }
  // Positions are canvas units, scaled to the screen below: counter 2 bursts sparkel2.plist at
  // (556 * POSX, 605 * POSY).
  const eng::Vec2& p = kFinale[counter_ - 1];
  burst(this, "level finish particle.mp3", "sparkel" + std::to_string(counter_) + ".plist",
        eng::Vec2(POSX * p.x, POSY * p.y), 100000);
  // Stops right after the fourth burst instead of waiting for another tick to reach the guard
  // above.
  if (counter_ == 4) unschedule("ResetTimer1");
  ++counter_;
}
