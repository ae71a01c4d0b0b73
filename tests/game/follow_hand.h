// A child who cannot read and does only what the hint hand shows: waits for a hand to appear,
// watches it, and taps where it blinks or drags from where it starts sliding to where it stops.
// Levels use it for "follow the hand" playthroughs: if the hand ever points beside the thing it
// means, or a drop that the hand shows does not count, the level is never finished.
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

// What the hand shows, in world points of the fingertip.
struct HandGesture {
  bool drag = false;
  Vec2 from, to;
};
inline std::string Describe(const HandGesture& g) {
  auto pt = [](Vec2 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")"; };
  return g.drag ? "drag " + pt(g.from) + " -> " + pt(g.to) : "tap " + pt(g.from);
}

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

// Waits up to `wait` virtual seconds for a hand to show, then watches it for `watch` seconds. A
// hand that stays put is a tap; a hand that slides is a drag along its longest slide (a sliding
// hand jumps back to its start between slides). Nothing when no hand showed.
inline std::optional<HandGesture> WatchHand(double wait = 20, double watch = 3.5) {
  std::vector<eng::Sprite*> hands;
  if (!WaitUntil([&] { return !(hands = ShowingHands()).empty(); }, wait)) return std::nullopt;
  eng::RefPtr<eng::Sprite> hand(hands.front());
  std::vector<std::vector<Vec2>> slides(1);
  const double end = Driver::now() + watch;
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
  g.drag = longest > 20;
  return g;
}

// Does what the hand showed, at a child's pace: a tap, or a press at the start, a slide to the
// end in about half a second and a lift there.
inline void Follow(const HandGesture& g) {
  if (!g.drag) {
    Tap(g.from);
    Driver::step();
    return;
  }
  DragPath({g.from, g.to}, 30);
}

// Follows the hand until `done` holds; fails the test when the hand stops showing first or after
// `maxGestures`. Returns the gestures followed, for the failure message and for reports.
inline std::vector<HandGesture> FollowTheHandUntil(const std::function<bool()>& done, int maxGestures = 60,
                                                   double wait = 25) {
  std::vector<HandGesture> followed;
  auto history = [&] {
    std::string s;
    for (const HandGesture& g : followed) s += "\n  " + Describe(g);
    return s;
  };
  while (!done()) {
    if (int(followed.size()) >= maxGestures) {
      ADD_FAILURE() << "still not done after " << maxGestures << " gestures:" << history();
      break;
    }
    const std::optional<HandGesture> g = WatchHand(wait);
    if (done()) break;
    if (!g) {
      ADD_FAILURE() << "no hand showed for " << wait << " s and the level is not done; followed:" << history();
      break;
    }
    followed.push_back(*g);
    Follow(*g);
  }
  return followed;
}


// ---- following the hand round by round --------------------------------------------------------
// For hands that show more than a slide: one whole round of the hand is watched frame by frame and
// done the same way with the finger (press where it starts, move along its way in mouse-sized
// steps, stay where it stays, rub where it rubs, lift where it ends; a hand that pulses in one
// place is a tap there).
// One round of the hand: where it was on every frame, in window points.
struct HandRound {
  std::vector<Vec2> frames;
  bool tap = false;
  Vec2 start() const { return frames.empty() ? Vec2() : frames.front(); }
  Vec2 end() const { return frames.empty() ? Vec2() : frames.back(); }
  std::string describe() const;
};

inline std::string HandRound::describe() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s from (%.0f, %.0f) to (%.0f, %.0f), %zu frames", tap ? "tap" : "drag", start().x,
                start().y, end().x, end().y, frames.size());
  return buf;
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

// Waits (at most `limit` virtual seconds) for one of the hands to jump to the start of its
// round, then records that round: until the hand jumps again, comes back to where it started, or
// has stood still in one place for `tapStill` seconds from the start (a tap).
// `hands` is asked every frame, so it may return the hand of a popup that has just opened.
inline bool ReadHandRound(const std::function<std::vector<eng::Node*>()>& hands, HandRound& out, double limit = 20,
                     double tapStill = 0.7) {
  out = HandRound{};
  const float jump = 40;
  const double end = Driver::now() + limit;
  std::vector<Vec2> last;
  std::vector<int> seen;        // frames a hand has been watched on screen, -1 off screen
  std::vector<int> still;       // frames it has stood in one place
  eng::Node* hand = nullptr;
  // The start: a frame on which a hand arrives on screen or leaps to a new place (a hand already
  // on its way when the watch begins is waited for until its next round); a hand that has stood
  // still since the watch began is showing a tap.
  bool firstLook = true;
  while (!hand) {
    if (Driver::now() > end) return false;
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
        out.frames.push_back(tip);
        last[i] = p;
        break;
      }
      still[i] = seen[i] > 0 && p.distance(last[i]) < 0.5f ? still[i] + 1 : 0;
      if (double(still[i]) / 60.0 >= tapStill) {
        out.tap = true;
        out.frames.push_back(tip);
        return true;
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
    out.frames.push_back(tip);
    if (p.distance(first) > 4) left = true;
    if (left && p.distance(first) < 1) break;                // came back by itself
    if (!left && double(out.frames.size()) / 60.0 >= tapStill) {
      out.tap = true;
      out.frames.resize(1);
      return true;
    }
  }
  if (!left) out.tap = true;
  // A still end: keep the frames it stood there (that is how long the finger stays).
  return !out.frames.empty();
}

// Does the gesture with the mouse: a tap, or a press at the start, the hand's way frame by frame
// (no move longer than `maxStep` points, the rate of a real mouse) and a lift at the end.
inline void FollowHandRound(const HandRound& g, float maxStep = 8) {
  if (g.frames.empty()) return;
  if (g.tap) {
    Tap(g.start());
    Driver::step();
    return;
  }
  Vec2 at = g.start();
  Driver::down(at.x, at.y);
  Driver::step();
  for (size_t i = 1; i < g.frames.size(); ++i) {
    const Vec2 to = g.frames[i];
    const float d = at.distance(to);
    const int parts = d > maxStep ? int(d / maxStep) + 1 : 1;
    for (int k = 1; k <= parts; ++k) {
      const Vec2 p = at + (to - at) * (float(k) / float(parts));
      if (d > 0) Driver::move(p.x, p.y);
      Driver::step();
    }
    at = to;
  }
  Driver::up(at.x, at.y);
  Driver::step();
}

// Follows the hand round after round until `done` holds; fails when the hand stops showing
// anything for `wait` seconds or after `rounds` rounds. Returns the rounds it took; `shown`
// gets a line for each.
inline int FollowHandRoundsUntil(const std::function<std::vector<eng::Node*>()>& hands, const std::function<bool()>& done,
                           int rounds = 40, double wait = 25, std::string* shown = nullptr) {
  std::string local;
  std::string& followed = shown ? *shown : local;   // what the hand showed, one line a round
  for (int n = 0; n < rounds; ++n) {
    if (done()) return n;
    HandRound g;
    if (!ReadHandRound(hands, g, wait)) {
      if (done()) return n;
      ADD_FAILURE() << "the hand showed nothing for " << wait << " s after " << n << " rounds:" << followed;
      return -1;
    }
    char at[40];
    std::snprintf(at, sizeof at, "\n  %.1f s: ", Driver::now());
    followed += at + g.describe();
    FollowHandRound(g);
  }
  if (done()) return rounds;
  ADD_FAILURE() << "still not done after following the hand " << rounds << " times:" << followed;
  return -1;
}

// ---- a mouse's pace and rubbing -------------------------------------------------------------------
// The same child with a mouse: moves of a few points a frame whatever the distance, a press held
// while a tool that works by rubbing shows the rub, and the rub done back and forth.

// What a hand shows: a tap, a slide, or a rub (back and forth on one path, no jump in between).
struct HandShow {
  enum Kind { Tap, Slide, Rub };
  Kind kind = Tap;
  Vec2 from, to;   // fingertip, world points; a tap has from == to
};

inline std::string Describe(const HandShow& g) {
  auto pt = [](Vec2 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")"; };
  const char* kind = g.kind == HandShow::Tap ? "tap " : g.kind == HandShow::Slide ? "slide " : "rub ";
  return g.kind == HandShow::Tap ? kind + pt(g.from) : kind + pt(g.from) + " -> " + pt(g.to);
}

// Steps frames until a hand has shown one whole gesture, or `limit` virtual seconds pass. A slide
// is seen from where the hand appears (or jumps back to) to where it rests, vanishes or jumps
// back; a rub when it turns back on its path; a tap when it stays on one spot for a second. A
// hand already on its way when the watch starts is watched from its next start.
inline std::optional<HandShow> WatchHandShow(double limit = 20) {
  const double end = Driver::now() + limit;
  auto showing = []() -> eng::RefPtr<eng::Sprite> {
    const std::vector<eng::Sprite*> h = ShowingHands();
    return eng::RefPtr<eng::Sprite>(h.empty() ? nullptr : h.front());
  };
  eng::RefPtr<eng::Sprite> current = showing();
  std::vector<Vec2> stroke;
  bool sawStart = false;   // the stroke began with an appearance or a jump
  double stillSince = -1;
  auto slide = [&]() -> std::optional<HandShow> {
    if (sawStart && stroke.size() > 1 && stroke.front().distance(stroke.back()) > 15)
      return HandShow{HandShow::Slide, stroke.front(), stroke.back()};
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
        if (Driver::now() - stillSince > 1.0 && stroke.front().distance(p) < 15) return HandShow{HandShow::Tap, p, p};
      } else {
        stillSince = -1;
      }
      if (sawStart && stroke.size() > 2) {   // turning back on its path
        size_t far = 0;
        for (size_t k = 0; k < stroke.size(); ++k)
          if (stroke[k].distance(stroke.front()) > stroke[far].distance(stroke.front())) far = k;
        const float reach = stroke[far].distance(stroke.front());
        if (reach > 20 && p.distance(stroke.front()) < reach - 12) return HandShow{HandShow::Rub, stroke.front(), stroke[far]};
      }
      stroke.push_back(p);
    }
    Driver::step();
  }
  return std::nullopt;
}

// The finger, already down, moves to `to` in steps of at most `step` points, one a frame (5
// points a frame is a calm drag of 300 points a second, about as often as a mouse reports).
inline void MoveFinger(Vec2 from, Vec2 to, float step = 5) {
  const int n = std::max(1, int(std::ceil(from.distance(to) / step)));
  for (int i = 1; i <= n; ++i) {
    const Vec2 p = from + (to - from) * (float(i) / float(n));
    Driver::move(p.x, p.y);
    Driver::step();
  }
}

// Does what the hand showed. A slide: press at its start, move to its end, then, with the finger
// still down, wait a moment for a rubbing hand (a tool that works by rubbing shows it once picked
// up, and again when it is held still) and rub along it, `rubs` passes and on while the hand
// still shows, at most `maxRubs`; let go where the finger is. A tap: press and let go there.
inline void DoAsShown(const HandShow& shown, int rubs = 8, int maxRubs = 40) {
  if (shown.kind == HandShow::Tap) {
    Tap(shown.from);
    Driver::step();
    return;
  }
  Driver::down(shown.from.x, shown.from.y);
  Driver::step();
  Vec2 at = shown.from;
  std::optional<HandShow> rub;
  if (shown.kind == HandShow::Slide) {
    MoveFinger(at, shown.to);
    at = shown.to;
    rub = WatchHandShow(4);
    if (rub && rub->kind != HandShow::Rub) rub.reset();
  } else {
    rub = shown;
  }
  if (rub) {
    MoveFinger(at, rub->from);
    at = rub->from;
    for (int k = 0; k < maxRubs; ++k) {
      const Vec2 next = k % 2 == 0 ? rub->to : rub->from;
      MoveFinger(at, next);
      at = next;
      if (ShowingHands().empty() && k + 1 >= rubs) break;
    }
  }
  Driver::up(at.x, at.y);
  Driver::step();
}

// Follows the hand this way until `done` holds; fails the test when no hand shows for `patience`
// seconds first, or after `maxGestures`. Returns what was followed, for the failure message.
inline std::vector<HandShow> FollowTheHandAtAMousesPaceUntil(const std::function<bool()>& done, int maxGestures = 60,
                                                             double patience = 20) {
  std::vector<HandShow> followed;
  auto history = [&] {
    std::string s;
    for (const HandShow& g : followed) s += "\n  " + Describe(g);
    return s;
  };
  while (!done()) {
    if (int(followed.size()) >= maxGestures) {
      ADD_FAILURE() << "still not done after " << maxGestures << " gestures:" << history();
      break;
    }
    const std::optional<HandShow> g = WatchHandShow(patience);
    if (done()) break;
    if (!g) {
      ADD_FAILURE() << "no hand showed for " << patience << " s and the level is not done; followed:" << history();
      break;
    }
    followed.push_back(*g);
    DoAsShown(*g);
  }
  return followed;
}

}  // namespace gametest
