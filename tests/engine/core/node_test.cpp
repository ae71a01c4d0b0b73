// Nodes: drawing order by z-order and arrival, bounding boxes under rotation and scale, node-space
// conversions, class names, opacity cascade, and the enter / exit life cycle.
#include <cmath>

#include "core_fixture.h"

using namespace eng;
using coretest::CoreTest;
using coretest::NullRenderer;
using coretest::Recorder;

namespace game {
// Sits in a namespace of its own so that the class name test has a qualifier to strip.
class StoryView : public Layer {};
}  // namespace game

namespace {

// Records its name when drawn and its life-cycle calls.
class Marked : public Node {
 public:
  // The node is returned autoreleased, so it needs a parent or a RefPtr before the pool is next
  // drained. rec must be non-null and outlive the node, since drawing, entering and exiting all
  // write through it.
  static Marked* make(Recorder* rec, std::string name) {
    auto* m = new Marked();
    m->rec_ = rec;
    m->setName(name);
    m->autorelease();
    return m;
  }
  void draw(Renderer&, const AffineTransform&, uint8_t) override { (*rec_)(getName()); }
  // Recording after the base call puts the children's enter events before the parent's; onExit
  // records before the base call, so there the parent comes first.
  void onEnter() override {
    Node::onEnter();
    (*rec_)("enter " + getName());
  }
  void onExit() override {
    (*rec_)("exit " + getName());
    Node::onExit();
  }
  Recorder* rec_ = nullptr;
};

class NodeTest : public CoreTest {
 protected:
  Recorder rec;
};

// Children with a negative z-order draw before their parent, the others after it. Here c (-1)
// precedes root, then b and d (0) and a and e (1) follow, each pair in the order it was added.
TEST_F(NodeTest, ChildrenDrawByZOrderThenArrival) {
  RefPtr<Node> root(Marked::make(&rec, "root"));
  root->addChild(Marked::make(&rec, "a"), 1);
  root->addChild(Marked::make(&rec, "b"), 0);
  root->addChild(Marked::make(&rec, "c"), -1);
  root->addChild(Marked::make(&rec, "d"), 0);
  auto* e = Marked::make(&rec, "e");
  root->addChild(e, 1);
  NullRenderer r;
  root->visit(r, AffineTransform::identity(), 255);
  EXPECT_EQ(rec.joined(), "c,root,b,d,a,e");

  // Reordering counts as a new arrival among equals; hidden nodes draw nothing below them.
  rec.clear();
  // Index 1 is b both in arrival order (a, b, c, d, e) and in drawing order (c, b, d, a, e).
  // Moving to z-order 1 places it behind a and e in the list, although both were added at that
  // value earlier.
  root->reorderChild(root->getChildren()[1] /* b */, 1);
  e->setVisible(false);
  root->visit(r, AffineTransform::identity(), 255);
  EXPECT_EQ(rec.joined(), "c,root,d,a,b");
  std::vector<std::string> names;
  for (Node* c : root->getChildren()) names.push_back(c->getName());
  // The hidden e keeps its place among the children; invisibility only skips it when drawing.
  EXPECT_EQ(names, (std::vector<std::string>{"c", "d", "a", "e", "b"}));
}

// One row of the bounding box table. Rotation is in degrees, and expected is the box in the
// parent's space.
struct BoxCase {
  const char* name;
  Vec2 anchor;
  float rotation, sx, sy;
  Rect expected;
};

TEST_F(NodeTest, BoundingBoxIsTheAxisAlignedBoxOfTheTransformedContent) {
  const float r2 = std::sqrt(2.0f);
  // All rows use 100 x 50 content placed at (200, 200). With a centred anchor the plain box starts
  // at (200 - 50, 200 - 25) = (150, 175). Mirroring must still give a positive width. For the
  // scaled quarter turn, 200 x 50 becomes 50 x 200, starting at (175, 100). At 45 degrees each
  // half extent is (50 + 25) / r2.
  const BoxCase cases[] = {
      {"plain", {0.5f, 0.5f}, 0, 1, 1, Rect(150, 175, 100, 50)},
      {"corner anchor", {0, 0}, 0, 1, 1, Rect(200, 200, 100, 50)},
      {"scaled", {0.5f, 0.5f}, 0, 2, 3, Rect(100, 125, 200, 150)},
      {"mirrored", {0.5f, 0.5f}, 0, -1, 1, Rect(150, 175, 100, 50)},
      {"quarter turn", {0.5f, 0.5f}, 90, 1, 1, Rect(175, 150, 50, 100)},
      {"quarter turn scaled", {0.5f, 0.5f}, 90, 2, 1, Rect(175, 100, 50, 200)},
      {"eighth turn", {0.5f, 0.5f}, 45, 1, 1,
       Rect(200 - 75 / r2, 200 - 75 / r2, 150 / r2, 150 / r2)},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure message, since the checks are shared by all rows.
    SCOPED_TRACE(c.name);
    RefPtr<Node> n(Node::create());
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(c.anchor);
    n->setPosition(200, 200);
    n->setRotation(c.rotation);
    n->setScaleX(c.sx);
    n->setScaleY(c.sy);
    Rect b = n->getBoundingBox();
    // Compared with a tolerance because the rotated corners come from rounded float arithmetic.
    EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3);
  }
}

// The node has no parent, position or size, so the conversion shows the rotation alone. With y
// pointing up, (10, 0) turned clockwise by 90 degrees becomes (0, -10).
TEST_F(NodeTest, PositiveRotationTurnsClockwiseOnScreen) {
  RefPtr<Node> n(Node::create());
  n->setRotation(90);
  Vec2 p = n->convertToWorldSpace(Vec2(10, 0));   // right of the origin ends up below it
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(NodeTest, ConversionsBetweenWorldAndNodeSpace) {
  RefPtr<Node> parent(Node::create());
  parent->setPosition(100, 100);
  parent->setScale(2);
  auto* child = Node::create();
  child->setContentSize(Size(20, 10));
  child->setAnchorPoint(Vec2(0.5f, 0.5f));
  child->setPosition(10, 10);
  parent->addChild(child);

  // The child's corner lies at (10 - 10, 10 - 5) = (0, 5) in the parent, and the parent maps that
  // to (100 + 2 * 0, 100 + 2 * 5) = (100, 110).
  EXPECT_EQ(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 110));   // lower-left corner
  // The AR forms measure from the anchor instead of the corner, so zero maps to the child's
  // position: 100 + 2 * 10 = 120 on both axes.
  EXPECT_EQ(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 120)); // the anchor
  Vec2 local = child->convertToNodeSpace(Vec2(120, 120));
  EXPECT_NEAR(local.x, 10, 1e-4);
  EXPECT_NEAR(local.y, 5, 1e-4);
  Vec2 ar = child->convertToNodeSpaceAR(Vec2(120, 120));
  EXPECT_NEAR(ar.x, 0, 1e-4);
  EXPECT_NEAR(ar.y, 0, 1e-4);
  Rect wb = child->getWorldBoundingBox();
  // The parent's scale applies to the size too: 20 x 10 becomes 40 x 20.
  EXPECT_EQ(wb, Rect(100, 110, 40, 20));

  // A layer is placed by its lower-left corner but scales about its centre.
  RefPtr<Layer> layer(Layer::create());
  // A new layer takes the design resolution that the fixture's SetUp installed.
  EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
  EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
  layer->setScale(0.5f);
  // The centre (384, 512) stays put while the corner moves halfway towards it: 384 - 192 = 192 and
  // 512 - 256 = 256.
  EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(192, 256));
  // Scaled to 0 (a closed popup card): no point of the screen falls inside it.
  layer->setScale(0);
  // A zero scale has no inverse, so the conversion needs a defined result that is not NaN. The
  // list includes the centre, the very point onto which the whole layer collapses.
  for (Vec2 p : {Vec2(0, 0), Vec2(384, 512), Vec2(5, 5)}) {
    Vec2 z = layer->convertToNodeSpace(p);
    EXPECT_FALSE(std::isnan(z.x) || std::isnan(z.y));
    EXPECT_FALSE(Rect(0, 0, 768, 1024).containsPoint(z));
  }
}

TEST_F(NodeTest, ClassNameIsTheDynamicTypeWithoutNamespace) {
  RefPtr<Node> n(Node::create());
  EXPECT_EQ(n->getClassName(), "Node");
  RefPtr<Node> v(new game::StoryView());
  // Drops the reference that came with new, leaving the RefPtr as the sole owner.
  v->release();
  EXPECT_EQ(v->getClassName(), "StoryView");
  Layer* asLayer = dynamic_cast<Layer*>(v.get());
  EXPECT_NE(asLayer, nullptr);
  RefPtr<Scene> s(Scene::create());
  EXPECT_EQ(s->getSceneName(), "Scene");
  s->addChild(v.get());
  s->addChild(Node::create(), -5);
  // The scene is named after its StoryView child, and a plain node placed behind it at z-order -5
  // does not take over the name.
  EXPECT_EQ(s->getSceneName(), "StoryView");
}

TEST_F(NodeTest, TagsUserObjectAndOpacityCascade) {
  RefPtr<Node> root(Node::create());
  auto* a = Node::create();
  root->addChild(a, 0, 111);
  EXPECT_EQ(root->getChildByTag(111), a);
  EXPECT_EQ(root->getChildByTag(5), nullptr);
  a->setUserObject(Integer::create(3));
  // Releases the pool's hold on the Integer, so finding it afterwards shows that the node keeps
  // its own reference. The node a survives the drain because root holds it.
  AutoreleasePool::drain();
  ASSERT_NE(a->getUserObject(), nullptr);
  EXPECT_EQ(static_cast<Integer*>(a->getUserObject())->getValue(), 3);

  root->setOpacity(128);
  a->setOpacity(128);
  // Opacities multiply on a scale of 255: 128 * 128 / 255 is about 64. Once root stops cascading,
  // a shows its own 128.
  EXPECT_EQ(a->getDisplayedOpacity(), 64);
  root->setCascadeOpacityEnabled(false);
  EXPECT_EQ(a->getDisplayedOpacity(), 128);

  root->removeChildByTag(111);
  EXPECT_EQ(root->getChildrenCount(), 0u);
  // Adding a node to two parents or to itself is refused.
  auto* b = Node::create();
  root->addChild(b);
  RefPtr<Node> other(Node::create());
  other->addChild(b);
  EXPECT_EQ(b->getParent(), root.get());
  // Root is already b's parent, so accepting this would close a cycle in the tree.
  b->addChild(root.get());
  EXPECT_EQ(root->getParent(), nullptr);
}

// A subtree built outside the scene stays idle; adding its top node to a running scene enters all
// of it at once, and removing that node exits it, without a frame in either case.
TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
  Scene* s = runScene();
  auto* a = Marked::make(&rec, "a");
  a->addChild(Marked::make(&rec, "a1"));
  EXPECT_FALSE(a->isRunning());
  s->addChild(a);
  EXPECT_TRUE(a->isRunning());
  EXPECT_EQ(rec.joined(), "enter a1,enter a");
  rec.clear();
  a->removeFromParent();
  EXPECT_EQ(rec.joined(), "exit a,exit a1");
  // No frame has run, so the pool still holds the nodes made here; this lets them go.
  AutoreleasePool::drain();
}

TEST_F(NodeTest, AutoreleasedNodesNobodyKeptAreFreedAfterTheFrame) {
  // Static because the member functions of a local class cannot use the enclosing function's
  // automatic variables.
  static int alive = 0;
  struct Counted : Node {
    Counted() { ++alive; }
    ~Counted() override { --alive; }
  };
  runScene();
  (new Counted())->autorelease();
  auto* kept = new Counted();
  kept->autorelease();
  Director::get().getRunningScene()->addChild(kept);
  EXPECT_EQ(alive, 2);
  // The pool is drained within the frame: the node without an owner goes, while the scene's
  // reference saves the other.
  step(1.0f / 60);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(AutoreleasePool::pending(), 0u);
}

TEST_F(NodeTest, VisitCascadesOpacityIntoDraw) {
  runScene();
  auto* layer = LayerColor::create(Color4B(10, 20, 30, 200), 100, 100);
  Director::get().getRunningScene()->addChild(layer);
  NullRenderer r;
  Director::get().setRenderer(&r);
  Director::get().drawScene();
  // Only the colour layer produces a quad; the scene around it draws none.
  EXPECT_EQ(r.quads, 1);
  // The renderer is a local, so the director must let go of it before the test returns.
  Director::get().setRenderer(nullptr);
  Director::get().drawScene();   // no renderer: nothing happens
}

}  // namespace
