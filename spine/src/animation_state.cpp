// Animation state: tracks, queues and listener events.
#include "spine/animation_state.h"

#include <algorithm>
#include <cmath>

#include "spine/skeleton.h"

namespace spine {

// Runs animations on numbered tracks, each with one current entry and a linked list of queued
// ones. update() advances the track times and hands over to queued entries; apply() then poses the
// skeleton and collects the events passed since the last pose. Both, like the calls that change
// tracks, put notifications in pending_, and drain() delivers them. entries_ owns the entries
// while tracks_ and next hold plain pointers, so an ended entry goes to toFree_ and stays alive
// until its notifications are out.
float TrackEntry::getAnimationTime() const {
  if (loop) {
    const float duration = animationEnd - animationStart;
    if (duration <= 0) return animationStart;
    // With start 1, end 3 and track time 5 the loop length is 2, so this gives 1 + 1 = 2.
    return std::fmod(trackTime, duration) + animationStart;
  }
  return std::min(trackTime + animationStart, animationEnd);
}

// For a looping entry this turns true after the first pass and stays true as the track time grows.
bool TrackEntry::isComplete() const { return trackTime >= animationEnd - animationStart; }

AnimationState::~AnimationState() = default;

TrackEntry* AnimationState::newEntry(int track, Animation* animation, bool loop) {
  auto e = std::make_unique<TrackEntry>();
  e->animation = animation;
  e->trackIndex = track;
  e->loop = loop;
  e->animationEnd = animation ? animation->getDuration() : 0;
  entries_.push_back(std::move(e));
  return entries_.back().get();
}

// Copies the event, because callers pass elements of scratch_, which is cleared and refilled
// before delivery.
void AnimationState::queue(TrackEntry* e, EventType t, const Event* ev) {
  Pending p{e, t, Event()};
  if (ev) p.event = *ev;
  pending_.push_back(std::move(p));
}

void AnimationState::freeEntry(TrackEntry* e) { toFree_.push_back(e); }

// Entries still waiting in the queue have not started, so they get Dispose alone, without
// Interrupt or End.
void AnimationState::disposeQueue(TrackEntry* first) {
  for (TrackEntry* e = first; e;) {
    TrackEntry* n = e->next;
    e->next = nullptr;
    queue(e, EventType::Dispose);
    freeEntry(e);
    e = n;
  }
}

// Makes entry the track's current one, ending the entry it replaces.
void AnimationState::setCurrent(int track, TrackEntry* entry) {
  if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1, nullptr);
  TrackEntry* old = tracks_[size_t(track)];
  tracks_[size_t(track)] = entry;
  // Notifications about the old entry are queued before the new entry's Start, and listeners
  // receive them in that order.
  if (old) {
    queue(old, EventType::Interrupt);
    queue(old, EventType::End);
    queue(old, EventType::Dispose);
    // What only the old animation keyed goes back to the setup pose before the new one poses.
    if (old->applied && old->animation) toReset_.push_back(old->animation);
    // The entry is only marked here, since the pending notifications still point to it.
    freeEntry(old);
  }
  queue(entry, EventType::Start);
}

TrackEntry* AnimationState::setAnimation(int track, Animation* animation, bool loop) {
  if (track < 0 || !animation) return nullptr;
  if (size_t(track) < tracks_.size() && tracks_[size_t(track)]) {
    TrackEntry* cur = tracks_[size_t(track)];
    // The queue hangs off the current entry, so it must be released before setCurrent replaces
    // that entry.
    disposeQueue(cur->next);
    cur->next = nullptr;
  }
  TrackEntry* e = newEntry(track, animation, loop);
  setCurrent(track, e);
  drain();
  return e;
}

TrackEntry* AnimationState::addAnimation(int track, Animation* animation, bool loop, float delay) {
  if (track < 0 || !animation) return nullptr;
  TrackEntry* last = size_t(track) < tracks_.size() ? tracks_[size_t(track)] : nullptr;
  while (last && last->next) last = last->next;
  TrackEntry* e = newEntry(track, animation, loop);
  if (!last) {
    setCurrent(track, e);
    // On an empty track the entry becomes current at once and Start is sent now; the delay only
    // holds back its time and its posing.
    e->delay = std::max(0.0f, delay);
    drain();
    return e;
  }
  last->next = e;
  // A queued entry's delay is a time on the previous entry's track. Zero or less is counted from
  // that entry's end: a 2 second loop at track time 5 gives 2 * (1 + 2) = 6, the end of the
  // running pass. A delay of -0.5 would give 5.5.
  if (delay <= 0) {
    const float duration = last->animationEnd - last->animationStart;
    if (duration > 0) {
      if (last->loop) delay += duration * (1 + std::floor(last->trackTime / duration));
      else delay += std::max(duration, last->trackTime);
    } else {
      delay = last->trackTime;
    }
  }
  e->delay = std::max(0.0f, delay);
  return e;
}

// Unlike a replacement in setCurrent, this sends no Interrupt and adds nothing to toReset_, so the
// pose stays as it is.
void AnimationState::clearTrack(int track) {
  if (track < 0 || size_t(track) >= tracks_.size()) return;
  TrackEntry* cur = tracks_[size_t(track)];
  if (!cur) return;
  disposeQueue(cur->next);
  cur->next = nullptr;
  tracks_[size_t(track)] = nullptr;
  queue(cur, EventType::End);
  queue(cur, EventType::Dispose);
  freeEntry(cur);
  drain();
}

void AnimationState::clearTracks() {
  // Saving the flag keeps this usable from inside a listener: the outer drain() then stays in
  // charge and delivers the new notifications.
  const bool wasDraining = draining_;
  draining_ = true;   // deliver once, after every track is cleared
  for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(int(i));
  tracks_.clear();
  draining_ = wasDraining;
  drain();
}

TrackEntry* AnimationState::getCurrent(int track) const {
  if (track < 0 || size_t(track) >= tracks_.size()) return nullptr;
  return tracks_[size_t(track)];
}

namespace {

// Loop completions between two track times (old < now).
int completions(const TrackEntry& e, float old, float now, bool& once) {
  const float duration = e.animationEnd - e.animationStart;
  if (e.loop) {
    if (duration <= 0) return 0;
    // Counts the loop boundaries crossed: with duration 1, going from 0.9 to 2.1 gives 2 - 0 = 2
    // completions.
    const double k = std::floor(double(now) / duration) - std::floor(double(std::max(old, 0.0f)) / duration);
    return k > 1000 ? 1000 : int(k);   // a tiny looping animation reports a bounded number
  }
  // The flag lives in the entry, so an animation that holds its last pose reports completion once
  // and not on each update.
  if (!once && now >= duration) {
    once = true;
    return 1;
  }
  return 0;
}

void eventsBetween(const TrackEntry& e, float from, float to, std::vector<Event>& out) {
  if (!e.animation) return;
  for (auto& t : e.animation->getTimelines()) {
    auto* et = dynamic_cast<const EventTimeline*>(t.get());
    if (!et) continue;
    const float d = e.animation->getDuration();
    if (e.loop && d > 0) {
      float a = from < 0 ? -1 : std::fmod(from, d), b = std::fmod(to, d);
      // The step crossed a loop end, so the tail of the old pass goes first and the new pass
      // starts from -1 to include a key at 0.
      if (std::floor(to / d) > std::floor(std::max(from, 0.0f) / d)) {
        for (const Event& ev : et->events)
          if (ev.time > a && ev.time <= d) out.push_back(ev);
        a = -1;
      }
      for (const Event& ev : et->events)
        if (ev.time > a && ev.time <= b) out.push_back(ev);
    } else {
      for (const Event& ev : et->events)
        if (ev.time > from && ev.time <= std::min(to, d)) out.push_back(ev);
    }
  }
}

}  // namespace

void AnimationState::update(float delta) {
  delta *= timeScale_;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    TrackEntry* cur = tracks_[i];
    if (!cur) continue;
    float d = delta * cur->timeScale;   // in the current entry's time
    // One frame may pass through several short queued entries; the guard bounds the chain.
    for (int guard = 0; cur && guard < 1000; ++guard) {
      if (cur->delay > 0) {
        cur->delay -= d;
        if (cur->delay > 0) break;
        // Time beyond the delay is played: a delay of 0.1 with a step of 0.25 leaves 0.15 for the
        // animation.
        d = -cur->delay;
        cur->delay = 0;
      }
      const float old = cur->trackTime, now = old + d;
      TrackEntry* nx = cur->next;
      if (nx && now >= nx->delay) {
        // The queued entry takes over at its delay; the rest of the frame is its time.
        const float at = std::max(nx->delay, old);
        for (int k = completions(*cur, old, at, cur->completeFired); k > 0; --k) queue(cur, EventType::Complete);
        scratch_.clear();
        // apply() will not see this entry again, so its events since the last pose are collected
        // here.
        eventsBetween(*cur, cur->trackLast, at, scratch_);
        for (const Event& ev : scratch_) queue(cur, EventType::Event, &ev);
        // The rest is converted back to unscaled time and then to the next entry's scale. If 0.1
        // is left at time scale 2, that is 0.05, and an entry at scale 0.5 advances by 0.025. A
        // scale of 0 cannot be divided by and leaves nothing.
        const float leftover = cur->timeScale == 0 ? 0 : (now - at) / cur->timeScale;
        cur->trackTime = at;
        cur->next = nullptr;
        // The delay was measured on the previous entry's track; left in place, it would now hold
        // the entry back as a start delay.
        nx->delay = 0;
        nx->trackTime = 0;
        setCurrent(int(i), nx);
        cur = nx;
        d = leftover * cur->timeScale;
        continue;
      }
      cur->trackTime = now;
      for (int k = completions(*cur, old, now, cur->completeFired); k > 0; --k) queue(cur, EventType::Complete);
      if (cur->trackEnd >= 0 && now >= cur->trackEnd) {
        // clearTrack leaves the pose alone, so an entry that reaches its trackEnd has its
        // animation listed for reset here.
        if (cur->applied && cur->animation) toReset_.push_back(cur->animation);
        clearTrack(int(i));
      }
      break;
    }
  }
  drain();
}

bool AnimationState::apply(Skeleton& skeleton) {
  // The reset comes before any track poses, so properties the running animations also key are
  // simply written again. The list holds animations, not entries, because the entries may be
  // released by now.
  for (const Animation* a : toReset_) a->setToSetup(skeleton);
  toReset_.clear();
  bool any = false;
  for (TrackEntry* e : tracks_) {
    if (!e || e->delay > 0 || !e->animation) continue;
    any = true;
    scratch_.clear();
    const float t = e->trackTime + e->animationStart;
    // A negative trackLast marks an entry not posed yet; passing -1 lets events at time 0 fire.
    const float last = e->trackLast < 0 ? -1 : e->trackLast + e->animationStart;
    e->animation->apply(skeleton, last, t, e->loop, &scratch_, e->alpha);
    e->trackLast = e->trackTime;
    e->applied = true;
    for (const Event& ev : scratch_) queue(e, EventType::Event, &ev);
  }
  drain();
  return any;
}

void AnimationState::drain() {
  // A listener may start or clear animations, which leads back here. The nested call returns at
  // once and the loop below picks up what it queued.
  if (draining_) return;
  draining_ = true;
  while (!pending_.empty()) {
    std::vector<Pending> batch;
    // Taking the batch out first keeps the iteration valid while listeners add to pending_.
    batch.swap(pending_);
    for (Pending& p : batch)
      if (listener_) listener_(p.entry, p.type, p.type == EventType::Event ? &p.event : nullptr);
  }
  draining_ = false;
  // Entries that ended are released once their events are out.
  for (TrackEntry* e : toFree_) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [e](const auto& u) { return u.get() == e; });
    if (it != entries_.end()) entries_.erase(it);
  }
  toFree_.clear();
}

}  // namespace spine
