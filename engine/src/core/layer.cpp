// Layers: touch and back-key registration tied to the running state, and the colour layer.
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/renderer.h"

namespace eng {

// Ties touch and back-key registration to the time a layer is running. Setters store what is
// wanted; a running layer applies it at once, others when they enter, and leaving the scene undoes
// it. The registered flags record what was handed to the dispatchers, so repeated calls don't
// register twice. The colour layer adds a flat quad of its own size.
Layer* Layer::create() { return createWithInit<Layer>(); }

// Scaling and rotation turn about the centre, while the position still refers to the bottom-left
// corner.
Layer::Layer() {
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
}

Layer::~Layer() {
  // A layer destroyed while still registered must be taken out by pointer here; after onExit both
  // flags are already false.
  if (registeredTouch_) TouchDispatcher::get().removeDelegate(this);
  if (registeredKey_) BackKeyDispatcher::get().remove(this);
}

bool Layer::init() {
  // The size is read once, so a later design size change doesn't resize the layer.
  setContentSize(Director::get().getWinSize());
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
  return true;
}

void Layer::registerTouch() {
  if (registeredTouch_) return;
  registeredTouch_ = true;
  if (touchMode_ == TouchMode::OneByOne)
    TouchDispatcher::get().addTargetedDelegate(this, touchPriority_, swallows_);
  else
    TouchDispatcher::get().addStandardDelegate(this, touchPriority_);
}

void Layer::unregisterTouch() {
  if (!registeredTouch_) return;
  registeredTouch_ = false;
  TouchDispatcher::get().removeDelegate(this);
}

void Layer::setTouchEnabled(bool on) {
  if (touchEnabled_ == on) return;
  touchEnabled_ = on;
  // Outside a running scene only the wish is kept; onEnter acts on it.
  if (!running_) return;
  if (on) registerTouch();
  else unregisterTouch();
}

void Layer::setTouchMode(TouchMode m) {
  if (touchMode_ == m) return;
  touchMode_ = m;
  if (registeredTouch_) {
    // The mode decides which kind of delegate is added, so a change needs a new registration.
    unregisterTouch();
    registerTouch();
  }
}

void Layer::setTouchPriority(int p) {
  if (touchPriority_ == p) return;
  touchPriority_ = p;
  if (registeredTouch_) TouchDispatcher::get().setPriority(this, p);
}

void Layer::setSwallowsTouches(bool s) {
  if (swallows_ == s) return;
  swallows_ = s;
  // Only targeted delegates are registered with the swallow flag; in the other mode the stored
  // value waits for a mode change.
  if (registeredTouch_ && touchMode_ == TouchMode::OneByOne) {
    unregisterTouch();
    registerTouch();
  }
}

void Layer::setKeypadEnabled(bool on) {
  if (keypadEnabled_ == on) return;
  keypadEnabled_ = on;
  if (!running_) return;
  if (on && !registeredKey_) {
    registeredKey_ = true;
    BackKeyDispatcher::get().add(this);
  } else if (!on && registeredKey_) {
    registeredKey_ = false;
    BackKeyDispatcher::get().remove(this);
  }
}

void Layer::onEnter() {
  // Child nodes enter inside this call, so child layers register before their parent.
  Node::onEnter();
  if (touchEnabled_) registerTouch();
  if (keypadEnabled_ && !registeredKey_) {
    registeredKey_ = true;
    BackKeyDispatcher::get().add(this);
  }
}

void Layer::onExit() {
  // touchEnabled_ and keypadEnabled_ stay as they are, so the layer registers again when it next
  // enters.
  unregisterTouch();
  if (registeredKey_) {
    registeredKey_ = false;
    BackKeyDispatcher::get().remove(this);
  }
  Node::onExit();
}

// ---- LayerColor ---------------------------------------------------------------------------------

LayerColor* LayerColor::create(const Color4B& c) {
  Size s = Director::get().getWinSize();
  return create(c, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
  auto* l = new LayerColor();
  if (!l->initWithColor(c, w, h)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
  Layer::init();
  // Must follow Layer::init, which sets the full window size.
  setContentSize(Size(w, h));
  color_ = Color3B(c.r, c.g, c.b);
  // Alpha becomes the node's opacity, so it combines with that of the parents and reaches draw as
  // its opacity argument.
  opacity_ = c.a;
  return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
  float w = contentSize_.width, h = contentSize_.height;
  if (w <= 0 || h <= 0 || opacity == 0) return;
  // Solid colour, straight alpha (no texture, so nothing premultiplies it). Corners in the same
  // order as sprites: bottom-left, bottom-right, top-left, top-right.
  Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(w, 0)),
                     nodeToWorld.apply(Vec2(0, h)), nodeToWorld.apply(Vec2(w, h))};
  // v runs against y: 1 at the bottom corners, 0 at the top.
  float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  Vertex quad[4];
  for (int i = 0; i < 4; ++i)
    quad[i] = Vertex{corners[i].x, corners[i].y, uv[i][0], uv[i][1], color_.r, color_.g, color_.b, opacity};
  renderer.drawQuad(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, quad);
}

}  // namespace eng
