// The tool panel of level 6: strict order, missed drops and the way back, each tool's own drop
// point, the praise that keeps quiet while a sentence runs, and the loops that end with their step.
#include "level6_fixture.h"

#include "engine/particle.h"

namespace level6 {
namespace {

class Tools : public Level6Test {
 protected:
  // Finger down on the tool and one move to the point, no lift.
  void PressAndMove(int i, Vec2 fingerLayer) {
    const Vec2 from = WorldPos(level->getTool(i));
    const Vec2 to = World(fingerLayer);
    Driver::down(from.x, from.y);
    Driver::step();
    Driver::move((from.x + to.x) / 2, (from.y + to.y) / 2);
    Driver::step();
    Driver::move(to.x, to.y);
    Driver::step();
  }
  void Lift(Vec2 fingerLayer) {
    const Vec2 p = World(fingerLayer);
    Driver::up(p.x, p.y);
    Driver::step();
  }
  unsigned Sentences(std::initializer_list<const char*> files) {
    unsigned n = 0;
    for (const char* f : files) n += CountPlays(f);
    return n;
  }
};

TEST_F(Tools, OnlyTheActiveToolCanBePicked) {
  DismissStory();
  Driver::advance(4);   // every tool on its slot
  WaitToolReady(0);
  TreatmentBoard* board = level->getBoard();
  // Every later tool, dimmed (or hidden, the second gift), dragged onto its own target.
  for (int i = 1; i < Phase6::kToolCount; ++i) {
    SCOPED_TRACE(i);
    const Vec2 slot = level->getTool(i)->getPosition();
    PressAndMove(i, DropFinger(i));
    EXPECT_FALSE(level->isDragging());
    EXPECT_EQ(level->getTool(i)->getPosition(), slot);
    Lift(DropFinger(i));
    EXPECT_EQ(level->getTool(i)->getPosition(), slot);
  }
  for (int row = 0; row < TreatmentBoard::kMaxRows; ++row) EXPECT_FALSE(board->isCompleted(row)) << row;
  EXPECT_EQ(level->getJigsaw(), nullptr);

  // A used tool is dimmed and stays where it is.
  UseTool(0);
  WaitToolReady(1);
  const Vec2 slot = level->getTool(0)->getPosition();
  PressAndMove(0, DropFinger(0));
  EXPECT_FALSE(level->isDragging());
  Lift(DropFinger(0));
  EXPECT_EQ(level->getTool(0)->getPosition(), slot);
}

TEST_F(Tools, AMissedDropGoesBackInHalfASecondAndTheHandShowsTheWayAfterOne) {
  DismissStory();
  eng::Node* hand = level->getHintHand();
  for (int i = 0; i < Phase6::kToolCount; ++i) {
    SCOPED_TRACE(i);
    WaitToolReady(i);
    eng::Sprite* tool = level->getTool(i);
    const Vec2 slot = tool->getPosition();
    PressAndMove(i, MissFinger());
    ASSERT_TRUE(level->isDragging());
    EXPECT_FALSE(level->getSettingPanel()->isVisible()) << "the frame makes room while a tool is held";
    Lift(MissFinger());
    const double missed = Driver::now();
    EXPECT_FALSE(level->isDragging());
    EXPECT_TRUE(level->getSettingPanel()->isVisible());
    EXPECT_TRUE(level->getBoard()->isVisible());
    EXPECT_EQ(tool->getRotation(), 0.0f);
    EXPECT_EQ(tool->getAnchorPoint(), Vec2(0.5f, 0.5f));
    if (i == 1 || i == 3) {
      EXPECT_FALSE(level->getWandParticle(i)->isVisible());
    }

    Driver::advance(0.45);
    EXPECT_NE(tool->getPosition(), slot) << "still on its way back";
    Driver::advance(0.1);
    EXPECT_EQ(tool->getPosition(), slot);
    EXPECT_TRUE(Idle(tool));

    // The hand waits a second, then starts from the tool's slot.
    Driver::advance(missed + 0.95 - Driver::now());
    EXPECT_EQ(hand->getPosition(), Vec2(10000, 10000));
    Driver::advance(0.1);
    EXPECT_LT(hand->getPosition().distance(slot), 100.0f) << "starts at the panel";
    Driver::advance(0.5);
    EXPECT_GT(hand->getPosition().x, slot.x + 50) << "heads for the target";

    // Used properly, the next one comes.
    if (i == 3) {
      UseTool(3);
      WaitJigsawIn();
      SolveJigsaw();
      WaitJigsawGone();
    } else {
      UseTool(i);
    }
  }
  EXPECT_TRUE(level->isFinished());
}

// The window tool is drawn 70 points above the finger, but only the finger counts.
TEST_F(Tools, TheWindowToolTestsTheFingerNotThePicture) {
  DismissStory();
  WaitToolReady(0);
  const eng::Rect area(300.122406f, 800.26001f, 150, 180);

  // Finger just below the area: the picture is over the window, but nothing happens.
  PressAndMove(0, Vec2(375, 785));
  ASSERT_TRUE(level->isDragging());
  EXPECT_TRUE(area.containsPoint(level->getTool(0)->getPosition()));
  Lift(Vec2(375, 785));
  EXPECT_FALSE(level->getBoard()->isCompleted(0));

  // Finger entering the area from above: the picture is off the window, the drop counts.
  WaitToolReady(0);
  gametest::DragPath({WorldPos(level->getTool(0)), World(Vec2(200, 1010)), World(Vec2(375, 1010)), World(Vec2(375, 975))});
  EXPECT_TRUE(level->getBoard()->isCompleted(0));
}

// Each tool's drop area, edge by edge: a point just inside each edge counts, one just outside does
// not, for the point that tool tests (the finger for the window, the drawn tool for the others,
// one banner height above the finger). A rectangle with its width and height swapped, or the
// wrong origin, fails at one of its edges.
TEST_F(Tools, EveryDropAreaEndsAtItsEdges) {
  struct Area { int tool; eng::Rect design; bool sizeInLayerPoints; float banners; };
  const Area areas[] = {
      {0, eng::Rect(300.122406f, 800.26001f, 150, 180), false, 0},   // window, the finger
      {1, eng::Rect(446.946381f, 154.570709f, 130, 40), false, 1},   // blanket on the bed
      {2, eng::Rect(400.954834f, 790.549194f, 100, 100), true, 1},   // magic bag
      {4, eng::Rect(415.067963f, 780.0f, 100, 100), false, 1},       // the gifts, to the fairy
      {5, eng::Rect(415.067963f, 780.0f, 100, 100), false, 1},
  };
  DismissStory();
  WaitToolReady(0);
  const ToolPanel& panel = level->tools();
  ASSERT_EQ(panel.count(), 6);
  constexpr float e = 0.5f;
  for (const Area& a : areas) {
    SCOPED_TRACE(testing::Message() << "tool " << a.tool + 1);
    const float x0 = POSX * a.design.origin.x, y0 = POSY * a.design.origin.y;
    const float w = a.sizeInLayerPoints ? a.design.size.width : POSX * a.design.size.width;
    const float h = a.sizeInLayerPoints ? a.design.size.height : POSY * a.design.size.height;
    const float x1 = x0 + w, y1 = y0 + h, mx = x0 + w / 2, my = y0 + h / 2;
    const Vec2 lift(0, a.banners * float(I5_Height));   // tested point minus the finger
    struct Probe { const char* edge; Vec2 at; bool hit; };
    const Probe probes[] = {
        {"left, inside", {x0 + e, my}, true},     {"left, outside", {x0 - e, my}, false},
        {"right, inside", {x1 - e, my}, true},    {"right, outside", {x1 + e, my}, false},
        {"bottom, inside", {mx, y0 + e}, true},   {"bottom, outside", {mx, y0 - e}, false},
        {"top, inside", {mx, y1 - e}, true},      {"top, outside", {mx, y1 + e}, false},
        {"corner, inside", {x1 - e, y1 - e}, true}, {"corner, outside", {x1 + e, y1 + e}, false},
    };
    for (const Probe& p : probes) {
      SCOPED_TRACE(p.edge);
      EXPECT_EQ(panel.hits(a.tool, p.at - lift), p.hit);
    }
  }
  // The same edge through touches: the window tool held just outside its right edge stays held,
  // and counts as soon as the finger crosses it, coming from outside.
  const eng::Rect win(300.122406f * POSX, 800.26001f * POSY, 150 * POSX, 180 * POSY);
  const Vec2 outside(win.maxX() + 2, win.midY()), inside(win.maxX() - 2, win.midY());
  const Vec2 slot = WorldPos(level->getTool(0));
  Driver::down(slot.x, slot.y);
  Driver::step();
  for (Vec2 p : {Vec2(200, 1010), Vec2(outside.x + 200, 1010), Vec2(outside.x + 100, outside.y), outside}) {
    Driver::move(World(p).x, World(p).y);   // round the area, never over it
    Driver::step();
  }
  ASSERT_TRUE(level->isDragging());
  EXPECT_FALSE(level->getBoard()->isCompleted(0));
  Driver::move(World(inside).x, World(inside).y);
  Driver::step();
  Lift(inside);
  EXPECT_TRUE(level->getBoard()->isCompleted(0));
}

// Praise that needs a quiet level is left out while a sentence still runs on it; the sentences
// that always come are spoken anyway.
TEST_F(Tools, PraiseWaitsForAQuietLevel) {
  const std::initializer_list<const char*> praise = {"GREAT JOB YOU DID WELL .mp3", "COVER HER WITH A BLANKET .mp3",
                                                     "LET'S HELP HER TO GO INTO A DEEP SLEEP .mp3"};
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // During the opening sentence: the window closes without a word.
    Start(seed);
    DismissStory();
    WaitToolReady(0);
    ASSERT_FALSE(Idle(level)) << "the opening sentence still runs";
    UseTool(0);
    WaitToolReady(1);
    EXPECT_EQ(Sentences(praise), 0u);
    EXPECT_EQ(CountPlays("Door close.mp3"), 1u);
  }

  bool sawPraise = false, sawInstruction = false;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    // After it: one sentence, the praise or (when the praise was left out) the next instruction.
    Start(seed);
    DismissStory();
    WaitToolReady(0);
    ASSERT_TRUE(WaitUntil([&] { return Idle(level); }, 10));
    UseTool(0);
    WaitToolReady(1);
    Driver::advance(3);
    EXPECT_EQ(Sentences(praise), 1u);
    sawPraise |= CountPlays("GREAT JOB YOU DID WELL .mp3") == 1;
    sawInstruction |= CountPlays("GREAT JOB YOU DID WELL .mp3") == 0;
  }
  EXPECT_TRUE(sawPraise && sawInstruction) << "both branches of the random bit";
}

TEST_F(Tools, EachLoopingSoundEndsWithItsStep) {
  DismissStory();
  ASSERT_TRUE(WaitUntil([&] { return Playing(kRain); }, 3));
  EXPECT_EQ(level->getLoopSound(), LastId(kRain));
  // Thunder rolls while the window is open, and only then.
  Driver::advance(6);
  const unsigned thunder = CountPlays("lightning 1.mp3") + CountPlays("lightning 2.mp3");
  EXPECT_GE(thunder, 1u);

  UseTool(0);
  WaitToolReady(1);
  EXPECT_FALSE(Playing(kRain));
  Driver::advance(11);
  EXPECT_EQ(CountPlays("lightning 1.mp3") + CountPlays("lightning 2.mp3"), thunder);
  EXPECT_TRUE(WaitUntil([&] { return !Idle(level->getLightningSky()); }, 6)) << "the flashes go on";

  UseTool(1);
  UseTool(2);
  EXPECT_TRUE(Playing(kMagicBag));
  EXPECT_EQ(level->getLoopSound(), LastId(kMagicBag));
  WaitToolReady(3);
  EXPECT_FALSE(Playing(kMagicBag));

  WaitToolReady(3);
  DragTool(3, DropFinger(3));
  EXPECT_TRUE(Playing(kWand));
  WaitJigsawIn();
  EXPECT_FALSE(Playing(kWand));
  for (const char* loop : {kRain, kMagicBag, kWand}) EXPECT_EQ(CountPlays(loop), 1u) << loop;
}

}  // namespace
}  // namespace level6
