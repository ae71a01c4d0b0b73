// The touch point of the game's small layers.
#include "Toolkit/TouchPointLayer.h"

#include "engine/director.h"

// Only the first touch counts: its view point is turned into GL coordinates, then into this
// layer's space. An empty list or null first touch keeps the previous point.
void TouchPointLayer::recordTouch(const eng::TouchList& touches) {
  if (touches.empty() || !touches.front()) return;
  touchLocation_ = convertToNodeSpace(eng::Director::get().convertToGL(touches.front()->getLocationInView()));
}

void TouchPointLayer::touchesBegan(const eng::TouchList& touches) { recordTouch(touches); }
void TouchPointLayer::touchesMoved(const eng::TouchList& touches) { recordTouch(touches); }
void TouchPointLayer::touchesEnded(const eng::TouchList& touches) { recordTouch(touches); }
