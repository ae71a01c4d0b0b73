// The window lock on its own under a recording parent: opening, the combination in any order,
// wrong pluckers, the tool, the close button and the back key in every state.
#include <algorithm>
#include <functional>

#include "../game_test_util.h"
#include "Popups/WindowLock.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/Sentences.h"
#include "Toolkit/Toolkit.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace level4 {
namespace {

using eng::Driver;
using eng::Vec2;
using gametest::CountPlays;
using gametest::PlayTimes;
using gametest::WaitUntil;

using gametest::Call;

// Stands in for level 4: records what the lock tells it, and offers its hand hint.
class RecordingLevel : public ScreenLayer, public WindowLockParent {
 public:
  static RecordingLevel* create() { return createLayer<RecordingLevel>(); }
  bool init() override {
    if (!ScreenLayer::init()) return false;
    setHintHand(createSprite(this, "Common_Hand_Indication.png", Vec2(10000, 10000), 100000000));
    return true;
  }
  void CloseWindowPopup() override { calls.push_back({"CloseWindowPopup", Driver::now()}); }
  void OpenAfterWindowPopup() override { calls.push_back({"OpenAfterWindowPopup", Driver::now()}); }
  void DoorIsNotOpen() override { calls.push_back({"DoorIsNotOpen", Driver::now()}); }
  void ShowHint(float delay, Vec2 from, Vec2 to) override {
    hints.push_back(from);
    ends.push_back(to);
    ScreenLayer::ShowHint(delay, from, to);
  }
  std::string names() const {
    std::string s;
    for (const Call& c : calls) s += c.name + " ";
    return s;
  }
  std::vector<Call> calls;
  std::vector<Vec2> hints;   // where each hand starts ...
  std::vector<Vec2> ends;    // ... and ends
};

class WindowLock : public ::testing::Test, protected gametest::LogCatch {
 protected:
  void SetUp() override { Open(1); }
  void TearDown() override {
    eng::setLogSink({});
    lock = nullptr;
    Driver::tearDown();
  }
  void Open(uint64_t seed) {
    if (lock) TearDown();
    gametest::SetUpEngine(seed);
    logged.clear();
    CatchLog();
    eng::Scene* scene = eng::Scene::create();
    parent = RecordingLevel::create();
    scene->addChild(parent);
    lock = WindowLockPopup::create();
    ASSERT_NE(lock, nullptr);
    parent->addChild(lock, kZPopup, kTagWindowPopup);
    lock->Open();
    eng::Director::get().runWithScene(scene);
    Driver::step();
  }
  bool Gone() const { return parent->getChildByTag(kTagWindowPopup) == nullptr; }
  // The combination as the popup shows it: the plucker numbers on its three pictures.
  std::vector<int> ShownCombination() const {
    std::vector<int> out;
    for (int i = 0; i < 3; ++i) {
      const std::string& f = lock->getTargetPicture(i)->getFileName();
      out.push_back(std::stoi(f.substr(f.find('_') + 1)));
    }
    return out;
  }
  Vec2 World(const eng::Node* n) const { return gametest::WorldPos(n); }
  Vec2 SlotCentre() const {
    const eng::Rect s = lock->getSlot();
    return lock->convertToWorldSpace(Vec2(s.midX(), s.midY()));
  }
  Vec2 ToolTargetCentre() const {
    const eng::Rect s = lock->getToolTarget();
    return lock->convertToWorldSpace(Vec2(s.midX(), s.midY()));
  }
  // Drags the plucker (number 1 ... 7) into the slot; the drop comes on the move that enters it.
  void PluckerToSlot(int number) {
    gametest::Drag(World(lock->getPlucker(number - 1)), SlotCentre(), 10);
  }
  void PluckerAway(int number) {
    // Plucker 1 waits below the slot: it leaves downwards, the others upwards.
    const Vec2 from = World(lock->getPlucker(number - 1));
    gametest::Drag(from, number == 1 ? Vec2(120, 90) : Vec2(384, 980), 8);
  }
  // Waits until the lock takes touches again and nothing is moving.
  void Settle() {
    ASSERT_TRUE(WaitUntil([&] {
      for (int i = 0; i < WindowLockPopup::kPluckers; ++i)
        if (!gametest::Idle(lock->getPlucker(i))) return false;
      return lock->isTouchEnabled() && gametest::Idle(lock->getTool());
    }, 5));
  }
  void Solve(const std::vector<int>& order) {
    PluckerToSlot(1);
    Settle();
    for (int n : order) {
      PluckerToSlot(n);
      Settle();
    }
  }
  unsigned WrongSentences() const {
    return CountPlays("OH NOT THAT 1 .mp3") + CountPlays("TRY ANOTHER 1 .mp3") + CountPlays("WRONG CHOCIE .mp3") +
           CountPlays("TRY 1 MORE TIME .mp3");
  }

  RecordingLevel* parent = nullptr;
  WindowLockPopup* lock = nullptr;
};

TEST_F(WindowLock, OpensFromAboveWithItsSentencesAndAHandForPluckerOne) {
  EXPECT_GT(lock->getPositionY(), 1000);
  const std::vector<int> combo = ShownCombination();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(combo[size_t(i)] == 2 + 2 * i || combo[size_t(i)] == 3 + 2 * i) << "one of each pair";
    EXPECT_EQ(lock->getTarget(i), combo[size_t(i)]);
  }
  ASSERT_EQ(PlayTimes("PopUp Window Entry.mp3").size(), 1u);
  Driver::advance(1.05);
  EXPECT_EQ(lock->getPosition(), Vec2(0, 0));
  ASSERT_EQ(PlayTimes("OPEN THE LOCK .mp3").size(), 1u);
  EXPECT_NEAR(PlayTimes("OPEN THE LOCK .mp3")[0], 1.0, 0.05);
  Driver::advance(2.3);
  ASSERT_EQ(PlayTimes("CHOOSE THE RIGHT COMBINATION TO OPEN THE LOCK .mp3").size(), 1u);
  EXPECT_NEAR(PlayTimes("CHOOSE THE RIGHT COMBINATION TO OPEN THE LOCK .mp3")[0], 3.17, 0.05);
  ASSERT_FALSE(parent->hints.empty());
  EXPECT_TRUE(lock->getPlucker(0)->getBoundingBox().containsPoint(parent->hints[0])) << "the hand starts on plucker 1";
  EXPECT_EQ(lock->getState(), WindowLockPopup::kPluckerOne);
}

// The three right pluckers in every order (read from the pictures, never from the seed): the lock
// pictures open left to right, the n-th goes in 50 points further right, then the tool opens it.
TEST_F(WindowLock, TheCombinationInAnyOrderThenTheTool) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Open(seed);
    Driver::advance(6);
    std::vector<int> order = ShownCombination();
    for (uint64_t k = 0; k < seed; ++k) std::next_permutation(order.begin(), order.end());
    PluckerToSlot(1);
    EXPECT_EQ(lock->getState(), WindowLockPopup::kFirstRight);
    Settle();
    EXPECT_EQ(lock->getLock(0)->getFileName(), "Window_Lock_3.png");
    for (size_t n = 0; n < order.size(); ++n) {
      const int plucker = order[n];
      PluckerToSlot(plucker);
      EXPECT_EQ(lock->getState(), int(n) + 2);
      EXPECT_FALSE(lock->isTouchEnabled()) << "while the plucker works the lock";
      Driver::advance(0.2);
      const Vec2 expected = lock->getSlotPoint(plucker - 1) + Vec2(50.0f * float(n), 0);
      EXPECT_LT(lock->getPlucker(plucker - 1)->getPosition().distance(expected), 0.5f);
      Settle();
      EXPECT_EQ(lock->getLock(int(n) + 1)->getFileName(), "Window_Lock_3.png");
      if (n + 2 < 4) {
        EXPECT_EQ(lock->getLock(int(n) + 2)->getFileName(), "Window_Lock_1.png") << "not yet";
      }
      int dimmed = 0;
      for (int i = 0; i < 3; ++i) dimmed += lock->getTargetPicture(i)->getOpacity() == 100;
      EXPECT_EQ(dimmed, int(n) + 1);
    }
    EXPECT_EQ(lock->getState(), WindowLockPopup::kTool);
    EXPECT_TRUE(lock->getTool()->getBoundingBox().containsPoint(parent->hints.back())) << "the hand shows the tool";

    gametest::Drag(World(lock->getTool()), ToolTargetCentre(), 10);
    EXPECT_EQ(lock->getState(), WindowLockPopup::kOpening);
    EXPECT_EQ(CountPlays("Lock Open.mp3"), 1u);
    ASSERT_TRUE(WaitUntil([&] { return parent->calls.size() == 1; }, 5));
    EXPECT_EQ(parent->names(), "CloseWindowPopup ");
    ASSERT_TRUE(WaitUntil([&] { return Gone(); }, 2));
    EXPECT_EQ(parent->names(), "CloseWindowPopup OpenAfterWindowPopup ");
  }
}

// The grey plucker goes in wherever the child sees the lock take it: where the hand ends, anywhere
// on the machine, in the slot; not elsewhere on the frame.
TEST_F(WindowLock, WhereTheHandEndsAndTheMachineCount) {
  struct Case {
    const char* where;
    std::function<Vec2()> point;
    bool counts;
  };
  const Case cases[] = {
      {"the hand's end", [&] { return parent->ends.back(); }, true},
      {"the machine's middle", [&] { return World(lock->getMachine()); }, true},
      {"the slot", [&] { return SlotCentre(); }, true},
      {"the frame left of the keys", [] { return Vec2(120, 420); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Open(1);
    Driver::advance(4);
    ASSERT_FALSE(parent->hints.empty());
    EXPECT_TRUE(lock->getPlucker(0)->getBoundingBox().containsPoint(parent->hints.back())) << "the hand starts on it";
    EXPECT_TRUE(lock->getMachine()->getBoundingBox().containsPoint(parent->ends.back())) << "and ends on the machine";
    gametest::Drag(World(lock->getPlucker(0)), c.point(), 12);
    EXPECT_EQ(lock->getState() == WindowLockPopup::kFirstRight, c.counts);
  }
}

TEST_F(WindowLock, WrongPluckersAndPluckersOutOfTurn) {
  Driver::advance(6);
  const std::vector<int> combo = ShownCombination();
  auto wrongOne = [&](int pair) { return combo[size_t(pair)] ^ 1; };   // the other of its pair

  // Before plucker 1 is in, no other plucker and not the tool can be taken.
  gametest::Drag(World(lock->getPlucker(combo[0] - 1)), SlotCentre(), 10);
  gametest::Drag(World(lock->getTool()), ToolTargetCentre(), 10);
  EXPECT_EQ(lock->getState(), WindowLockPopup::kPluckerOne);
  EXPECT_TRUE(parent->calls.empty());

  // Plucker 1 let go elsewhere goes home and the hand shows it again.
  const size_t hints = parent->hints.size();
  PluckerAway(1);
  Settle();
  EXPECT_EQ(lock->getPlucker(0)->getPosition(), Vec2(231.361755f, 207.47995f));
  EXPECT_EQ(parent->hints.size(), hints + 1);
  PluckerToSlot(1);
  Settle();
  Driver::advance(2);

  // A wrong plucker into the slot goes back silently and changes nothing.
  const int wrong = wrongOne(0);
  const unsigned before = WrongSentences();
  PluckerToSlot(wrong);
  Settle();
  EXPECT_EQ(WrongSentences(), before);
  EXPECT_EQ(lock->getState(), WindowLockPopup::kFirstRight);
  EXPECT_EQ(lock->getLock(1)->getFileName(), "Window_Lock_1.png");

  // Let go elsewhere it gets a sentence; a right one let go elsewhere gets none.
  PluckerAway(wrong);
  Settle();
  EXPECT_EQ(WrongSentences(), before + 1);
  Driver::advance(2);
  PluckerAway(combo[1]);
  Settle();
  EXPECT_EQ(WrongSentences(), before + 1);
  EXPECT_TRUE(Logged("IS_RIGHT_PLUCKER"));

  // Busy speaking, a wrong plucker gets no sentence either.
  Speak(parent, {"GOOD WORK .mp3", 3.0f});
  PluckerAway(wrong);
  Settle();
  EXPECT_EQ(WrongSentences(), before + 1);
  Driver::advance(3);

  // A used plucker counts as wrong afterwards.
  PluckerToSlot(combo[0]);
  Settle();
  EXPECT_EQ(lock->getState(), WindowLockPopup::kSecondRight);
  PluckerToSlot(combo[0]);
  Settle();
  EXPECT_EQ(lock->getState(), WindowLockPopup::kSecondRight);
  Driver::advance(2);
  PluckerAway(combo[0]);
  Settle();
  EXPECT_EQ(WrongSentences(), before + 2);
}

TEST_F(WindowLock, AKeyIsTakenByAFingerJustBesideItAndTheNearerKeyTakesTheSeam) {
  Driver::advance(6);
  PluckerToSlot(1);
  Settle();
  ASSERT_EQ(lock->getState(), WindowLockPopup::kFirstRight);
  // The keys are drawn 50 high; a finger 35 above or below one's middle still takes it. Keys 6
  // and 7 sit 87 apart, so their finger boxes meet: each takes the half nearer to it.
  auto home = [&](int number) { return lock->getPlucker(number - 1)->getPosition(); };
  const float seam = (home(6).y + home(7).y) / 2;
  struct Touch {
    const char* what;
    Vec2 at;   // popup layer points
    int taken;
  };
  const Touch touches[] = {
      {"above key 5", home(5) + Vec2(0, 35), 5},
      {"below key 2", home(2) - Vec2(0, 35), 2},
      {"just above the seam of 6 and 7", Vec2(home(6).x, seam + 1), 6},
      {"just below the seam of 6 and 7", Vec2(home(7).x, seam - 1), 7},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.what);
    const eng::Sprite* key = lock->getPlucker(t.taken - 1);
    ASSERT_FALSE(key->getBoundingBox().containsPoint(t.at)) << "beside the picture";
    const Vec2 w = lock->convertToWorldSpace(t.at);
    Driver::down(w.x, w.y);
    Driver::step();
    for (int n = 2; n <= WindowLockPopup::kPluckers; ++n)   // key 1 stays in the slot, held the same way
      EXPECT_EQ(lock->getPlucker(n - 1)->getAnchorPoint().x == 0.1f, n == t.taken) << "key " << n << " taken";
    Driver::up(w.x, w.y);
    Driver::step();
    Settle();
    Driver::advance(2);
  }
}

TEST_F(WindowLock, TheCloseButtonLeavesWithoutSuccess) {
  Driver::advance(6);
  PluckerToSlot(1);
  Settle();
  const double t = Driver::now();
  gametest::TapNode(lock->getCloseButton());
  EXPECT_TRUE(parent->calls.empty());
  ASSERT_TRUE(WaitUntil([&] { return !parent->calls.empty(); }, 1));
  EXPECT_NEAR(parent->calls[0].t - t, 0.3, 0.05);
  EXPECT_EQ(parent->names(), "DoorIsNotOpen ");
  ASSERT_TRUE(WaitUntil([&] { return Gone(); }, 2));
  EXPECT_EQ(parent->names(), "DoorIsNotOpen ");
}

// Closing while the lock is opening: it stays shut; the tool's turn does not open it afterwards.
TEST_F(WindowLock, ClosedWhileOpeningStaysShut) {
  Driver::advance(6);
  Solve(ShownCombination());
  gametest::Drag(World(lock->getTool()), ToolTargetCentre(), 10);
  ASSERT_EQ(lock->getState(), WindowLockPopup::kOpening);
  gametest::TapNode(lock->getCloseButton());
  ASSERT_TRUE(WaitUntil([&] { return Gone(); }, 3));
  Driver::advance(3);
  EXPECT_EQ(parent->names(), "DoorIsNotOpen ");
  bool loopStopped = false;
  for (const auto& r : eng::AudioEngine::get().records()) loopStopped |= r.op == "stop" || r.op == "stopAll";
  EXPECT_TRUE(loopStopped);
}

// The level's back key in each state: the lock stays shut and the popup goes at once; once the lock
// has opened, back opens the window right away instead.
TEST_F(WindowLock, BackInEveryState) {
  struct Case {
    const char* name;
    int rightPluckers;       // -1: before plucker 1
    bool tool;
    double waitAfterTool;
    const char* calls;
  };
  const Case cases[] = {
      {"opening slide", -2, false, 0, "DoorIsNotOpen "},
      {"plucker 1", -1, false, 0, "DoorIsNotOpen "},
      {"first right", 0, false, 0, "DoorIsNotOpen "},
      {"third right", 2, false, 0, "DoorIsNotOpen "},
      {"tool", 3, false, 0, "DoorIsNotOpen "},
      {"lock opening", 3, true, 0.2, "DoorIsNotOpen "},
      {"sliding out opened", 3, true, 2.8, "CloseWindowPopup OpenAfterWindowPopup "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(5);
    if (c.rightPluckers > -2) Driver::advance(6);
    if (c.rightPluckers >= 0) {
      std::vector<int> combo = ShownCombination();
      combo.resize(size_t(c.rightPluckers));
      Solve(combo);
    }
    if (c.tool) {
      gametest::Drag(World(lock->getTool()), ToolTargetCentre(), 10);
      Driver::advance(c.waitAfterTool);
    }
    lock->CloseByBack();
    EXPECT_TRUE(Gone());
    Driver::advance(3);
    EXPECT_EQ(parent->names(), c.calls);
  }
}

TEST_F(WindowLock, EveryOpeningDrawsItsOwnCombination) {
  std::vector<std::vector<int>> seen;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Open(seed);
    const std::vector<int> c = ShownCombination();
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  }
  EXPECT_GE(seen.size(), 3u);
}

}  // namespace
}  // namespace level4
