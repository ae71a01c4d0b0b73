// The game's timeline actions.
#include "Toolkit/TimelineActions.h"

#include "Toolkit/SkeletonNode.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace {
// Builds the steps that action sequences run: the skeleton steps act in execute on the skeleton
// they store, the others in startWithTarget on the node that runs them. The timed steps do nothing
// in update, so their duration only holds their place in the sequence. Clones are rebuilt from the
// creation values and carry no running state. New steps are autoreleased, so a caller must run
// them or put them in another action before the pool drains.
template <class T>
T* finish(T* action, float duration) {
  action->initWithDuration(duration);
  action->autorelease();
  return action;
}
}  // namespace

// ---- AddAnimation / SetAnimation ------------------------------------------------------------------
template <class T>
T* SkeletonTrackStep::make(spine::SkeletonAnimation* skeleton, const std::string& animationName, bool loop,
                           int track) {
  // The skeleton is stored without a retain, so it must outlive the step and its clones. The
  // template body is in this source file, so it can only be instantiated here.
  auto* a = new T();
  a->skeleton_ = skeleton;
  a->name_ = animationName;
  a->loop_ = loop;
  a->track_ = track;
  a->autorelease();
  return a;
}

AddAnimation* AddAnimation::create(spine::SkeletonAnimation* skeleton, const std::string& animationName,
                                   bool loop, int track) {
  return make<AddAnimation>(skeleton, animationName, loop, track);
}

void AddAnimation::execute() {
  if (skeleton_) skeleton_->addAnimation(track_, name_, loop_, 0);
}

AddAnimation* AddAnimation::clone() const { return create(skeleton_, name_, loop_, track_); }

SetAnimation* SetAnimation::create(spine::SkeletonAnimation* skeleton, const std::string& animationName,
                                   bool loop, int track) {
  return make<SetAnimation>(skeleton, animationName, loop, track);
}

void SetAnimation::execute() {
  if (!skeleton_) return;
  // Without this, animations on other tracks would go on playing along with the new one.
  skeleton_->clearTracks();
  skeleton_->setAnimation(track_, name_, loop_);
}

SetAnimation* SetAnimation::clone() const { return create(skeleton_, name_, loop_, track_); }

// ---- ImageChange ---------------------------------------------------------------------------------------
ImageChange* ImageChange::create(const std::string& fileName) { return create(fileName, 0); }

ImageChange* ImageChange::create(const std::string& fileName, float duration) {
  auto* a = new ImageChange();
  a->file_ = fileName;
  return finish(a, duration);
}

void ImageChange::startWithTarget(eng::Node* target) {
  eng::ActionInterval::startWithTarget(target);
  auto* sprite = dynamic_cast<eng::Sprite*>(target);
  if (!sprite) return;
  // Without a duration the picture changes at once, and no separate action is left on the sprite.
  if (duration_ <= 0) {
    sprite->setTexture(file_);
    return;
  }
  // The change belongs to the sprite, not to this step: stopping the step leaves it pending.
  eng::Animation* frame = eng::Animation::createWithFiles({file_}, 0.1f);
  // The one-frame animation serves as a delayed picture change: with duration 2 the image appears
  // at 2 seconds, and this action ends at 2.1, after the step itself.
  sprite->runAction(eng::Sequence::create({
      eng::DelayTime::create(duration_),
      eng::Animate::create(frame),
  }));
}

ImageChange* ImageChange::clone() const { return create(file_, duration_); }

// ---- SoundAction ---------------------------------------------------------------------------------------------
SoundAction* SoundAction::create(const std::string& fileName, float duration) {
  auto* a = new SoundAction();
  a->file_ = fileName;
  return finish(a, duration);
}

void SoundAction::startWithTarget(eng::Node* target) {
  eng::ActionInterval::startWithTarget(target);
  // The id is kept so that stop can end this very sound and leave other effects playing.
  soundId_ = eng::AudioEngine::get().playEffect(file_, false);
}

void SoundAction::stop() {
  // An id of 0 means there is nothing to stop. Clearing it afterwards keeps a second stop from
  // reaching the audio engine again.
  if (soundId_ != 0) {
    eng::AudioEngine::get().stopEffect(soundId_);
    soundId_ = 0;
  }
  eng::ActionInterval::stop();
}

// The sound id is not copied, so stopping a clone cannot silence the original.
SoundAction* SoundAction::clone() const { return create(file_, duration_); }
// A sound has no backward form, so a reversed sequence plays the same file for the same time.
SoundAction* SoundAction::reverse() const { return create(file_, duration_); }

// ---- TagChange / ZorderChange ----------------------------------------------------------------------------
TagChange* TagChange::create(unsigned tag) {
  auto* a = new TagChange();
  a->tag_ = tag;
  return finish(a, 0);
}

void TagChange::startWithTarget(eng::Node* target) {
  eng::ActionInterval::startWithTarget(target);
  // The cast lets negative tags pass through the unsigned parameter: 4294967295 arrives as -1.
  if (target) target->setTag(int(tag_));
}

TagChange* TagChange::clone() const { return create(tag_); }

ZorderChange* ZorderChange::create(unsigned z) {
  auto* a = new ZorderChange();
  a->z_ = z;
  return finish(a, 0);
}

void ZorderChange::startWithTarget(eng::Node* target) {
  eng::ActionInterval::startWithTarget(target);
  // As with tags, a negative order given as unsigned comes back negative here, which puts the node
  // behind siblings at 0.
  if (target) target->setZOrder(int(z_));
}

ZorderChange* ZorderChange::clone() const { return create(z_); }
