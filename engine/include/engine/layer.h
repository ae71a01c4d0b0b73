// Layers: nodes that receive touches (all-at-once or one-by-one) and the back key, and the
// colour layer.
#pragma once

#include "engine/node.h"
#include "engine/touch.h"

namespace eng {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TouchDelegate, public BackKeyDelegate {
 public:
  static Layer* create();
  Layer();
  ~Layer() override;      // unregisters from both dispatchers
  // Full design-size content, anchor (0.5, 0.5) ignored for placement (so the layer's position
  // is its lower-left corner) but used as the pivot of scale and rotation.
  bool init() override;

  // Registration is live only while the layer runs; these flags survive exit / re-enter.
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchMode(TouchMode m);
  TouchMode getTouchMode() const { return touchMode_; }
  void setTouchPriority(int p);
  int getTouchPriority() const { return touchPriority_; }
  void setSwallowsTouches(bool s);        // one-by-one mode only
  void setKeypadEnabled(bool on);         // the back key
  bool isKeypadEnabled() const { return keypadEnabled_; }

  void onEnter() override;
  void onExit() override;
  Node* touchOrderNode() override { return this; }

 protected:
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
  bool swallows_ = true;
  int touchPriority_ = 0;
  TouchMode touchMode_ = TouchMode::AllAtOnce;
  bool registeredTouch_ = false, registeredKey_ = false;
  void registerTouch();
  void unregisterTouch();
};

// A layer filled with one colour (content size defaults to the design size).
class LayerColor : public Layer {
 public:
  static LayerColor* create(const Color4B& c);
  static LayerColor* create(const Color4B& c, float w, float h);
  bool initWithColor(const Color4B& c, float w, float h);
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;
};

}  // namespace eng
