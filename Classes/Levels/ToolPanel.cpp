/*
 * Builds a column of tool icons and runs the whole drag of one tool: pick-up, following the
 * finger, and the drop or the way home. build must come first, because until it has stored the
 * level every touch is refused. touchBegan gives the tool to the shared hold, touchMoved tests the
 * target on each move and ends the hold on a hit, and touchEnded treats a tool still held as a
 * miss. The rows of data and the live state are two parallel vectors with one index. Positions,
 * tests and hints go through the same slot, offset and drop area helpers, so they agree with each
 * other.
 */
#include "Levels/ToolPanel.h"

#include "App/Globals.h"
#include "Screens/ScreenLayer.h"
#include "Toolkit/HintAnimation.h"
#include "Toolkit/TimelineActions.h"
#include "Toolkit/Toolkit.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"

using namespace eng;

namespace {
// Scales a design point without slotShiftY, so targets and rings stay put when the column of slots
// is shifted; slots and hint starts go through designPoint instead.
Vec2 design(Vec2 p) { return Vec2(POSX * p.x, POSY * p.y); }

// The steps of a slide into place in the panel's style; an empty sound plays nothing.
std::vector<FiniteTimeAction*> SlideSteps(const ToolPanelDef& def, float time, Vec2 to, const std::string& sound) {
  // The steps are run one after another by the caller, so the sound as a second step starts only
  // when the move has ended.
  if (def.slideStyle == ToolSlide::SoundOnArrival) {
    std::vector<FiniteTimeAction*> steps = {EaseBackInOut::create(MoveTo::create(time, to))};
    if (!sound.empty()) steps.push_back(SoundAction::create(sound, def.arrivalSoundTime));
    return steps;
  }
  // Move and sound are spawned together with the same duration, so this style yields a single step
  // even with a sound.
  ActionInterval* move = EaseBackOut::create(MoveTo::create(time, to));
  if (sound.empty()) return {move};
  return {Spawn::create({move, SoundAction::create(sound, time)})};
}

FiniteTimeAction* OneAction(const std::vector<FiniteTimeAction*>& steps) {
  return steps.size() == 1 ? steps.front() : Sequence::create(steps);
}
}  // namespace

// Only the panel picture is silenced; slideSound keeps its default, so the tools are still heard.
// Since strictOrder is off, any tool set Active can be picked, whatever its place in the column.
ToolPanelDef CarriedToolsPanelDef(const std::string& image, Vec2 rest, Vec2 park, int z, uint8_t dimmed) {
  ToolPanelDef d;
  d.panelImage = image;
  d.panelRest = rest;
  d.panelSound = "";
  d.panelSlideTime = d.slideTime = 0.5f;
  d.slideStyle = ToolSlide::SoundOnArrival;
  d.panelZ = z;
  d.z = z + 1;
  d.dimmedOpacity = d.usedOpacity = dimmed;
  d.strictOrder = false;
  d.hideFrameWhileHeld = false;       // the level sets its frame aside in its own pick step
  d.hideIconByScale = true;
  d.carrierPark = park;
  return d;
}

void ToolPanel::build(ScreenLayer* level, const ToolPanelDef& def, std::vector<ToolDef> tools, HintAnimation* ring,
                      ToolPanelCallbacks callbacks) {
  // A second call is ignored, so a built panel keeps its first level, rows and callbacks;
  // setCallbacks can still replace the callbacks.
  if (!level || level_) return;
  level_ = level;
  ring_ = ring;
  def_ = def;
  tools_ = std::move(tools);
  cb_ = std::move(callbacks);
  // live_ gets one entry per row and keeps that size; count() reads tools_ while the checked index
  // is used on live_, so the two must stay equally long.
  live_.assign(tools_.size(), Tool{});
  Node* into = parent();
  auto widthOf = [](bool byButton) { return byButton ? BTN_SCALE_X : POSX; };
  const float scaleX = widthOf(def_.scaleXByButtonScale);

  if (!def_.panelImage.empty()) {
    const Vec2 rest = designPoint(def_.panelRest);
    panel_ = createSprite(into, def_.panelImage, Vec2(def_.panelEnterFromX.value_or(def_.enterFromX), rest.y),
                          def_.panelZ < 0 ? def_.z : def_.panelZ);
    panel_->setScale(scaleX, POSY);
    panel_->runAction(OneAction(SlideSteps(def_, def_.panelSlideTime, rest, def_.panelSound)));
  }

  for (size_t i = 0; i < tools_.size(); ++i) {
    const ToolDef& row = tools_[i];
    const Vec2 rest = slot(int(i));
    Sprite* s = createSprite(into, row.image, row.slideDelay < 0 ? rest : Vec2(def_.enterFromX, rest.y), def_.z);
    s->setTag(def_.firstTag + int(i));
    s->setScale(widthOf(row.scaleXByButtonScale.value_or(def_.scaleXByButtonScale)), POSY);
    // The full scale is saved before a waiting icon may be set to 0 below; otherwise there would
    // be no size to bring it back to.
    live_[i].iconScale = Vec2(s->getScaleX(), s->getScaleY());
    if (row.slideDelay < 0) {
      if (def_.hideIconByScale) s->setScale(0);
      else s->setVisible(false);
    } else {
      std::vector<FiniteTimeAction*> steps = {DelayTime::create(row.slideDelay)};
      for (FiniteTimeAction* a : SlideSteps(def_, def_.slideTime, rest, def_.slideSound)) steps.push_back(a);
      s->runAction(Sequence::create(steps));
    }
    live_[i].sprite = s;
  }
  // Wands after every tool, so each sits on top of its own tool.
  for (size_t i = 0; i < tools_.size(); ++i) {
    if (!tools_[i].wand) continue;
    Sprite* s = live_[i].sprite;
    const Size size = s->getContentSize();
    // The wand is a child of the icon, so its place is the middle of the icon's own content size
    // and it moves along with the icon.
    ParticleSystem* w = AddParticle(s, def_.wandParticle, Vec2(size.width / 2, size.height / 2), false, false, 1);
    w->setPositionType(PositionType::Grouped);
    w->setVisible(false);
    live_[i].wand = w;
  }
  // Tool 0 becomes Active only if firstActive is set; with it off all tools wait until the level
  // calls activate.
  for (size_t i = 0; i < tools_.size(); ++i)
    setState(int(i), i == 0 && def_.firstActive ? ToolState::Active : ToolState::Waiting);
}

// ---- state -------------------------------------------------------------------------------------

void ToolPanel::setState(int i, ToolState state) {
  if (i < 0 || i >= count()) return;
  Tool& t = live_[size_t(i)];
  t.state = state;
  if (!t.sprite) return;
  switch (state) {
    case ToolState::Active: {
      // A row's own opacity wins when it is 0 or more: with -1 the panel's 255 applies by default,
      // while 0 really makes the tool fully transparent.
      const int own = tools_[size_t(i)].activeOpacity;
      t.sprite->setOpacity(own >= 0 ? uint8_t(own) : def_.activeOpacity);
      break;
    }
    case ToolState::Waiting: t.sprite->setOpacity(def_.dimmedOpacity); break;
    case ToolState::Used: {
      const int own = tools_[size_t(i)].usedOpacity;
      t.sprite->setOpacity(own >= 0 ? uint8_t(own) : def_.usedOpacity);
      break;
    }
  }
}

ToolState ToolPanel::state(int i) const {
  return i >= 0 && i < count() ? live_[size_t(i)].state : ToolState::Waiting;
}

bool ToolPanel::canPick(int i) const {
  if (i < 0 || i >= count()) return false;
  const Tool& t = live_[size_t(i)];
  // Scale 0 counts as hidden, because icons waiting by scale stay visible to isVisible. A running
  // action, such as the slide in or the wait for a returning carrier, also blocks the pick unless
  // takenWhileBusy is set.
  if (!t.sprite || t.state != ToolState::Active || !t.sprite->isVisible() || t.sprite->getScaleX() == 0 ||
      t.sprite->getScaleY() == 0 || (!def_.takenWhileBusy && t.sprite->getNumberOfRunningActions() > 0))
    return false;
  // Every lower index must be Used: tool 2 can be picked only once tools 0 and 1 are, even if it
  // is already Active.
  if (def_.strictOrder)
    for (int k = 0; k < i; ++k)
      if (live_[size_t(k)].state != ToolState::Used) return false;
  return !cb_.canPick || cb_.canPick(i);
}

void ToolPanel::setDropNode(int i, Node* node) {
  if (i >= 0 && i < count()) live_[size_t(i)].dropNode = node;
}

void ToolPanel::setTap(int i, bool tap, int activeOpacity) {
  if (i < 0 || i >= count()) return;
  tools_[size_t(i)].tap = tap;
  tools_[size_t(i)].activeOpacity = activeOpacity;
  // Setting the same state again applies the new activeOpacity at once; a waiting or used tool
  // gets it when it is next activated.
  if (state(i) == ToolState::Active) setState(i, ToolState::Active);
}

void ToolPanel::setHeldNode(int i, Node* node, Node* second) {
  if (i < 0 || i >= count()) return;
  live_[size_t(i)].held = node;
  // The second part is kept only together with a first one, so passing a null node clears both and
  // the icon itself is dragged again.
  live_[size_t(i)].heldSecond = node ? second : nullptr;
}

void ToolPanel::hideWand(int i) {
  if (ParticleSystem* w = wand(i)) w->setVisible(false);
}

void ToolPanel::stopWand(int i) {
  if (ParticleSystem* w = wand(i)) {
    w->stopSystem();
    w->setVisible(false);
  }
}

// ---- touches -------------------------------------------------------------------------------------

int ToolPanel::touchBegan(const Vec2& point, int finger) {
  if (!level_ || isHolding()) return -1;
  Node* into = parent();
  // Icon boxes are in the space of the node the tools were built into, so the level's point is
  // converted when that is another node.
  const Vec2 inPanel = into == level_ ? point : into->convertToNodeSpace(level_->convertToWorldSpace(point));
  for (int i = 0; i < count(); ++i) {
    Sprite* icon = live_[size_t(i)].sprite;
    // Tools are tried in index order, and one that cannot be picked is passed over, so an
    // overlapping later tool still gets its chance.
    if (!icon || !icon->getBoundingBox().containsPoint(inPanel) || !canPick(i)) continue;
    const ToolDef& row = tools_[size_t(i)];
    // A tap tool returns before the hold begins: isHolding stays false, so later moves and the
    // lift are ignored here and another touch can pick at once.
    if (row.tap) {
      if (cb_.picked) cb_.picked(i);
      return i;
    }
    if (def_.hideFrameWhileHeld && cb_.showFrame) cb_.showFrame(false);
    level_->HideHint();
    DragHoldOptions o;
    o.reservedMark = false;
    o.fadeBack = false;
    o.stopActions = true;
    o.returnTime = def_.returnTime;
    Node* s = heldNode(i);
    if (s != icon) {
      // The tool's own picture takes the finger; the icon waits on its slot.
      Tool& t = live_[size_t(i)];
      if (def_.hideIconByScale) {
        // canPick has refused icons at scale 0, so the scale saved here is a real size for
        // returnHome and putBack to restore.
        t.iconScale = Vec2(icon->getScaleX(), icon->getScaleY());
        icon->setScale(0);
      } else {
        icon->setVisible(false);
      }
      for (Node* part : {s, t.heldSecond}) {
        if (!part) continue;
        part->stopAllActions();
        // The carrier is brought under the finger before it is shown, so it does not appear for a
        // moment at its old place.
        follow(part, point, offset(i));
        part->setVisible(true);
      }
      o.raise = false;
    }
    hold_.pick(s, i, def_.heldZ, o);
    finger_ = finger;
    if (def_.tapSoundOnPick) level_->TapSound();
    if (row.pickTurn != 0) s->runAction(RotateBy::create(row.pickTurnTime, row.pickTurn));
    if (ParticleSystem* w = live_[size_t(i)].wand) {
      if (row.wandRestart) w->resetSystem();
      w->setVisible(true);
    }
    if (row.pickRotation) s->setRotation(*row.pickRotation);
    s->setAnchorPoint(row.pickAnchor);
    // Saved before pickScale changes it. pickScale replaces the scale rather than multiplying it:
    // with 1.2 the tool gets (1.2 * POSX, 1.2 * POSY) whatever it had before.
    live_[size_t(i)].restScale = Vec2(s->getScaleX(), s->getScaleY());
    if (row.pickScale > 0) s->setScale(row.pickScale * POSX, row.pickScale * POSY);
    // A carrier may be a plain Node with no texture, hence the checked cast; such a carrier keeps
    // its look.
    if (!row.heldImage.empty())
      if (auto* held = dynamic_cast<Sprite*>(s)) held->setTexture(row.heldImage);
    if (!row.loopSound.empty()) loopId_ = AudioEngine::get().playEffect(row.loopSound, true);
    if (ring_ && row.ring) ring_->RoundHint(design(*row.ring), 0);
    // Called last, so the level finds the tool already held, placed and dressed and may change any
    // of it.
    if (cb_.picked) cb_.picked(i);
    return i;
  }
  return -1;
}

// The banner part is added in layer points: a fingerOffset of (0, 40) with 1 banner of height 50
// holds the tool 90 above the finger.
Vec2 ToolPanel::offset(int i) const {
  const ToolDef& row = tools_[size_t(i)];
  return row.fingerOffset + Vec2(0, row.fingerOffsetBanners * float(I5_Height));
}

Vec2 ToolPanel::testPoint(int i, const Vec2& point) const {
  if (i < 0 || i >= count()) return point;
  return tools_[size_t(i)].drop.point == DropPoint::Finger ? point : point + offset(i);
}

eng::Rect ToolPanel::dropArea(int i) const {
  if (i < 0 || i >= count()) return Rect();
  const ToolDrop& d = tools_[size_t(i)].drop;
  switch (d.shape) {
    case DropShape::Rect: {
      // With POSX and POSY both 2, a rectangle at (100, 200) sized 50 x 60 becomes (200, 400)
      // sized 100 x 120, or stays 50 x 60 with sizeInLayerPoints.
      const Vec2 o = design(d.rect.origin);
      const Size s = d.sizeInLayerPoints ? d.rect.size : Size(POSX * d.rect.size.width, POSY * d.rect.size.height);
      return Rect(o.x, o.y, s.width, s.height);
    }
    case DropShape::Node: {
      const Node* n = live_[size_t(i)].dropNode;
      // The box is read afresh on each call, so a moving target is followed. It is compared with
      // level points without conversion, so the node's parent must share the level's space.
      return n ? n->getBoundingBox() : Rect();
    }
    case DropShape::None: return Rect();
  }
  return Rect();
}

Vec2 ToolPanel::fingerDropPoint(int i, Vec2 otherwise) const {
  const Rect area = dropArea(i);
  if (area.size.width <= 0 || area.size.height <= 0) return otherwise;
  // Undoes testPoint: testing the zero point yields just the offset, or zero for
  // DropPoint::Finger. An area centred on (250, 460) with offset (0, 90) gives the finger (250,
  // 370).
  return Vec2(area.midX(), area.midY()) - (testPoint(i, Vec2()) - Vec2());
}

bool ToolPanel::hits(int i, const Vec2& point) const {
  if (i < 0 || i >= count()) return false;
  // Asked before the shape is looked at, so the level can accept a drop even for a tool with
  // DropShape::None.
  if (cb_.alsoHits && cb_.alsoHits(i, testPoint(i, point))) return true;
  if (tools_[size_t(i)].drop.shape == DropShape::None) return false;
  if (tools_[size_t(i)].drop.shape == DropShape::Node && !live_[size_t(i)].dropNode) return false;
  return dropArea(i).containsPoint(testPoint(i, point));
}

bool ToolPanel::touchMoved(const Vec2& point, int finger) {
  // Only the finger that picked the tool moves it; others are ignored until the hold ends.
  if (!isHolding() || finger != finger_) return false;
  const int i = hold_.id();
  follow(hold_.node(), point, offset(i));
  follow(live_[size_t(i)].heldSecond, point, offset(i));
  if (!hits(i, point)) {
    if (cb_.moved) cb_.moved(i);
    return false;
  }
  if (ring_) ring_->HideRoundHint();
  // The hold is ended before dropped is called, so the callback already sees no held tool and may
  // call goHome or allow a new pick. The index was read earlier because the hold no longer has to
  // know it. The wand and the frame are not touched on this path.
  hold_.drop();
  finger_ = -1;
  if (loopId_) AudioEngine::get().stopEffect(loopId_);
  loopId_ = 0;
  if (cb_.dropped) cb_.dropped(i);
  return true;
}

bool ToolPanel::touchEnded(const Vec2& point, int finger) {
  (void)point;
  if (!isHolding() || finger != finger_) return false;
  const int i = hold_.id();
  if (ring_) ring_->HideRoundHint();
  // Goes through all the tools, so a wand left showing by an earlier drop is put out too. Those
  // that restart at pick-up are also stopped; the others keep running unseen.
  for (int k = 0; k < count(); ++k) {
    if (tools_[size_t(k)].wandRestart) stopWand(k);
    else hideWand(k);
  }
  returnHome(i);
  if (def_.hideFrameWhileHeld && cb_.showFrame) cb_.showFrame(true);
  missedHint(i);
  if (cb_.missed) cb_.missed(i);
  return true;
}

// Leaves the tool where it is, with its look, state and wand unchanged, and calls nothing back.
// Does nothing when no tool is held.
void ToolPanel::release() {
  if (!isHolding()) return;
  if (ring_) ring_->HideRoundHint();
  hold_.drop();
  finger_ = -1;
  if (loopId_) AudioEngine::get().stopEffect(loopId_);
  loopId_ = 0;
}

// The held tool goes home: its own carrier glides onto the icon and hides, or the icon itself
// moves back with its resting look.
void ToolPanel::returnHome(int i) {
  if (heldIndex() == i) {
    finger_ = -1;
    if (loopId_) AudioEngine::get().stopEffect(loopId_);
    loopId_ = 0;
  }
  Tool& t = live_[size_t(i)];
  // This branch also serves a tool that was already dropped, since the way home is worked out from
  // the icon and not from the hold.
  if (t.held && t.sprite) {
    if (heldIndex() == i) hold_.drop();
    for (Node* part : {t.held, t.heldSecond}) {
      if (!part) continue;
      // The move runs in the carrier's own parent, so the icon's position is converted when the
      // two have different parents.
      const Vec2 icon = part->getParent() == t.sprite->getParent() ? t.sprite->getPosition()
                                                                   : DragPositionIn(part->getParent(), t.sprite);
      FiniteTimeAction* away = def_.carrierPark ? static_cast<FiniteTimeAction*>(Place::create(*def_.carrierPark))
                                                : Hide::create();
      part->stopAllActions();
      part->runAction(Sequence::create({MoveTo::create(def_.returnTime, icon), away}));
    }
    if (def_.hideIconByScale) {
      // The icon comes back only after the carrier's flight of returnTime, so the two are not seen
      // side by side; until then its scale of 0 keeps canPick from taking it.
      t.sprite->runAction(Sequence::create(
          {DelayTime::create(def_.returnTime), ScaleTo::create(0, t.iconScale.x, t.iconScale.y)}));
    } else {
      t.sprite->stopAllActions();
      t.sprite->runAction(Sequence::create({DelayTime::create(def_.returnTime), Show::create()}));
    }
    return;
  }
  // Without a carrier the way back is known only to the hold, so an icon already let go stays
  // where it is.
  if (heldIndex() != i) return;
  Node* s = hold_.node();
  hold_.returnHome(def_.restZ);
  const ToolDef& row = tools_[size_t(i)];
  s->setAnchorPoint(Vec2(0.5f, 0.5f));
  s->setRotation(0);
  if (row.pickScale > 0) s->setScale(t.restScale.x, t.restScale.y);
  // The cast relies on the held node being the icon, so a carrier must not be taken away through
  // setHeldNode while its tool is held.
  if (!row.heldImage.empty()) static_cast<Sprite*>(s)->setTexture(row.image);
}

void ToolPanel::goHome(int i, bool used) {
  if (i < 0 || i >= count()) return;
  // Must come before returnHome, which ends the hold and so makes heldIndex give -1.
  if (ring_ && heldIndex() == i) ring_->HideRoundHint();
  returnHome(i);
  if (used) markUsed(i);
}

void ToolPanel::putBack(int i) {
  if (i < 0 || i >= count()) return;
  if (heldIndex() == i) release();
  Sprite* s = live_[size_t(i)].sprite;
  if (!s) return;
  const ToolDef& row = tools_[size_t(i)];
  Tool& t = live_[size_t(i)];
  if (t.held) {
    for (Node* part : {t.held, t.heldSecond}) {
      if (!part) continue;
      part->stopAllActions();
      if (def_.carrierPark) part->setPosition(*def_.carrierPark);
      else part->setVisible(false);
    }
    // Restores the size directly, because the delayed step that would have done so is cancelled by
    // stopAllActions below. A scale other than 0 means the icon is already out and is left alone.
    if (def_.hideIconByScale && s->getScaleX() == 0) s->setScale(t.iconScale.x, t.iconScale.y);
    s->setVisible(true);
  }
  s->stopAllActions();
  if (!row.heldImage.empty()) s->setTexture(row.image);
  s->setAnchorPoint(Vec2(0.5f, 0.5f));
  s->setRotation(0);
  if (row.pickScale > 0) s->setScale(live_[size_t(i)].restScale.x, live_[size_t(i)].restScale.y);
  s->setPosition(slot(i));
  s->setZOrder(def_.restZ);
}

void ToolPanel::missedHint(int i) {
  const ToolDef& row = tools_[size_t(i)];
  if (!row.missHint || !level_) return;
  // The start is shifted with the slots, the target is not. With handFromToolToDrop the row's
  // target serves only when the drop area is empty.
  const Vec2 from = designPoint(row.missHint->from), to = design(row.missHint->to);
  if (def_.handFromToolToDrop)
    level_->ShowHintWithFinger(def_.missHintDelay, slot(i), fingerDropPoint(i, to));
  else
    level_->ShowHint(def_.missHintDelay, from, to);
}

// ---- read access -------------------------------------------------------------------------------

Sprite* ToolPanel::tool(int i) const { return i >= 0 && i < count() ? live_[size_t(i)].sprite : nullptr; }
// Falls back to the icon when there is no carrier; touchBegan compares the result with the icon to
// tell the two cases apart.
Node* ToolPanel::heldNode(int i) const {
  if (i < 0 || i >= count()) return nullptr;
  return live_[size_t(i)].held ? live_[size_t(i)].held : live_[size_t(i)].sprite;
}
Node* ToolPanel::parent() const { return def_.parent ? def_.parent : level_; }

// Points are the level's; a node elsewhere (the panel's own node) is placed through the world.
void ToolPanel::follow(Node* node, const Vec2& point, const Vec2& off) const {
  if (!node) return;
  if (node->getParent() == level_) node->setPosition(point + off);
  else DragFollow(node, level_, point, off);
}
// Null for a bad index or a tool without a wand, which makes hideWand and stopWand harmless for
// these.
ParticleSystem* ToolPanel::wand(int i) const { return i >= 0 && i < count() ? live_[size_t(i)].wand : nullptr; }

// The shift is taken off after scaling, so it is in layer points: y 100 with POSY 2 and slotShiftY
// 20 gives 180, not 160.
Vec2 ToolPanel::designPoint(Vec2 p) const { return Vec2(POSX * p.x, POSY * p.y - def_.slotShiftY); }

Vec2 ToolPanel::slot(int i) const {
  if (i < 0 || i >= count()) return Vec2();
  return designPoint(tools_[size_t(i)].slot);
}
