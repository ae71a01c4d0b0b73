// Shared fixture of the level-3 tests: a headless engine running the level, and helpers that do
// each tool's work with touches alone, the way a child drags it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../game_test_util.h"
#include "App/Globals.h"
#include "Levels/Phase3.h"
#include "Popups/BookDrawingView.h"
#include "Screens/SettingPanel.h"
#include "Screens/TreatmentBoard.h"
#include "SkeletonSprite.h"
#include "Toolkit/EXZoomController1.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/particle.h"
#include "engine/store.h"
#include "spine/skeleton_animation.h"

namespace level3 {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::Idle;
using gametest::PlayTimes;
using gametest::WaitUntil;
using gametest::WorldPos;

// Every sentence the level speaks, for reading the order they came in.
inline const std::vector<std::string>& Sentences() {
  static const std::vector<std::string> all = {
      "AWW LET'S HELP THE DOG .mp3", "USE THE SCISSORS TO CUT THE STRAP .mp3", "CUT THE STRAP.mp3",
      "REMOVE THE WOOD PIECES .mp3", "LET'S COMB THE FUR .mp3", "THE DOG IS HUNGRY LET'S FEED HIM .mp3",
      "POUR SOME MILK .mp3", "SELECT YOUR FAVORITE 1 .mp3", "THANKS FOR YOUR HELP GOOD WORK .mp3",
      "LET'S JOIN ALL THE NUMBERS .mp3"};
  return all;
}
inline const std::vector<std::string>& Praise() {
  static const std::vector<std::string> all = {"AWW GOOD JOB .mp3", "WELL DON E.mp3", "NICE WORK .mp3",
                                               "SUPER JOB .mp3", "EXCELLENT .mp3"};
  return all;
}
inline const std::vector<std::string>& Yummy() {
  static const std::vector<std::string> all = {"YUMMY .mp3", "DELICIOUS .mp3", "WOW .mp3", "TASTY .mp3"};
  return all;
}

struct Play {
  std::string file;
  double t;
};
// The plays of any of these files, in the order they came.
inline std::vector<Play> PlaysOf(const std::vector<std::string>& files) {
  std::vector<Play> out;
  for (const auto& r : eng::AudioEngine::get().records())
    if (r.op == "play" && std::find(files.begin(), files.end(), r.file) != files.end()) out.push_back({r.file, r.t});
  return out;
}

// No sentence, praise or yummy starts before the one before it has ended (by its voice file).
inline void ExpectSentencesInTurn() {
  std::vector<std::string> spoken = Sentences();
  spoken.insert(spoken.end(), Praise().begin(), Praise().end());
  spoken.insert(spoken.end(), Yummy().begin(), Yummy().end());
  const std::vector<Play> all = PlaysOf(spoken);
  for (size_t i = 1; i < all.size(); ++i) {
    const double length = eng::AudioEngine::soundDuration(all[i - 1].file);
    EXPECT_GE(all[i].t - all[i - 1].t, length - 0.1) << all[i - 1].file << " then " << all[i].file;
  }
}

class Level3Test : public gametest::LevelTest<Phase3> {
 protected:
  Level3Test() : LevelTest("Phase3") {}
  void SetUp() override {
    eng::UserDefault::get().clearForTests();
    LevelTest::SetUp();
  }

  Vec2 World(Vec2 layerPoint) const { return level->convertToWorldSpace(layerPoint); }
  Vec2 Icon(int tool) const { return WorldPos(level->getIcon(tool)); }

  // The tool's icon at rest on its slot, active, with the tool panel in place.
  bool IconReady(int tool) const {
    eng::Sprite* i = level->getIcon(tool);
    eng::Node* panel = level->getToolPanel();
    return i && panel && Idle(i) && Idle(panel) && i->isVisible() && i->getOpacity() == Phase3::kActive &&
           panel->getPositionX() == 0 && !level->isDragging() && level->getChildByTag(kTagMainPopup) == nullptr;
  }
  void WaitIconReady(int tool, double limit = 30) {
    ASSERT_TRUE(WaitUntil([&] { return IconReady(tool); }, limit)) << "tool " << tool << " never became ready";
  }

  // A child who listens: nothing is being said or waiting to be said.
  void WaitQuiet(double limit = 15) {
    ASSERT_TRUE(WaitUntil([&] { return Idle(level); }, limit)) << "the level never fell quiet";
  }

  void Down(Vec2 p) { Driver::down(p.x, p.y); Driver::step(); }
  void Move(Vec2 p) { Driver::move(p.x, p.y); Driver::step(); }
  void Up(Vec2 p) { Driver::up(p.x, p.y); Driver::step(); }
  // Straight moves from `from` to `to`, one frame each.
  void MoveAlong(Vec2 from, Vec2 to, int steps = 10) {
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (float(i) / float(steps)));
  }

  // ---- 1. the strap --------------------------------------------------------------------------------
  static Vec2 StrapCentre() {
    const eng::Rect r = Phase3::StrapArea();
    return Vec2(r.midX(), r.midY());
  }
  // Scissors from the icon onto the strap, held there until it is cut, then lifted.
  void CutStrap() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
    const Vec2 from = Icon(Phase3::kScissors), to = World(StrapCentre());
    Down(from);
    MoveAlong(from, to);
    ASSERT_TRUE(WaitUntil([&] { return !level->isDragging(); }, 4)) << "the strap was never cut";
    Up(to);
  }

  // ---- 2. the wood pieces ----------------------------------------------------------------------------
  // Where the plucker's tip sits from the finger (layer points); read after the plucker is taken.
  Vec2 TipOffset() const { return level->getHeldPiece()->getPosition() - level->getTouchPoint(); }
  Vec2 PieceInLayer(int i) const {
    SkeletonSprite* p = level->getPiece(i);
    return level->convertToNodeSpace(WorldPos(p));
  }
  // One drag: each piece taken by the tip and set in the dish, waiting for the dish between them.
  void PluckAll() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kPlucker));
    Vec2 finger = Icon(Phase3::kPlucker);
    Down(finger);
    Move(finger + Vec2(1, 1));
    const Vec2 tip = TipOffset();
    // The first piece still on the dog each time (the way to one may pass over another).
    for (int n = 0; n < Phase3::kPieceCount; ++n) {
      int i = 0;
      while (i < Phase3::kPieceCount && !level->getPiece(i)->isVisible()) ++i;
      if (i == Phase3::kPieceCount) break;
      SCOPED_TRACE(i);
      ASSERT_TRUE(WaitUntil([&] { return level->isPluckerReady(); }, 3));
      const Vec2 onPiece = World(PieceInLayer(i) - tip);
      MoveAlong(finger, onPiece, 8);
      finger = onPiece;
      // The piece moves with the dog: follow it until the tip has it.
      for (int k = 0; k < 30 && !level->isHoldingPiece(); ++k) {
        finger = World(PieceInLayer(i) - tip);
        Move(finger);
      }
      ASSERT_TRUE(level->isHoldingPiece());
      // The dish slides in; bring the piece onto it.
      Driver::advance(0.25);
      const Vec2 onDish = World(level->getDish()->getPosition() - tip);
      MoveAlong(finger, onDish, 8);
      finger = onDish;
      ASSERT_FALSE(level->isHoldingPiece()) << "not in the dish";
    }
    ASSERT_TRUE(WaitUntil([&] { return !level->isDragging(); }, 3)) << "the plucker's work never ended";
    Up(finger);
  }

  // ---- 3. the tufts ---------------------------------------------------------------------------------------
  // The middle of tuft k as it is drawn, where the comb's teeth work on it (layer points).
  Vec2 TuftSpot(int k) const {
    const eng::Rect box = level->getTuftBox(k);
    return Vec2(box.midX(), box.midY());
  }
  // Strokes over tuft k until it is gone (one overlapping move a frame).
  void CombTuft(Vec2& finger, int k) {
    MoveAlong(finger, World(TuftSpot(k)), 6);
    // The tuft moves with the dog: each stroke aims at where it is now.
    for (int n = 0; n < 120 && level->getTuft(k)->isVisible(); ++n) {
      finger = World(TuftSpot(k)) + Vec2(n % 2 ? 2.0f : -2.0f, 0);
      Move(finger);
    }
  }
  void CombAll() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kComb));
    Vec2 finger = Icon(Phase3::kComb);
    Down(finger);
    for (int k = 0; k < Phase3::kTuftCount; ++k) {
      SCOPED_TRACE(k);
      CombTuft(finger, k);
      ASSERT_FALSE(level->getTuft(k)->isVisible());
    }
    ASSERT_FALSE(level->isDragging());
    Up(finger);
  }

  // ---- 4. the bowl, the milk and the flavour ------------------------------------------------------------
  static Vec2 BowlSpot() {
    const eng::Rect r = Phase3::BowlArea();
    return Vec2(r.midX(), r.midY());
  }
  void PlaceBowl() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kBowl));
    gametest::Drag(Icon(Phase3::kBowl), World(BowlSpot()), 12);
    ASSERT_FALSE(level->isDragging());
  }
  void PourMilk() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kJug));
    gametest::Drag(Icon(Phase3::kJug), WorldPos(level->getHeldTool(Phase3::kBowl)), 12);
  }
  bool FruitPanelReady() const {
    eng::Layer* f = level->getFruitPanel();
    return f && f->getPositionX() == 0 && Idle(f);
  }
  void WaitFruitPanel() { ASSERT_TRUE(WaitUntil([&] { return FruitPanelReady(); }, 10)) << "no flavour panel"; }
  // Flavour k (1..7) tapped, turning the page first where it is on the other one.
  void ChooseFlavour(int k) {
    eng::Sprite* f = level->getFlavour(k);
    if (f->getScaleX() == 0) {
      gametest::TapNode(k > 4 ? level->getArrowDown() : level->getArrowUp());
      ASSERT_TRUE(WaitUntil([&] { return Idle(f) && f->getScaleX() > 0; }, 2));
    }
    ASSERT_TRUE(WaitUntil([&] { return Idle(f); }, 2));
    gametest::TapNode(f);
  }
  void Done() { gametest::TapNode(level->getDoneButton()); }

  // ---- 5. the book ---------------------------------------------------------------------------------------------
  BookDrawingView* Book() const { return level->getBook(); }
  void OpenBook() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kBook));
    gametest::TapNode(level->getIcon(Phase3::kBook));
    ASSERT_TRUE(WaitUntil([&] {
      BookDrawingView* b = Book();
      return b && Idle(b) && b->getPosition() == Vec2(0, 0);
    }, 5)) << "the book never slid in";
  }
  void DrawBook() {
    BookDrawingView* b = Book();
    std::vector<Vec2> dots;
    for (int i = 0; i < BookDrawingView::kDotCount; ++i) dots.push_back(b->convertToWorldSpace(b->getDot(i)->getPosition()));
    gametest::DragPath(dots, 8);
    ASSERT_TRUE(b->isComplete());
    ASSERT_TRUE(WaitUntil([&] { return Book() == nullptr; }, 5)) << "the book never left";
  }

  // ---- whole steps -----------------------------------------------------------------------------------------------
  void PlayToMilk() {
    ASSERT_NO_FATAL_FAILURE(DismissStory());
    ASSERT_NO_FATAL_FAILURE(CutStrap());
    ASSERT_NO_FATAL_FAILURE(PluckAll());
    ASSERT_NO_FATAL_FAILURE(CombAll());
  }
  void PlayToBook(int flavour = 3) {
    ASSERT_NO_FATAL_FAILURE(PlayToMilk());
    ASSERT_NO_FATAL_FAILURE(PlaceBowl());
    ASSERT_NO_FATAL_FAILURE(PourMilk());
    ASSERT_NO_FATAL_FAILURE(WaitFruitPanel());
    ASSERT_NO_FATAL_FAILURE(ChooseFlavour(flavour));
    Done();
  }

  static bool Playing(const std::string& file) {
    for (const auto& r : eng::AudioEngine::get().records())
      if (r.op == "play" && r.file == file && r.id && eng::AudioEngine::get().isEffectPlaying(r.id)) return true;
    return false;
  }
};

}  // namespace level3
