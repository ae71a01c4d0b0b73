// The game's own steps for action sequences: switch a skeleton's animation, swap a sprite's
// picture, speak a sound for a fixed time, change a node's tag or z-order at the right moment.
#pragma once

#include <string>

#include "engine/action.h"

namespace spine {
class SkeletonAnimation;
}

// What AddAnimation and SetAnimation share: the skeleton (not owned), the animation and the track.
class SkeletonTrackStep : public eng::ActionInstant {
 protected:
  template <class T>
  static T* make(spine::SkeletonAnimation* skeleton, const std::string& animationName, bool loop, int track);
  spine::SkeletonAnimation* skeleton_ = nullptr;   // not owned
  std::string name_;
  bool loop_ = false;
  int track_ = 0;
};

// Queues the animation on the track (after whatever plays there), delay 0.
class AddAnimation : public SkeletonTrackStep {
 public:
  static AddAnimation* create(spine::SkeletonAnimation* skeleton, const std::string& animationName,
                              bool loop, int track);
  void execute() override;
  AddAnimation* clone() const override;
};

// Clears every track, then sets the animation on the track at once.
class SetAnimation : public SkeletonTrackStep {
 public:
  static SetAnimation* create(spine::SkeletonAnimation* skeleton, const std::string& animationName,
                              bool loop, int track);
  void execute() override;
  SetAnimation* clone() const override;
};

// When started, runs on its sprite "wait the duration, then show the image"; the step itself
// just lasts the duration, so in a sequence the picture changes as the step ends. Stopping the
// step does not cancel the change.
class ImageChange : public eng::ActionInterval {
 public:
  static ImageChange* create(const std::string& fileName);
  static ImageChange* create(const std::string& fileName, float duration);
  void startWithTarget(eng::Node* target) override;
  void update(float t) override { (void)t; }
  ImageChange* clone() const override;
  const std::string& getFileName() const { return file_; }

 private:
  std::string file_;
};

// Plays the sound as an effect when started and stops it when the step ends for any reason, so
// the duration is how long the sentence may sound.
class SoundAction : public eng::ActionInterval {
 public:
  static SoundAction* create(const std::string& fileName, float duration);
  void startWithTarget(eng::Node* target) override;
  void stop() override;
  void update(float t) override { (void)t; }
  SoundAction* clone() const override;
  SoundAction* reverse() const override;
  const std::string& getFileName() const { return file_; }
  unsigned getSoundId() const { return soundId_; }

 private:
  std::string file_;
  unsigned soundId_ = 0;
};

// Sets the target's tag when started (duration 0).
class TagChange : public eng::ActionInterval {
 public:
  static TagChange* create(unsigned tag);
  void startWithTarget(eng::Node* target) override;
  void update(float t) override { (void)t; }
  TagChange* clone() const override;

 private:
  unsigned tag_ = 0;
};

// Sets the target's z-order among its siblings when started (duration 0).
class ZorderChange : public eng::ActionInterval {
 public:
  static ZorderChange* create(unsigned z);
  void startWithTarget(eng::Node* target) override;
  void update(float t) override { (void)t; }
  ZorderChange* clone() const override;

 private:
  unsigned z_ = 0;
};
