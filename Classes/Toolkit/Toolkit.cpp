// Node factories, the tap sound and the canned scale / move effects.
#include "Toolkit/Toolkit.h"

#include <cstdio>

#include "App/Globals.h"
#include "Toolkit/SkeletonNode.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/ease.h"
#include "engine/layer.h"
#include "engine/log.h"

namespace {

// A null parent is a caller bug: report it and hand back the node unattached (the pool owns it).
bool attach(eng::Node* parent, eng::Node* child, int z) {
  if (!parent) {
    eng::logAssert(false, "Toolkit: node factory called with a null parent");
    return false;
  }
  parent->addChild(child, z);
  return true;
}

eng::Sprite* placeSprite(eng::Node* parent, eng::Sprite* sprite, const eng::Vec2& p, int z) {
  sprite->setPosition(p);
  // The cast matches classes derived from Layer too, and a null parent simply fails it. A sprite
  // on another parent gets no scale here because it would multiply with the one it inherits.
  if (dynamic_cast<eng::Layer*>(parent)) {
    sprite->setScaleX(POSX);
    sprite->setScaleY(POSY);
  }
  // The result is dropped, so a null parent still gives the caller a sprite. Only the pool holds
  // it then, so it must be added to a node or retained before the pool drains.
  attach(parent, sprite, z);
  return sprite;
}

}  // namespace

eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, float x, float y) {
  return placeSprite(parent, eng::Sprite::create(fileName), eng::Vec2(x, y), 0);
}
eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, float x, float y, int z) {
  return placeSprite(parent, eng::Sprite::create(fileName), eng::Vec2(x, y), z);
}
eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, const eng::Vec2& point) {
  return placeSprite(parent, eng::Sprite::create(fileName), point, 0);
}
eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, const eng::Vec2& point, int z) {
  return placeSprite(parent, eng::Sprite::create(fileName), point, z);
}
eng::Sprite* createSprite(eng::Node* parent, eng::Texture2D* texture, float x, float y, int z) {
  eng::Sprite* sprite = texture ? eng::Sprite::createWithTexture(texture) : eng::Sprite::create();
  if (!texture) eng::log("Toolkit: sprite from a missing texture");
  // Goes in at z 0 first; the next line moves it to its final z.
  placeSprite(parent, sprite, eng::Vec2(x, y), 0);
  sprite->setZOrder(z);
  return sprite;
}

eng::Sprite* createBackground(eng::Node* parent, const std::string& fileName, const std::string&) {
  eng::Sprite* sprite = eng::Sprite::create(fileName);
  // The point is in the parent's space, so the picture is centred only under a parent whose origin
  // is the screen's corner. A scaled parent would multiply with POSX and POSY below.
  sprite->setPosition(My_ScreenSize.width / 2, My_ScreenSize.height / 2);
  sprite->setScaleX(POSX);
  sprite->setScaleY(POSY);
  attach(parent, sprite, 0);
  return sprite;
}

eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontName,
                        float x, float y, float fontSize, const eng::Color3B& colour) {
  // Both shorter overloads forward to the longest, so the set-up lives in one place; -1 is the tag
  // when none is given.
  return createLabel(parent, text, fontName, x, y, fontSize, colour, -1, 1);
}
eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontName,
                        float x, float y, float fontSize, const eng::Color3B& colour, int tag) {
  return createLabel(parent, text, fontName, x, y, fontSize, colour, tag, 1);
}
eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontName,
                        float x, float y, float fontSize, const eng::Color3B& colour, int tag, int z) {
  eng::Label* label = eng::Label::create(text, fontName, fontSize);
  label->setAnchorPoint(eng::Vec2(0.5f, 0.7f));
  label->setPosition(x, y);
  label->setFontFillColor(colour);
  label->setScaleX(POSX);
  label->setScaleY(POSY);
  label->setTag(tag);
  attach(parent, label, z);
  return label;
}

void ShrinkLabelToFit(eng::Label* label, float width) {
  if (!label) return;
  const float rendered = label->getRenderedWidth();
  // The zero test also keeps the division below from dividing by zero.
  if (rendered <= width || rendered <= 0) return;
  // The cast drops the fraction, so rounding never makes the font larger than the ratio allows:
  // size 30, width 200 and rendered 260 give 23.07, so 23.
  label->setFontSize(float(int(label->getFontSize() * width / rendered)));
}

spine::SkeletonAnimation* createSkeletonAnimation(eng::Node* parent, const std::string& jsonFile,
                                                  const std::string& atlasFile, float scaleX,
                                                  float scaleY, const eng::Vec2& point, int z) {
  spine::SkeletonAnimation* skeleton = spine::SkeletonAnimation::createWithFile(jsonFile, atlasFile, 1.0f);
  // Returns before anything is attached, so callers must be ready for null.
  if (!skeleton) {
    eng::log("Toolkit: skeleton \"%s\" could not be made", jsonFile.c_str());
    return nullptr;
  }
  skeleton->setScaleX(scaleX);
  skeleton->setScaleY(scaleY);
  skeleton->setTimeScale(1.0f);
  skeleton->setPosition(point);
  attach(parent, skeleton, z);
  return skeleton;
}

eng::ParticleSystem* AddParticle(eng::Node* parent, const std::string& plistFile,
                                 const eng::Vec2& point, bool startStopped, bool autoRemove, int z) {
  eng::ParticleSystem* ps = eng::ParticleSystem::create(plistFile);
  ps->setPosition(point);
  attach(parent, ps, z);
  if (autoRemove) ps->setAutoRemoveOnFinish(true);
  // The engine makes a system idle; one not asked to start stopped emits from now on.
  if (startStopped) ps->stopSystem();
  else ps->resetSystem();
  return ps;
}

float GetAnimationDuration(spine::SkeletonAnimation* skeleton, const std::string& animationName) {
  // Null skeleton, missing data and unknown name all give 0, so a caller can't tell them apart,
  // and a delay built on the result would be zero.
  if (!skeleton || !skeleton->getSkeletonData()) return 0;
  for (const auto& animation : skeleton->getSkeletonData()->getAnimations()) {
    if (animation && animation->getName() == animationName) return animation->getDuration();
  }
  return 0;
}

void TapSound() { eng::AudioEngine::get().playEffect("Tap button.mp3", false); }

void TapEffect(eng::Node* node) {
  if (!node) return;
  // One scale serves both axes: POSX 1.0 and POSY 0.8 give 0.9, with a pop to 0.99. The node's own
  // scale isn't read, so repeated taps can't make it drift.
  const float s = (POSX + POSY) / 2;
  node->runAction(eng::EaseBackOut::create(eng::Sequence::create({
      eng::ScaleTo::create(0.2f, s * 1.1f),
      eng::ScaleTo::create(0.2f, s),
  })));
}

void ScaleInOutEffect(eng::Node* node) {
  if (!node) return;
  // The scale at the call becomes the resting scale, so call this on a node at rest; during
  // another scale effect it would capture an in-between value.
  const float sx = node->getScaleX(), sy = node->getScaleY();
  // Never finishes by itself; stopScaleEffect ends it and puts the scale back.
  node->runAction(eng::RepeatForever::create(eng::Sequence::create({
      eng::ScaleTo::create(0.2f, sx - 0.1f, sy - 0.1f),
      eng::ScaleTo::create(0.2f, sx, sy),
  })));
}

void ScaleInOutEffectOnce(eng::Node* node) {
  if (!node) return;
  const float sx = node->getScaleX(), sy = node->getScaleY();
  node->runAction(eng::Sequence::create({
      eng::ScaleTo::create(0.2f, sx + 0.1f, sy + 0.1f),
      eng::ScaleTo::create(0.2f, sx, sy),
  }));
}

void stopScaleEffect(eng::Node* node, float scaleX, float scaleY) {
  if (!node) return;
  // Stopping comes first, or a running scale action would overwrite the values set below. Moves
  // and fades on the node end as well.
  node->stopAllActions();
  node->setScaleX(scaleX);
  node->setScaleY(scaleY);
}

void MoveToPositionEffect(eng::Node* node, const eng::Vec2& target, float delay) {
  if (!node) return;
  // The ease wraps only the move, so the delay keeps its plain length: a delay of 0.5 ends the
  // move at 1.5 s. Back-out runs past the target before settling on it.
  node->runAction(eng::Sequence::create({
      eng::DelayTime::create(delay),
      eng::EaseBackOut::create(eng::MoveTo::create(1.0f, target)),
  }));
}

void PressFeedback(eng::Node* node, unsigned allowed) {
  // An earlier press counts while it runs, so with `allowed` 0 a second tap within 0.4 s is
  // ignored and the scale read below isn't a half-shrunk one. A node with an endless pulse needs
  // at least 1.
  if (!node || node->getNumberOfRunningActions() > allowed) return;
  const float sx = node->getScaleX(), sy = node->getScaleY();
  node->runAction(eng::Sequence::create({
      eng::ScaleTo::create(0.2f, sx - 0.2f * POSX, sy - 0.2f * POSY),
      eng::ScaleTo::create(0.2f, sx, sy),
  }));
}

std::string numberedName(const char* pattern, int n) {
  char buf[64];
  // The pattern is used as a printf format, so it must take exactly one int. Names longer than 63
  // characters are cut to fit.
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}
