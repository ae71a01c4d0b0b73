// Level 3's tools one by one: the order they come in, the strap cut only while the scissors stay
// on it, the prompt heard once per installation, a piece let go in the plucker, the tuft combed
// away in 53 strokes, missed drops, the flavour choice, and the dog's idle while he is hurt.
#include "level3_fixture.h"

#include <filesystem>

namespace level3 {
namespace {

const char* const kCutPrompt = "CUT THE STRAP.mp3";

class Tools : public Level3Test {
 protected:
  void TakeScissorsToStrap() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
    const Vec2 from = Icon(Phase3::kScissors);
    Down(from);
    MoveAlong(from, World(StrapCentre()), 4);
  }
  // Scissors picked and let go at once, far from the strap.
  void PickAndDropScissors() {
    ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
    gametest::Drag(Icon(Phase3::kScissors), Icon(Phase3::kScissors) + Vec2(200, 0), 3);
  }
};

TEST_F(Tools, OnlyTheToolWhoseTurnItIsCanBeTaken) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
  Driver::advance(1);
  for (int t : {Phase3::kPlucker, Phase3::kComb, Phase3::kBowl, Phase3::kBook}) {
    SCOPED_TRACE(t);
    gametest::Drag(Icon(t), Icon(t) + Vec2(250, 0), 4);
    EXPECT_EQ(level->getToolIndex(), -1);
    EXPECT_EQ(level->getBook(), nullptr);
  }
  // Finished tools stay dimmed and can't be taken again.
  ASSERT_NO_FATAL_FAILURE(CutStrap());
  Driver::advance(1);
  gametest::Drag(Icon(Phase3::kScissors), World(StrapCentre()), 4);
  EXPECT_EQ(level->getToolIndex(), Phase3::kScissors) << "still the last one taken";
  EXPECT_FALSE(level->isDragging());
  EXPECT_EQ(level->getIcon(Phase3::kScissors)->getOpacity(), Phase3::kDimmed);
  EXPECT_EQ(level->getIcon(Phase3::kPlucker)->getOpacity(), Phase3::kActive);
}

TEST_F(Tools, TheStrapIsCutOnlyWhileTheScissorsStayOnItAndGoesOnFromItsStage) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(TakeScissorsToStrap());
  EXPECT_FALSE(level->getZoom()->isTouchEnabled()) << "no panning while cutting";
  EXPECT_TRUE(Playing("scissor cut.mp3"));
  Driver::advance(0.65);                       // two stages, held still
  EXPECT_EQ(level->getCutStep(), 3);
  EXPECT_EQ(level->getStrap()->getFileName(), "Cloth_3.png");
  // Off the strap: no stage comes, the sound and the snipping stop.
  const Vec2 off = World(StrapCentre() + Vec2(0, 250));
  Move(off);
  Driver::advance(1.2);
  EXPECT_EQ(level->getCutStep(), 3);
  EXPECT_FALSE(Playing("scissor cut.mp3"));
  EXPECT_EQ(level->getHeldTool(Phase3::kScissors)->getFileName(), "Scissor_1.png");
  // Let go and taken again: the strap goes on from its stage.
  Up(off);
  ASSERT_TRUE(WaitUntil([&] { return IconReady(Phase3::kScissors); }, 3));
  EXPECT_EQ(level->getCutStep(), 3);
  ASSERT_NO_FATAL_FAILURE(TakeScissorsToStrap());
  ASSERT_TRUE(WaitUntil([&] { return !level->isDragging(); }, 2));
  EXPECT_NEAR(Driver::now() - PlayTimes("scissor cut.mp3").back(), 0.9, 0.1) << "three stages left";
  EXPECT_FALSE(level->getStrap()->isVisible());
  EXPECT_TRUE(level->getBoard()->isCompleted(0));
  EXPECT_FALSE(Playing("scissor cut.mp3"));
}

TEST_F(Tools, TheCutPromptIsHeardOnceAnInstallationAndOnlyWhenTheSceneIsQuiet) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  // While the opening sentences are spoken the prompt waits, and the key stays unset.
  ASSERT_NO_FATAL_FAILURE(PickAndDropScissors());
  EXPECT_EQ(CountPlays(kCutPrompt), 0u);
  EXPECT_FALSE(eng::UserDefault::get().getBoolForKey("CUT THE STRAP"));
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(PickAndDropScissors());
  EXPECT_EQ(CountPlays(kCutPrompt), 1u);
  EXPECT_TRUE(eng::UserDefault::get().getBoolForKey("CUT THE STRAP"));
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(PickAndDropScissors());
  EXPECT_EQ(CountPlays(kCutPrompt), 1u);

  // A later visit never hears it again.
  eng::Director::get().replaceScene(Phase3::scene());
  level = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    level = dynamic_cast<Phase3*>(Driver::findByClass("Phase3"));
    return level && level->getChildByTag(kTagStoryView);
  }, 3));
  eng::AudioEngine::get().clearRecords();
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(WaitQuiet());
  ASSERT_NO_FATAL_FAILURE(PickAndDropScissors());
  EXPECT_EQ(CountPlays(kCutPrompt), 0u);
}

TEST_F(Tools, APieceLetGoInThePluckerFallsAwayAndCountsAsPulledOut) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(CutStrap());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kPlucker));
  Vec2 finger = Icon(Phase3::kPlucker);
  Down(finger);
  Move(finger + Vec2(1, 1));
  const Vec2 tip = TipOffset();
  // The pieces one by one, each let go as soon as it is held.
  for (int i = 0; i < Phase3::kPieceCount; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kPlucker));
      finger = Icon(Phase3::kPlucker);
      Down(finger);
      Move(finger + Vec2(1, 1));
    }
    for (int k = 0; k < 40 && !level->isHoldingPiece(); ++k) {
      finger = World(PieceInLayer(i) - tip);
      Move(finger);
    }
    ASSERT_TRUE(level->isHoldingPiece());
    EXPECT_FALSE(level->getPiece(i)->isVisible());
    EXPECT_EQ(level->getHeldTool(Phase3::kPlucker)->getFileName(), "Phase3_Tool2_plucker2.png");
    const float y = level->getHeldPiece()->getPositionY();
    Up(finger);
    EXPECT_FALSE(level->isHoldingPiece());
    Driver::advance(0.9);
    EXPECT_NEAR(level->getHeldPiece()->getPositionY(), y - 300, 10) << "falls";
  }
  ASSERT_TRUE(WaitUntil([&] { return level->getBoard()->isCompleted(1); }, 3));
  EXPECT_EQ(level->getIcon(Phase3::kComb)->getOpacity(), Phase3::kActive);
}

// A tuft thins by how far the comb rubs over it, not by how many moves the mouse reports: small
// moves, middling ones and big ones all clear a tuft after the same rubbing (53 steps of 6).
TEST_F(Tools, ATuftGoesAfterTheSameRubbingWhateverTheMouseRateAndItsArrowWithIt) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(CutStrap());
  ASSERT_NO_FATAL_FAILURE(PluckAll());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kComb));
  Vec2 finger = Icon(Phase3::kComb);
  Down(finger);
  for (int k = 0; k < Phase3::kTuftCount; ++k) EXPECT_TRUE(level->getArrow(k)->isVisible()) << k;
  // Rubs tuft k to and fro in moves of m points until it goes; returns the moves it took.
  auto rub = [&](int k, float m) {
    SCOPED_TRACE(k);
    // Onto the tuft without touching it on the way: straight up from below it.
    Move(World(TuftSpot(k) - Vec2(0, 150)));
    Vec2 last = World(TuftSpot(k));
    Move(last);
    const int opacityOnArrival = level->getTuft(k)->getOpacity();
    const float pattern[4] = {m, 0, -m, 0};
    float rubbed = 0;
    int moves = 0;
    while (level->getTuft(k)->isVisible() && moves < 2000) {
      const Vec2 next = World(TuftSpot(k)) + Vec2(pattern[moves % 4], 0);
      rubbed += next.distance(last);
      last = next;
      Move(next);
      ++moves;
    }
    finger = last;
    EXPECT_FALSE(level->getTuft(k)->isVisible());
    EXPECT_NEAR(rubbed, (opacityOnArrival - 149) / 2.0f * 6, m + 12) << moves << " moves of " << m;
    EXPECT_FALSE(level->getArrow(k)->isVisible());
    EXPECT_EQ(level->getArrow(k)->getScaleY(), 0);
    return moves;
  };
  rub(0, 6);
  rub(1, 2);
  EXPECT_TRUE(level->getTuft(2)->isVisible());
  EXPECT_TRUE(level->isDragging());
  // Let go: the arrows go, the comb goes home and the hand shows the way to the last tuft.
  Up(finger);
  for (int k = 0; k < Phase3::kTuftCount; ++k) EXPECT_FALSE(level->getArrow(k)->isVisible()) << k;
  EXPECT_FALSE(Playing("comb.mp3"));
  Driver::advance(0.35);
  EXPECT_LT(level->getHintHand()->getPositionX(), 5000);
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kComb));
  finger = Icon(Phase3::kComb);
  Down(finger);
  rub(2, 18);
  EXPECT_FALSE(level->isDragging()) << "all three combed";
  Up(finger);
}

// Let go before its target, each tool goes back onto its icon and the hand shows its way.
TEST_F(Tools, AMissedToolGoesHomeAndTheHandShowsTheWay) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kScissors));
  gametest::Drag(Icon(Phase3::kScissors), Icon(Phase3::kScissors) + Vec2(250, 150), 6);
  EXPECT_FALSE(level->isDragging());
  EXPECT_TRUE(level->getSettingPanel()->isVisible());
  EXPECT_TRUE(level->getBoard()->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return !level->getHeldTool(Phase3::kScissors)->isVisible(); }, 1));
  EXPECT_EQ(WorldPos(level->getHeldTool(Phase3::kScissors)), Icon(Phase3::kScissors));
  EXPECT_TRUE(level->getIcon(Phase3::kScissors)->isVisible());
  EXPECT_LT(level->getHintHand()->getPositionX(), 5000);
  // The bowl and the milk jug in turn.
  ASSERT_NO_FATAL_FAILURE(CutStrap());
  ASSERT_NO_FATAL_FAILURE(PluckAll());
  ASSERT_NO_FATAL_FAILURE(CombAll());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kBowl));
  gametest::Drag(Icon(Phase3::kBowl), World(BowlSpot() + Vec2(0, 300)), 6);
  ASSERT_TRUE(WaitUntil([&] { return IconReady(Phase3::kBowl); }, 2)) << "the bowl came home";
  EXPECT_FALSE(level->getIcon(Phase3::kJug)->isVisible());
  ASSERT_NO_FATAL_FAILURE(PlaceBowl());
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kJug));
  const Vec2 slot = Icon(Phase3::kJug);
  gametest::Drag(slot, slot + Vec2(200, 300), 6);
  ASSERT_TRUE(WaitUntil([&] { return IconReady(Phase3::kJug); }, 2)) << "the jug came home";
  EXPECT_EQ(Icon(Phase3::kJug), slot);
  EXPECT_EQ(level->getBowlMilk()->getScaleX(), 0) << "nothing poured";
}

TEST_F(Tools, TheFlavourCanBeChangedUntilDoneAndOnlyTheLastStays) {
  ASSERT_NO_FATAL_FAILURE(PlayToMilk());
  ASSERT_NO_FATAL_FAILURE(PlaceBowl());
  ASSERT_NO_FATAL_FAILURE(PourMilk());
  ASSERT_NO_FATAL_FAILURE(WaitFruitPanel());
  EXPECT_EQ(level->getToolPanel()->getPositionX(), -300);
  EXPECT_FLOAT_EQ(level->getBowlMilk()->getScaleX(), 1) << "poured";
  EXPECT_EQ(level->getIcon(Phase3::kJug)->getOpacity(), Phase3::kDimmed);
  // Page 2 and back, a few choices; the arrows swap their looks.
  for (int k : {2, 7, 5, 1, 4}) {
    SCOPED_TRACE(k);
    ASSERT_NO_FATAL_FAILURE(ChooseFlavour(k));
    EXPECT_EQ(level->getScreenMilk()->getColor(), level->getBowlMilk()->getColor());
    EXPECT_EQ(level->getArrowDown()->getOpacity(), k > 4 ? Phase3::kDimmed : Phase3::kActive);
  }
  const eng::Color3B chosen(194, 223, 94);
  EXPECT_EQ(level->getScreenMilk()->getColor(), chosen);
  Done();
  Done();   // a second press does nothing
  ASSERT_TRUE(WaitUntil([&] { return level->getToolPanel()->getPositionX() == 0 && Idle(level->getToolPanel()); }, 2));
  EXPECT_EQ(level->getFruitPanel()->getPositionX(), -300);
  EXPECT_EQ(level->getDog()->getCurrent(1)->animation->getName(), "Drink_milk_Step_1");
  EXPECT_TRUE(level->getScreenMilk()->isVisible());
  EXPECT_EQ(level->getScreenMilk()->getColor(), chosen);
  ASSERT_NO_FATAL_FAILURE(WaitIconReady(Phase3::kBook));
  EXPECT_FALSE(level->getScreenMilk()->isVisible());
  EXPECT_TRUE(level->getBoard()->isCompleted(3));
  EXPECT_EQ(PlaysOf(Yummy()).size(), 1u);
}

TEST_F(Tools, TheDogLooksSadUntilHisWoundsAreSeenToThenLooksAround) {
  ASSERT_NO_FATAL_FAILURE(DismissStory());
  auto queued = [&] {
    std::vector<std::string> names;
    for (spine::TrackEntry* e = level->getDog()->getCurrent(1); e; e = e->next) names.push_back(e->animation->getName());
    return names;
  };
  Driver::advance(3);
  for (const std::string& n : queued()) EXPECT_TRUE(n == "idle" || n.rfind("idle_sad", 0) == 0) << n;
  ASSERT_NO_FATAL_FAILURE(CutStrap());
  ASSERT_NO_FATAL_FAILURE(PluckAll());
  ASSERT_NO_FATAL_FAILURE(CombAll());
  // Happy first, then looking around between idles.
  EXPECT_EQ(queued().front(), "happy");
  Driver::advance(2.5);
  bool lookedAround = false;
  for (int i = 0; i < 20 && !lookedAround; ++i) {
    for (const std::string& n : queued()) {
      EXPECT_EQ(n.find("sad"), std::string::npos) << n;
      lookedAround |= n == "right" || n == "left" || n == "down" || n == "right_EB" || n == "down_EB";
    }
    Driver::advance(0.5);
  }
  EXPECT_TRUE(lookedAround);
}

// A child who does not wait for the voice: each sentence still waits for the one before it.
TEST_F(Tools, AQuickChildNeverHearsTwoSentencesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(PlayToBook());
  ASSERT_NO_FATAL_FAILURE(OpenBook());
  ASSERT_NO_FATAL_FAILURE(DrawBook());
  Driver::advance(4);
  EXPECT_GE(PlaysOf(Sentences()).size(), 8u);
  ExpectSentencesInTurn();
}

// A dog without his sleep animations (a broken pack) still snores, once a second, and the
// frame loop goes on.
TEST_F(Tools, TheSleepWithoutItsAnimationsSnoresOnceASecond) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tw-level3-no-assets";
  std::filesystem::create_directories(empty);
  Start(4, empty.string());
  level->last_dealy();
  Driver::advance(3.05);
  EXPECT_EQ(CountPlays("Cat_Sleeping.mp3"), 4u);
}

}  // namespace
}  // namespace level3
