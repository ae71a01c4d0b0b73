// Level 7 played through with touches alone, from the level map's station: the story tapped
// away, the drink mixed by the combination its popup shows and given, the massage, the meal, the
// towel over all five drops and the perfume; every task ticked, the finale and the next button.
#include "level7_fixture.h"

#include <algorithm>
#include <cstdio>

#include "App/SceneRegistry.h"
#include "Screens/LevelScreen.h"

namespace level7 {
namespace {

class Playthrough : public Level7Test {};

TEST_F(Playthrough, FiveToolsInOrderFinishTheLevelOnce) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Start(seed);
    const double start = Driver::now();
    DismissStory();
    TreatmentBoard* board = level->getBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->rowCount(), 5);

    // 1. Only the drink can be used at first: a tap opens the popup.
    WaitTool(1, Phase7::kDrinkToMake);
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(Tool(n)->getOpacity(), Phase7::kUsed) << n;
    MakeDrink();
    Listen();
    GiveDrink();
    EXPECT_TRUE(board->isCompleted(0));
    EXPECT_EQ(level->getMood(), 1);

    // 2. The massage.
    WaitTool(2);
    Listen();
    DragTool(2, kMassagerFinger);
    EXPECT_TRUE(board->isCompleted(1));
    EXPECT_EQ(level->getMood(), 2);

    // 3. A meal chosen from the panel, eaten from the plate; the panel closed.
    WaitTool(3);
    Listen();
    OpenFoodPanel();
    ChooseFood(4);
    FeedFood(4);
    EXPECT_TRUE(board->isCompleted(2));
    CloseFoodPanel();

    // 4. The towel over every drop.
    WaitTool(4);
    Listen();
    Rub({4, 0, 2, 1, 3});
    EXPECT_TRUE(board->isCompleted(3));
    EXPECT_TRUE(level->isHappy());

    // 5. The perfume.
    WaitTool(5);
    Listen();
    DragTool(5, kPerfumeFinger);
    EXPECT_TRUE(board->isCompleted(4));
    ASSERT_TRUE(level->isFinished());
    const double finishedAt = Driver::now();
    Driver::advance(6);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(level->getSmell(i)->isVisible()) << i;
    eng::Node* next = level->getSettingPanel()->getButton(SettingPanel::kNext);
    EXPECT_GT(next->getNumberOfRunningActions(), 0u) << "next pulses";
    Driver::advance(4);
    EXPECT_EQ(CountPlays("level finish particle.mp3"), 4u) << "the finale, once";

    // The sentences came in the order of the steps.
    const std::vector<std::string> sentences = {
        "REFRESHMENT TIME.mp3",
        "LET'S MAKE A NICE DRINK FOR THE FAIRY .mp3",
        "STIR IT WELL .mp3",
        "MAKE THE FAIRY HAVE A DRINK .mp3",
        "USE THE MASAGER.mp3",
        "HOPE SHE FEELS GOOD .mp3",
        "LET'S TREAT THE FAIRY TO SOME NICE FOODS.mp3",
        "CHOOSE THE RIGHT FOOD FOR HER .mp3",
        "USE A TOWEL .mp3",
        "USE SOME PERFUME .mp3",
        "THAT'S A GREAT FREGRENCE .mp3",
        "HOPE THE FAIRY FEELS NICE AND RELAX NOW YOU DID A FANTASTIC JOB .mp3",
    };
    EXPECT_EQ(PlayedInOrder(sentences), sentences);
    std::printf("[ level 7 ] seed %llu: finished %.2f virtual seconds after the level opened\n",
                static_cast<unsigned long long>(seed), finishedAt - start);
  }
}

// The level map's station 7 and level 6's next button open the level; its own next button, with
// level 8 not built yet, logs so and leaves the level playable.
TEST_F(Playthrough, TheLevelMapAndTheNextButtonsLeadInAndOn) {
  auto tapNext = [] {
    auto* panel = dynamic_cast<SettingPanel*>(Driver::findByClass("SettingPanel"));
    ASSERT_NE(panel, nullptr);
    gametest::Tap(WorldCentre(panel->getButton(SettingPanel::kNext)));
  };
  auto reaches = [&](const char* sceneName) {
    return WaitUntil([&] { return Driver::runningScene() && Driver::runningScene()->getSceneName() == sceneName; }, 6);
  };

  Driver::tearDown();
  gametest::SetUpEngine(5);
  ASSERT_NE(gametest::OpenLevelFromItsStation<Phase7>(7), nullptr);

  RunningLevel = 6;
  eng::Director::get().replaceScene(MakeScene("Phase6"));
  ASSERT_TRUE(reaches("Phase6"));
  Driver::advance(1.2);
  gametest::Tap(Vec2(384, 512));   // the story page
  Driver::advance(2);
  tapNext();
  ASSERT_TRUE(reaches("Phase7"));
  EXPECT_EQ(RunningLevel, 7);

  level = dynamic_cast<Phase7*>(Driver::findByClass("Phase7"));
  ASSERT_NE(level, nullptr);
  DismissStory();
  Driver::advance(1);
  std::vector<std::string> logged;
  eng::setLogSink([&](const std::string& l) { logged.push_back(l); });
  tapNext();
  if (HasScene("Phase8")) {   // level 8 opens where it is built, else the level stays with a log line
    eng::setLogSink({});
    EXPECT_TRUE(reaches("Phase8"));
    EXPECT_EQ(RunningLevel, 8);
    return;
  }
  Driver::advance(2);
  eng::setLogSink({});
  EXPECT_TRUE(InLevel());
  EXPECT_EQ(RunningLevel, 7);
  EXPECT_NE(std::find(logged.begin(), logged.end(), "level 8 is not available yet"), logged.end());
}

}  // namespace
}  // namespace level7
