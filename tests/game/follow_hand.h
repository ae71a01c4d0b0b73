// A child who cannot read and does only what the hint hand shows: waits for a hand to appear,
// watches it, and taps where it blinks or drags from where it starts sliding to where it stops.
// Levels use it for "follow the hand" playthroughs: if the hand ever points beside the thing it
// means, or a drop that the hand shows does not count, the level is never finished.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace gametest
