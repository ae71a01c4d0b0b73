// Animation state: tracks of queued animations applied to a skeleton over time, with loop,
// delay, time scale and listener events (start, complete, end, event).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "spine/skeleton_data.h"

namespace spine {

class AnimationState;

// One animation played (or queued) on a track. Owned by the AnimationState; valid until its
// end event has been delivered (after clearTrack / replacement), so do not keep it longer.
struct TrackEntry {
  Animation* animation = nullptr;
  TrackEntry* next = nullptr;    // entry queued after this one, or null
  int trackIndex = 0;
  bool loop = false;
  // Queued: seconds of the previous entry's track time (from its start) after which this one
  // becomes current. Current: seconds still to wait before trackTime starts counting.
  float delay = 0;
  float trackTime = 0;           // seconds played as the current entry (scaled by timeScale)
  float trackLast = -1;          // trackTime at the previous apply (-1 = never applied)
  float trackEnd = -1;           // track time at which the track clears; < 0 = never
  float animationStart = 0, animationEnd = 0;   // animationEnd defaults to the duration
  float animationLast = -1;
  float timeScale = 1;
  float alpha = 1;               // weight over lower tracks
  bool applied = false;          // posed the skeleton at least once
  bool completeFired = false;    // a non-looping entry reported its completion

  // Animation time at this point of the track (looped or clamped).
  float getAnimationTime() const;
  bool isComplete() const;       // played at least once to the end
};

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

class AnimationState {
 public:
  using Listener = std::function<void(TrackEntry* entry, EventType type, const Event* event)>;

  AnimationState() = default;
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Advances every track by delta * timeScale; queued entries whose time has come become current
  // (leftover time carried over).
  void update(float delta);
  // Poses the skeleton from the current entries (lower tracks first). Returns false if no track
  // played anything. Listener events collected during update and apply are delivered here.
  bool apply(Skeleton& skeleton);

  // Plays the animation at once on the track, discarding whatever was queued there.
  TrackEntry* setAnimation(int track, Animation* animation, bool loop);
  // Queues after the track's last entry. delay > 0: seconds from the start of the previous
  // entry; delay <= 0: the previous entry's end (its next loop end when it loops) plus delay.
  // On an empty track this is setAnimation (with the delay before it starts).
  TrackEntry* addAnimation(int track, Animation* animation, bool loop, float delay);
  void clearTracks();            // stops every track; the skeleton keeps its current pose
  void clearTrack(int track);
  TrackEntry* getCurrent(int track) const;   // null when the track plays nothing
  size_t trackCount() const { return tracks_.size(); }

  void setTimeScale(float s) { timeScale_ = s; }
  float getTimeScale() const { return timeScale_; }
  void setListener(Listener l) { listener_ = std::move(l); }

 private:
  struct Pending { TrackEntry* entry; EventType type; Event event; };
  TrackEntry* newEntry(int track, Animation* animation, bool loop);
  void setCurrent(int track, TrackEntry* entry);
  void disposeQueue(TrackEntry* first);
  void queue(TrackEntry* e, EventType t, const Event* ev = nullptr);
  void drain();
  void freeEntry(TrackEntry* e);

  std::vector<TrackEntry*> tracks_;
  std::vector<std::unique_ptr<TrackEntry>> entries_;   // every live entry
  std::vector<Pending> pending_;
  std::vector<TrackEntry*> toFree_;
  std::vector<const Animation*> toReset_;   // animations whose keyed values go back to setup
  std::vector<Event> scratch_;
  Listener listener_;
  float timeScale_ = 1;
  bool draining_ = false;
};

}  // namespace spine
