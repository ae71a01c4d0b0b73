// The tool panel of a level: a column of tools that slide in, look dimmed, active or used, are
// picked up in turn, follow the finger and are dropped on their target (the level is called
// back) or go home with the hand showing the way; a tool may instead be tapped, or carried by a
// picture of its own while its icon waits on its slot. One row of data per tool.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Levels/DragHelper.h"
#include "engine/base.h"

namespace eng {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace eng
class ScreenLayer;
class HintAnimation;

// Where a drop counts.
enum class DropShape {
  None,       // never by itself (the level decides, e.g. a tool used by rubbing)
  Rect,       // a design rectangle
  Node,       // the bounding box of a node the level hands over (setDropNode)
};
// Which point is tested against the drop area.
enum class DropPoint {
  Tool,       // where the tool is drawn (finger + offset)
  Finger,     // the finger itself
};

struct ToolDrop {
  DropShape shape = DropShape::None;
  eng::Rect rect;                      // design rectangle (origin and size scaled by POSX, POSY)
  bool sizeInLayerPoints = false;      // the rectangle's size is not scaled
  DropPoint point = DropPoint::Tool;
};

// The hand after a missed drop, from the tool's slot area to its target.
struct ToolHint {
  eng::Vec2 from;                      // design point, shifted like the slots (slotShiftY)
  eng::Vec2 to;                        // design point
};

// One tool of the panel.
struct ToolDef {
  std::string image;
  eng::Vec2 slot;                      // design point of its rest place
  float slideDelay = 0;                // seconds after the panel is built; < 0: waits hidden on its slot
  // pick-up
  eng::Vec2 pickAnchor{0.5f, 0.5f};
  std::optional<float> pickRotation;   // set at pick-up
  float pickTurn = 0;                  // turned by this many degrees at pick-up ...
  float pickTurnTime = 0.3f;           // ... in this time
  float pickScale = 0;                 // times (POSX, POSY) while held; 0: unchanged
  // following the finger
  eng::Vec2 fingerOffset;              // layer points added to the finger
  float fingerOffsetBanners = 0;       // this many banner heights (I5_Height) added to the offset's y
  ToolDrop drop;
  std::optional<eng::Vec2> ring;       // design point of the target ring while held
  std::optional<ToolHint> missHint;    // the hand after a miss
  bool wand = false;                   // carries the panel's wand particle, shown while held
  bool wandRestart = false;            // the wand's particles start afresh at each pick-up
  std::string loopSound;               // looped while held; empty: none
  std::string heldImage;               // the picture while held (the icon turns into the tool); empty: unchanged
  int usedOpacity = -1;                // the used look; < 0: the panel's
  int activeOpacity = -1;              // the active look; < 0: the panel's
  std::optional<bool> scaleXByButtonScale;   // this tool's width; empty: the panel's
  bool tap = false;                    // taken by a tap: the level is called back (picked) and
                                       // nothing follows the finger; sounds and frame are the level's
};

// How the panel picture and the tools come in.
enum class ToolSlide {
  SoundWithSlide,    // eased out past their place and back, their sound along the slide
  SoundOnArrival,    // eased in and out, their sound once they are in place
};

// The panel as a whole.
struct ToolPanelDef {
  std::string panelImage;              // empty: no panel picture
  eng::Vec2 panelRest;                 // design point of the panel picture
  std::string panelSound = "Panel Entry.mp3";
  float panelSlideTime = 1.0f;
  float slotShiftY = 0;                // layer points taken off every slot and hint start
  float enterFromX = -300;             // tools and panel slide in from this x
  std::optional<float> panelEnterFromX;   // the panel picture from this x instead
  float slideTime = 0.7f;
  std::string slideSound = "Tool entry.mp3";
  ToolSlide slideStyle = ToolSlide::SoundWithSlide;   // the panel picture's sound: none when empty
  float arrivalSoundTime = 0.16f;      // SoundOnArrival: how long the tool's sound lasts
  bool scaleXByButtonScale = true;     // panel and tools scaled by (BTN_SCALE_X, POSY), else (POSX, POSY)
  int z = 10;                          // panel and tools at rest
  int panelZ = -1;                     // the panel picture's; < 0: z
  int heldZ = 12;                      // a tool while held
  int restZ = 12;                      // a tool after it went home
  uint8_t activeOpacity = 255;
  uint8_t dimmedOpacity = 100;
  uint8_t usedOpacity = 100;
  bool strictOrder = true;             // a tool is picked only after every earlier tool was used
  bool takenWhileBusy = false;         // a tool can be taken while its own actions run (sliding)
  float returnTime = 0.5f;             // a missed tool goes home in this time
  float missHintDelay = 1.0f;          // and the hand starts after this
  std::string wandParticle = "magicWand.plist";
  int firstTag = 1000;                 // tool i carries tag firstTag + i
  bool hideFrameWhileHeld = true;      // settings panel and board step aside while a tool is held
  bool tapSoundOnPick = true;
  bool firstActive = true;             // tool 0 starts active, the others waiting
  bool handFromToolToDrop = false;     // the hand after a miss runs from the tool on its slot to
                                       // where the finger drops it (the middle of its drop area),
                                       // not between its row's hint points
  eng::Node* parent = nullptr;         // the panel picture and the tools are built into this node
                                       // (e.g. a column that slides away); null: the level. Touch
                                       // points stay in the level's space.
  // Tools carried by nodes of their own (setHeldNode):
  bool hideIconByScale = false;        // the icon waits at scale 0 (not hidden), and so does a
                                       // tool waiting on its slot (slideDelay < 0)
  std::optional<eng::Vec2> carrierPark;   // a carrier back home is parked here (still shown), not hidden
};

// A side panel of tools carried by pictures of their own: the panel picture (at z) comes in
// silently and the tools (at z + 1) each with its sound once in place, both eased in and out in
// 0.5 s; an icon waits at scale 0 while its picture is out, a picture back home is parked at
// `park`; waiting and used tools look alike, and the level lights them in its own order.
ToolPanelDef CarriedToolsPanelDef(const std::string& image, eng::Vec2 rest, eng::Vec2 park, int z, uint8_t dimmed);

enum class ToolState { Waiting, Active, Used };

// Called back by the panel; each may be empty.
struct ToolPanelCallbacks {
  std::function<void(int)> picked;     // a tool was taken up (after the panel's own pick-up)
  std::function<void(int)> moved;      // the held tool followed the finger and did not hit
  std::function<void(int)> dropped;    // the held tool hit its target; it stays where it is
  std::function<void(int)> missed;     // the held tool was let go elsewhere and goes home
  std::function<bool(int)> canPick;    // an extra condition of the level; empty: always
  std::function<void(bool)> showFrame; // settings panel and board shown (true) / aside (false)
  // Another place where tool i counts as on its target, for the point it tests (layer space);
  // empty: only its drop area.
  std::function<bool(int, const eng::Vec2&)> alsoHits;
};

class ToolPanel {
 public:
  // Builds the panel picture and the tools as children of the level, or of def.parent (not owned
  // here: they die with it). Tools start Waiting, dimmed. `ring` may be null (no target ring).
  void build(ScreenLayer* level, const ToolPanelDef& def, std::vector<ToolDef> tools, HintAnimation* ring,
             ToolPanelCallbacks callbacks = {});
  bool isBuilt() const { return level_ != nullptr; }
  int count() const { return int(tools_.size()); }

  // ---- state ---------------------------------------------------------------------------------
  void setState(int i, ToolState state);       // also sets the tool's look (opacity)
  ToolState state(int i) const;
  void activate(int i) { setState(i, ToolState::Active); }
  void dim(int i) { setState(i, ToolState::Waiting); }
  void markUsed(int i) { setState(i, ToolState::Used); }
  // Whether the tool can be taken up now: active, shown, at rest, allowed by the order and the level.
  bool canPick(int i) const;
  void setDropNode(int i, eng::Node* node);
  // Tool i is taken by a tap from now on (or dragged again), with this active look (< 0: the
  // panel's); an active tool takes the look at once.
  void setTap(int i, bool tap, int activeOpacity = -1);
  // Tool i is carried by this node of the level's (a picture of the tool itself) instead of its
  // icon: at pick-up the icon hides and the node takes the finger with the row's anchor; going
  // home it glides onto the icon in the return time and hides, and the icon shows again.
  // `second` is a second part of the tool (e.g. the top of a net, drawn above what it carries)
  // that goes everywhere with it.
  void setHeldNode(int i, eng::Node* node, eng::Node* second = nullptr);
  void setCallbacks(ToolPanelCallbacks callbacks) { cb_ = std::move(callbacks); }
  void hideWand(int i);                        // hidden, its particles left running
  void stopWand(int i);                        // stopped and hidden

  // ---- touches (points in the level's node space; finger ids as the engine gives them) ------
  // Picks the first tool under the point that can be picked (a tap tool only calls `picked`);
  // returns its index or -1. A second finger never picks while one tool is held.
  int touchBegan(const eng::Vec2& point, int finger = 0);
  // The held tool follows; returns true when this move dropped it on its target.
  bool touchMoved(const eng::Vec2& point, int finger = 0);
  // Lets go: a held tool that did not hit goes home and the hand shows the way; returns true
  // when a tool was missed.
  bool touchEnded(const eng::Vec2& point, int finger = 0);
  // Lets go of the held tool without a drop test (the level took it away); no hand.
  void release();
  // Lets go of tool i if it is held and puts it at once on its slot with its resting look
  // (picture, anchor, rotation, scale); no hand.
  void putBack(int i);
  // Lets go of tool i if it is held (no drop test, no hand) and sends it home as after a miss;
  // `used`: it takes the used look. Also for a tool already let go (its carrier glides home again).
  void goHome(int i, bool used = false);

  bool isHolding() const { return hold_.isHolding(); }
  int heldIndex() const { return isHolding() ? hold_.id() : -1; }
  int heldFinger() const { return isHolding() ? finger_ : -1; }
  const eng::Vec2& heldHome() const { return hold_.home(); }

  // ---- read access ---------------------------------------------------------------------------
  eng::Sprite* tool(int i) const;              // the icon on the panel
  eng::Node* heldNode(int i) const;            // what follows the finger: the held node, or the icon
  eng::Sprite* panel() const { return panel_; }
  eng::ParticleSystem* wand(int i) const;
  eng::Vec2 slot(int i) const;                 // layer point of the rest place
  eng::Vec2 designPoint(eng::Vec2 p) const;    // a design point, shifted like the slots
  const ToolDef& def(int i) const { return tools_[size_t(i)]; }
  const ToolPanelDef& panelDef() const { return def_; }
  // The point the held tool tests for its drop, for a finger at `point`.
  eng::Vec2 testPoint(int i, const eng::Vec2& point) const;
  bool hits(int i, const eng::Vec2& point) const;   // would a finger at `point` drop tool i
  // Where tool i's test point must be for a drop, in the level's node space; empty when the
  // level decides (DropShape::None, or no node handed over yet).
  eng::Rect dropArea(int i) const;
  // Where a finger lets tool i go so that it drops: the middle of its drop area, less the offset
  // the tool is held at when its drawn point is tested (layer points); `otherwise` when the area
  // is empty (the level decides, or its node is not there yet).
  eng::Vec2 fingerDropPoint(int i, eng::Vec2 otherwise) const;

 private:
  struct Tool {
    eng::Sprite* sprite = nullptr;
    eng::ParticleSystem* wand = nullptr;
    eng::Node* dropNode = nullptr;
    eng::Node* held = nullptr;
    eng::Node* heldSecond = nullptr;
    ToolState state = ToolState::Waiting;
    eng::Vec2 restScale{1, 1};
    eng::Vec2 iconScale{1, 1};         // the icon's own while its carrier is out
  };
  eng::Vec2 offset(int i) const;
  void follow(eng::Node* node, const eng::Vec2& point, const eng::Vec2& offset) const;
  eng::Node* parent() const;
  void returnHome(int i);
  void missedHint(int i);

  ScreenLayer* level_ = nullptr;
  HintAnimation* ring_ = nullptr;
  ToolPanelDef def_;
  std::vector<ToolDef> tools_;
  std::vector<Tool> live_;
  ToolPanelCallbacks cb_;
  eng::Sprite* panel_ = nullptr;
  DragHold hold_;
  int finger_ = -1;
  unsigned loopId_ = 0;
};
