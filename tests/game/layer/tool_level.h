// A small test level on the level layer: three tools on a panel, each with its own drop rule,
// and a record of what the panel called back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Levels/LevelScene.h"
#include "engine/touch.h"

class ToolTestLevel : public LevelScene {
 public:
  static ToolTestLevel* create() { return createLayer<ToolTestLevel>(); }
  static eng::Scene* scene() { return sceneWith<ToolTestLevel>(); }

  // Tool 0 drops where it is drawn (100 points above the finger), tool 1 where the finger is,
  // tool 2 on a node.
  static ToolPanelDef PanelDef() {
    ToolPanelDef d;
    d.panelImage = "Phase4_Main_Panel.png";
    d.panelRest = eng::Vec2(70, 500);
    return d;
  }
  static std::vector<ToolDef> Tools() {
    std::vector<ToolDef> t(3);
    t[0].image = "Phase_6_Main_Panel_Tool_1.png";
    t[0].slot = {70, 800};
    t[0].slideDelay = 0.2f;
    t[0].fingerOffset = {0, 100};
    t[0].drop = {DropShape::Rect, eng::Rect(400, 400, 100, 100), false, DropPoint::Tool};
    t[0].ring = eng::Vec2(450, 450);
    t[0].missHint = ToolHint{{120, 740}, {450, 450}};
    t[1].image = "Phase_6_Main_Panel_Tool_2.png";
    t[1].slot = {70, 600};
    t[1].slideDelay = 0.4f;
    t[1].fingerOffset = {0, 100};
    t[1].drop = {DropShape::Rect, eng::Rect(400, 400, 100, 100), false, DropPoint::Finger};
    t[1].wand = true;
    t[1].missHint = ToolHint{{120, 540}, {450, 450}};
    t[2].image = "Phase_6_Main_Panel_Tool_3.png";
    t[2].slot = {70, 400};
    t[2].slideDelay = 0.6f;
    t[2].drop.shape = DropShape::Node;
    t[2].loopSound = "Magic bag.mp3";
    return t;
  }

  bool init() override {
    if (!LevelScene::init()) return false;
    LevelFrameOptions o;
    o.hintAnimation = true;
    o.storyView = false;
    buildFrame(6, o);
    buildBoard();
    ToolPanelCallbacks cb;
    cb.picked = [this](int i) { calls.push_back("picked " + std::to_string(i)); };
    cb.dropped = [this](int i) { calls.push_back("dropped " + std::to_string(i)); };
    cb.missed = [this](int i) { calls.push_back("missed " + std::to_string(i)); };
    ToolPanelDef d = def;
    if (columnAt) {
      // The tools in a node of their own, away from the level's origin.
      column = eng::Node::create();
      column->setPosition(*columnAt);
      addChild(column, 10);
      d.parent = column;
    }
    buildToolPanel(d, rows, cb);
    if (carried) {
      // Tool 0 carried by a picture of its own on the level, in two parts.
      carrier = eng::Sprite::create("Phase_6_Main_Panel_Tool_2.png");
      carrier->setPosition(-1000, 0);
      addChild(carrier, 11);
      carrierTop = eng::Sprite::create("Phase_6_Main_Panel_Tool_3.png");
      carrierTop->setPosition(-1000, 0);
      addChild(carrierTop, 12);
      toolPanel.setHeldNode(0, carrier, carrierTop);
    }
    target = eng::Sprite::create();
    target->setContentSize(eng::Size(80, 80));
    target->setPosition(600, 200);
    addChild(target);
    toolPanel.setDropNode(2, target);
    return true;
  }

  void touchesBegan(const eng::TouchList& t) override {
    for (eng::Touch* touch : t) toolPanel.touchBegan(touchInNode(touch, this), touch->getID());
  }
  void touchesMoved(const eng::TouchList& t) override {
    for (eng::Touch* touch : t) toolPanel.touchMoved(touchInNode(touch, this), touch->getID());
  }
  void touchesEnded(const eng::TouchList& t) override {
    for (eng::Touch* touch : t) toolPanel.touchEnded(touchInNode(touch, this), touch->getID());
  }

  static inline ToolPanelDef def = PanelDef();
  static inline std::vector<ToolDef> rows = Tools();
  static inline std::optional<eng::Vec2> columnAt;   // set: the tools are built into a column there
  static inline bool carried = false;                // tool 0 is carried by `carrier`
  std::vector<std::string> calls;
  eng::Sprite* target = nullptr;
  eng::Node* column = nullptr;
  eng::Sprite* carrier = nullptr;
  eng::Sprite* carrierTop = nullptr;
};
