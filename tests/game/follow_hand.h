// A child who cannot read and does only what the hint hand shows: waits for a hand to appear,
// watches it, and taps where it blinks or drags from where it starts sliding to where it stops.
// Levels use it for "follow the hand" playthroughs: if the hand ever points beside the thing it
// means, or a drop that the hand shows does not count, the level is never finished. One follower
// (FollowTheHand) with a def of options: how the hand is read (its longest slide, one whole round
// frame by frame, or each gesture as it comes, rubs too) and at what pace the finger moves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_test_util.h"
#include "Toolkit/HintAnimation.h"
#include "engine/texture.h"

namespace gametest {

// The pictures the hints' hands are drawn with.
inline bool IsHandPicture(const eng::Sprite* s) {
  const eng::Texture2D* t = s ? s->getTexture() : nullptr;
  if (!t) return false;
  const std::string& k = t->getKey();
  auto ends = [&](const char* tail) {
    const std::string e(tail);
    return k.size() >= e.size() && k.compare(k.size() - e.size(), e.size(), e) == 0;
  };
  return ends("Indication_Hand.png") || ends("Hand_Indication.png");
}

// Seen on the screen: shown with all its parents, not shrunk to nothing, not faded out.
inline bool Showing(const eng::Node* n) {
  for (const eng::Node* p = n; p; p = p->getParent())
    if (!p->isVisible() || std::fabs(p->getScaleX()) < 0.05f || std::fabs(p->getScaleY()) < 0.05f) return false;
  return n->getDisplayedOpacity() > 20;
}

// Where the hand's fingertip is drawn (the hand pictures share where they have it).
inline Vec2 Fingertip(const eng::Sprite* hand) {
  const eng::Size s = hand->getContentSize();
  return hand->convertToWorldSpace(Vec2(kHandFingertip.x * s.width, kHandFingertip.y * s.height));
}

inline bool OnCanvas(Vec2 p) { return p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024; }

// ---- what a hand shows -------------------------------------------------------------------------

// One gesture the hand showed, in world points of the fingertip: a tap, a slide from `from` to
// `to`, or a rub back and forth between them. `way` is where the fingertip was on every frame when
// the hand was watched frame by frame (the finger then goes the same way); `at` is when it was seen.
struct HandGesture {
  enum Kind { Tap, Slide, Rub };
  Kind kind = Tap;
  Vec2 from, to;
  std::vector<Vec2> way;
  double at = 0;
};

inline std::string Describe(const HandGesture& g) {
  auto pt = [](Vec2 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")"; };
  char when[32];
  std::snprintf(when, sizeof when, "%.1f s: ", g.at);
  std::string s = when;
  if (g.kind == HandGesture::Tap) return s + "tap " + pt(g.from);
  s += (g.kind == HandGesture::Slide ? "slide " : "rub ") + pt(g.from) + " -> " + pt(g.to);
  if (!g.way.empty()) s += ", " + std::to_string(g.way.size()) + " frames";
  return s;
}
// Every gesture followed, a line each (for failure messages).
inline std::string Describe(const std::vector<HandGesture>& followed) {
  std::string s;
  for (const HandGesture& g : followed) s += "\n  " + Describe(g);
  return s;
}

// How the child reads the hand.
enum class HandReading {
  // Watches the hand a while (`watch`) and takes its longest slide, or a tap where it stayed; a
  // slide is done as one straight drag of `dragFrames` frames.
  LongestSlide,
  // Watches one whole round of the hand frame by frame (from where it appears or leaps to, until it
  // leaps again, comes back by itself or is hidden; a hand standing still for `tapStill` seconds is
  // a tap) and goes the same way, no move longer than `wayStep` points.
  Round,
  // Takes the first whole gesture seen (a slide to where the hand rests, vanishes or jumps back; a
  // rub when it turns back on its path; a tap when it stays on one spot for a second) and does it
  // at a mouse's pace, `fingerStep` points a frame; after a slide, with the finger still down, it
  // rubs along a hand that shows a rub.
  Gesture,
};

// A child following the hand. Only `done` must be set; the rest are the defaults a child at a
// mouse has.
struct FollowHandDef {
  std::function<bool()> done;               // the level (or popup) is over: stop following
  HandReading reading = HandReading::Gesture;
  int maxGestures = 60;                     // fail when still not done after this many
  double patience = 20;                     // fail when no hand shows for this many seconds
  // Which hands there are (asked every frame, so a popup's hand can take over); none given: every
  // hand picture in the running scene. Only the Round reading asks it.
  std::function<std::vector<eng::Node*>()> hands;

  double watch = 3.5;     // LongestSlide: seconds one hand is watched
  int dragFrames = 30;    // LongestSlide: frames a drag takes (about half a second)
  double tapStill = 0.7;  // Round: seconds standing still that make a tap
  float wayStep = 8;      // Round: the longest move between two mouse events
  float fingerStep = 5;   // Gesture: points a frame (300 points a second, a calm drag)
  int rubs = 8;           // Gesture: passes of a rub, and on while the hand still shows it...
  int maxRubs = 40;       // ...up to this many
};

// The hands on screen now.
inline std::vector<eng::Sprite*> ShowingHands() {
  std::vector<eng::Sprite*> out;
  eng::Scene* scene = Driver::runningScene();
  if (!scene) return out;
  for (eng::Node* n : Driver::findAllByClass("Sprite", scene)) {
    auto* s = static_cast<eng::Sprite*>(n);
    if (IsHandPicture(s) && Showing(s) && OnCanvas(Fingertip(s))) out.push_back(s);
  }
  return out;
}

// Every hand picture in the running scene, shown or not.
inline std::vector<eng::Node*> HandPictures() {
  std::vector<eng::Node*> out;
  eng::Scene* scene = Driver::runningScene();
  if (!scene) return out;
  for (eng::Node* n : Driver::findAllByClass("Sprite", scene))
    if (IsHandPicture(static_cast<eng::Sprite*>(n))) out.push_back(n);
  return out;
}

// Where the hand's fingertip is on the screen (`at`) and where the hand itself is (`node`, which
// a pulsing hand keeps still), or nothing while it is parked off screen.
inline bool HandOnScreen(const eng::Node* hand, Vec2& at, Vec2& node) {
  if (!hand || !hand->isVisible() || !hand->getParent()) return false;
  for (const eng::Node* n = hand; n; n = n->getParent())
    if (!n->isVisible()) return false;
  const auto* sprite = dynamic_cast<const eng::Sprite*>(hand);
  node = WorldPos(hand);
  at = sprite && IsHandPicture(sprite) ? Fingertip(sprite) : node;
  const eng::Size win = eng::Director::get().getWinSize();
  return at.x >= 0 && at.y >= 0 && at.x <= win.width && at.y <= win.height;
}

namespace followhand {

// LongestSlide: waits up to `wait` seconds for a hand to show, then watches it. A sliding hand
// jumps back to its start between slides, so the slides are cut at jumps.
inline std::optional<HandGesture> ReadLongestSlide(const FollowHandDef& def, double wait) {
  std::vector<eng::Sprite*> hands;
  if (!WaitUntil([&] { return !(hands = ShowingHands()).empty(); }, wait)) return std::nullopt;
  eng::RefPtr<eng::Sprite> hand(hands.front());
  std::vector<std::vector<Vec2>> slides(1);
  const double end = Driver::now() + def.watch;
  while (Driver::now() < end && hand->getParent()) {
    if (Showing(hand.get())) {
      const Vec2 p = Fingertip(hand.get());
      std::vector<Vec2>& cur = slides.back();
      if (!cur.empty() && cur.back().distance(p) > 25) slides.emplace_back();
      if (OnCanvas(p)) slides.back().push_back(p);
    }
    Driver::step();
  }
  const std::vector<Vec2>* best = nullptr;
  float longest = -1;
  for (const auto& s : slides) {
    if (s.empty()) continue;
    const float len = s.front().distance(s.back());
    if (len > longest) longest = len, best = &s;
  }
  if (!best) return std::nullopt;
  HandGesture g;
  g.from = best->front();
  g.to = best->back();
  g.kind = longest > 20 ? HandGesture::Slide : HandGesture::Tap;
  return g;
}

// Round: waits (at most `limit` seconds for the whole round) for one of the hands to jump to the
// start of its round, then records that round.
inline std::optional<HandGesture> ReadRound(const FollowHandDef& def, double limit) {
  const std::function<std::vector<eng::Node*>()> hands = def.hands ? def.hands : HandPictures;
  HandGesture out;
  bool tap = false;
  const float jump = 40;
  const double end = Driver::now() + limit;
  std::vector<Vec2> last;
  std::vector<int> seen;        // frames a hand has been watched on screen, -1 off screen
  std::vector<int> still;       // frames it has stood in one place
  eng::Node* hand = nullptr;
  auto finish = [&]() -> std::optional<HandGesture> {
    if (out.way.empty()) return std::nullopt;
    if (tap) out.way.resize(1);
    out.kind = tap ? HandGesture::Tap : HandGesture::Slide;
    out.from = out.way.front();
    out.to = out.way.back();
    return out;
  };
  // The start: a frame on which a hand arrives on screen or leaps to a new place (a hand already
  // on its way when the watch begins is waited for until its next round); a hand that has stood
  // still since the watch began is showing a tap.
  bool firstLook = true;
  while (!hand) {
    if (Driver::now() > end) return std::nullopt;
    std::vector<eng::Node*> hs = hands();
    last.resize(hs.size());
    seen.resize(hs.size(), firstLook ? 0 : -1);
    still.resize(hs.size(), 0);
    for (size_t i = 0; i < hs.size() && !hand; ++i) {
      Vec2 tip, p;
      const bool on = HandOnScreen(hs[i], tip, p);
      if (!on) {
        seen[i] = -1;
        continue;
      }
      if (seen[i] < 0 || (seen[i] > 0 && p.distance(last[i]) > jump)) {
        hand = hs[i];
        out.way.push_back(tip);
        last[i] = p;
        break;
      }
      still[i] = seen[i] > 0 && p.distance(last[i]) < 0.5f ? still[i] + 1 : 0;
      if (double(still[i]) / 60.0 >= def.tapStill) {
        tap = true;
        out.way.push_back(tip);
        return finish();
      }
      ++seen[i];
      last[i] = p;
    }
    firstLook = false;
    if (!hand) Driver::step();
  }
  Vec2 first, previous, tip;
  HandOnScreen(hand, tip, first);
  previous = first;
  bool left = false;
  while (Driver::now() < end) {
    Driver::step();
    Vec2 p;
    if (!HandOnScreen(hand, tip, p)) break;                  // hidden: the round is over
    if (p.distance(previous) > jump) break;                  // leapt back to its start
    previous = p;
    out.way.push_back(tip);
    if (p.distance(first) > 4) left = true;
    if (left && p.distance(first) < 1) break;                // came back by itself
    if (!left && double(out.way.size()) / 60.0 >= def.tapStill) {
      tap = true;
      return finish();
    }
  }
  if (!left) tap = true;
  // A still end: keep the frames it stood there (that is how long the finger stays).
  return finish();
}

// Gesture: steps frames until a hand has shown one whole gesture, or `limit` seconds pass. A hand
// already on its way when the watch starts is watched from its next start.
inline std::optional<HandGesture> ReadGesture(double limit) {
  const double end = Driver::now() + limit;
  auto showing = []() -> eng::RefPtr<eng::Sprite> {
    const std::vector<eng::Sprite*> h = ShowingHands();
    return eng::RefPtr<eng::Sprite>(h.empty() ? nullptr : h.front());
  };
  auto make = [](HandGesture::Kind kind, Vec2 from, Vec2 to) {
    HandGesture g;
    g.kind = kind;
    g.from = from;
    g.to = to;
    return g;
  };
  eng::RefPtr<eng::Sprite> current = showing();
  std::vector<Vec2> stroke;
  bool sawStart = false;   // the stroke began with an appearance or a jump
  double stillSince = -1;
  auto slide = [&]() -> std::optional<HandGesture> {
    if (sawStart && stroke.size() > 1 && stroke.front().distance(stroke.back()) > 15)
      return make(HandGesture::Slide, stroke.front(), stroke.back());
    return std::nullopt;
  };
  while (Driver::now() < end) {
    eng::RefPtr<eng::Sprite> shown = showing();
    if (shown.get() != current.get()) {   // appeared, vanished or another hand took over
      if (current)
        if (auto s = slide()) return s;
      current = shown;
      stroke.clear();
      sawStart = bool(shown);
      stillSince = -1;
    }
    if (current) {
      const Vec2 p = Fingertip(current.get());
      if (!stroke.empty() && p.distance(stroke.back()) > 25) {   // jumped back to its start
        if (auto s = slide()) return s;
        stroke.clear();
        sawStart = true;
        stillSince = -1;
      }
      if (!stroke.empty() && p.distance(stroke.back()) < 0.5f) {
        if (stillSince < 0) stillSince = Driver::now();
        if (Driver::now() - stillSince > 1.0 && stroke.front().distance(p) < 15) return make(HandGesture::Tap, p, p);
      } else {
        stillSince = -1;
      }
      if (sawStart && stroke.size() > 2) {   // turning back on its path
        size_t far = 0;
        for (size_t k = 0; k < stroke.size(); ++k)
          if (stroke[k].distance(stroke.front()) > stroke[far].distance(stroke.front())) far = k;
        const float reach = stroke[far].distance(stroke.front());
        if (reach > 20 && p.distance(stroke.front()) < reach - 12) return make(HandGesture::Rub, stroke.front(), stroke[far]);
      }
      stroke.push_back(p);
    }
    Driver::step();
  }
  return std::nullopt;
}

}  // namespace followhand

// The finger, already down, moves to `to` in steps of at most `step` points, one a frame.
inline void MoveFinger(Vec2 from, Vec2 to, float step = 5) {
  const int n = std::max(1, int(std::ceil(from.distance(to) / step)));
  for (int i = 1; i <= n; ++i) {
    const Vec2 p = from + (to - from) * (float(i) / float(n));
    Driver::move(p.x, p.y);
    Driver::step();
  }
}

// Waits for the hand and reads one gesture, the def's way; nothing when no hand showed within
// `def.patience` seconds.
inline std::optional<HandGesture> WatchTheHand(const FollowHandDef& def = {}) {
  std::optional<HandGesture> g;
  switch (def.reading) {
    case HandReading::LongestSlide: g = followhand::ReadLongestSlide(def, def.patience); break;
    case HandReading::Round: g = followhand::ReadRound(def, def.patience); break;
    case HandReading::Gesture: g = followhand::ReadGesture(def.patience); break;
  }
  if (g) g->at = Driver::now();
  return g;
}

// Does what the hand showed: a tap; or a press at the start, the way to the end and a lift there
// (along the hand's own way when it was recorded, else straight, in `dragFrames` frames or at
// `fingerStep` points a frame); at a mouse's pace a slide is followed, finger still down, by the
// rub a rubbing tool's hand shows once picked up (and again when held still).
inline void DoAsTheHandShowed(const HandGesture& g, const FollowHandDef& def = {}) {
  if (g.kind == HandGesture::Tap) {
    Tap(g.from);
    Driver::step();
    return;
  }
  if (def.reading == HandReading::LongestSlide) {
    DragPath({g.from, g.to}, def.dragFrames);
    return;
  }
  Driver::down(g.from.x, g.from.y);
  Driver::step();
  Vec2 at = g.from;
  if (!g.way.empty()) {
    for (size_t i = 1; i < g.way.size(); ++i) {
      const Vec2 to = g.way[i];
      const float d = at.distance(to);
      const int parts = d > def.wayStep ? int(d / def.wayStep) + 1 : 1;
      for (int k = 1; k <= parts; ++k) {
        const Vec2 p = at + (to - at) * (float(k) / float(parts));
        if (d > 0) Driver::move(p.x, p.y);
        Driver::step();
      }
      at = to;
    }
  } else {
    std::optional<HandGesture> rub;
    if (g.kind == HandGesture::Slide) {
      MoveFinger(at, g.to, def.fingerStep);
      at = g.to;
      rub = followhand::ReadGesture(4);
      if (rub && rub->kind != HandGesture::Rub) rub.reset();
    } else {
      rub = g;
    }
    if (rub) {
      MoveFinger(at, rub->from, def.fingerStep);
      at = rub->from;
      for (int k = 0; k < def.maxRubs; ++k) {
        const Vec2 next = k % 2 == 0 ? rub->to : rub->from;
        MoveFinger(at, next, def.fingerStep);
        at = next;
        if (ShowingHands().empty() && k + 1 >= def.rubs) break;
      }
    }
  }
  Driver::up(at.x, at.y);
  Driver::step();
}

// Follows the hand until `def.done` holds; fails the test when no hand shows for `def.patience`
// seconds first, or after `def.maxGestures`. Returns the gestures followed, for the failure
// message and for reports (Describe).
inline std::vector<HandGesture> FollowTheHand(const FollowHandDef& def) {
  std::vector<HandGesture> followed;
  while (!def.done()) {
    if (int(followed.size()) >= def.maxGestures) {
      ADD_FAILURE() << "still not done after " << def.maxGestures << " gestures:" << Describe(followed);
      break;
    }
    const std::optional<HandGesture> g = WatchTheHand(def);
    if (def.done()) break;
    if (!g) {
      ADD_FAILURE() << "no hand showed for " << def.patience << " s and it is not done; followed:" << Describe(followed);
      break;
    }
    followed.push_back(*g);
    DoAsTheHandShowed(*g, def);
  }
  return followed;
}

}  // namespace gametest
