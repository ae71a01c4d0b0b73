// Level 11, the leaf-jump game against the clock: the fairy crosses the river by jumping from leaf
// to leaf in three lanes, the river scrolling one row per good jump, until the far bank; a wrong
// lane drops her in the water and only costs time; a clock on the way gives five seconds more.
#pragma once

#include <array>
#include <vector>

#include "Levels/LevelScene.h"
#include "Popups/LeafJumpPopup.h"
#include "engine/base.h"

namespace eng {
class FiniteTimeAction;
class Label;
class ParticleSystem;
class Sprite;
}  // namespace eng
namespace spine {
class SkeletonAnimation;
}

// The lane a tap at design x selects: 1 up to 263, 2 from 264 to 516, 3 from 517 on; 0 in the two
// narrow gaps between (a tap there counts as a wrong lane).
int LeafLaneAt(float x);
// The design x of lane 1 ... 3 (the leaves' centres).
float LeafLaneX(int lane);

class Phase11 : public LevelScene, public LeafJumpPopupParent {
 public:
  static constexpr int kLeafCount = 6;         // the ring of leaves the river reuses
  static constexpr int kStartSeconds = 30;
  static constexpr int kClockSeconds = 5;
  static constexpr int kClockJump = 12;        // the jump whose new leaf brings the clock and the coffee leaf
  static constexpr int kLastRecycleJump = 20;  // no leaf is brought up the river after this jump
  static constexpr int kBankJumps = 23;        // from here a tap on the far bank wins
  static constexpr int kLeafJumps = 24;        // the river has this many leaves; after them only the bank
  static constexpr float kRow = 280;           // one row of the river
  static constexpr float kNextRowY = 650;      // where the next leaf waits

  static Phase11* create() { return createLayer<Phase11>(); }
  static eng::Scene* scene() { return sceneWith<Phase11>(); }
  bool init() override;

  // ---- standard operations -------------------------------------------------------------------
  void touchOn();                   // the settings panel and touches back on
  void touchOff();
  void method_level() override;
  void touchesBegan(const eng::TouchList& touches) override;

  // ---- the game's own steps ------------------------------------------------------------------
  void tapObject();
  void newleafCreate();
  void resetParticalJump();
  void resetParticalFall();
  void timeUpdate();
  void popUpViewFail();
  void ViewDone();
  void replay();

  // What the popups tell the level.
  void IntroDone() override;
  void QuitChosen() override;
  void ReplayChosen() override;

  // ---- read access for tests and tools --------------------------------------------------------
  eng::Sprite* getLeaf(int i) const { return i >= 0 && i < kLeafCount ? leaves[size_t(i)] : nullptr; }
  int getLeafLane(int i) const { return i >= 0 && i < kLeafCount ? leafLane[size_t(i)] : 0; }
  int getNextLeaf() const { return nextLeaf; }          // 0-based ring entry
  int getJumpCount() const { return jumps; }
  int getSecondsLeft() const { return secondsLeft; }
  bool isStarted() const { return started; }
  bool isFinished() const { return finished; }
  int getCompletions() const { return completions; }
  eng::Node* getFairy() const { return fairyNode; }
  spine::SkeletonAnimation* getFairySkeleton() const { return fairy; }
  eng::Sprite* getNearBank() const { return nearBank; }
  eng::Sprite* getFarBank() const { return farBank; }
  eng::Sprite* getCoffeeLeaf() const { return coffeeLeaf; }
  int getCoffeeLane() const { return coffeeLane; }
  eng::Sprite* getClock() const { return clock; }
  eng::Sprite* getProgress() const { return progress; }
  eng::Label* getTimeLabel() const { return timeLabel; }
  eng::ParticleSystem* getSplash() const { return splash; }
  eng::ParticleSystem* getLanding() const { return landing; }
  LeafJumpPopup* getIntro() const { return intro; }
  LeafJumpPopup* getFailurePopup() const { return failure; }
  const LevelFrame& getFrame() const { return frame; }

 private:
  void buildRiver();
  void buildLeaves();
  void buildFairy();
  void buildGauges();
  bool closeOwnPopup() override;         // back: the intro, the failure popup
  int drawLane();                        // a lane other than the last placed leaf's
  void dismissIntro();
  bool winTap();                         // the far bank, from the goal phase on
  void bringBankDown();
  void showTheWay(float delay);          // the hand on the next leaf, or on the bank
  void goodJump(int lane);
  void fall(int lane);
  void flyAnimation();                   // "Fiy" once, then "Idle" looping
  void fairyReturn(std::vector<eng::FiniteTimeAction*> fallSteps);
  void leave();
  bool startLeaving();                   // false when a way out is already on its way
  void showSeconds();

  std::array<eng::Sprite*, kLeafCount> leaves{};
  std::array<int, kLeafCount> leafLane{};
  int nextLeaf = 0;
  int lastLane = 0;                      // lane of the last placed leaf (0: none yet)
  int jumps = 0;
  int secondsLeft = kStartSeconds;
  bool started = false;
  bool firstHintShown = false;
  bool clockPicked = false;
  bool finished = false;
  bool leaving = false;
  int completions = 0;

  spine::SkeletonAnimation* fairy = nullptr;
  eng::Node* fairyNode = nullptr;        // the skeleton, or an empty stand-in without one
  eng::Vec2 savedPosition;
  eng::Sprite* nearBank = nullptr;
  eng::Sprite* farBank = nullptr;
  eng::Sprite* coffeeLeaf = nullptr;
  int coffeeLane = 0;
  eng::Sprite* clock = nullptr;          // a child of its leaf
  eng::Sprite* progress = nullptr;
  eng::Label* timeLabel = nullptr;
  eng::ParticleSystem* splash = nullptr;
  eng::ParticleSystem* landing = nullptr;
  LeafJumpPopup* intro = nullptr;        // the intro board, later the win popup
  LeafJumpPopup* failure = nullptr;
};
