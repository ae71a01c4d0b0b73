// The "Your current design will be lost, Are you sure?" question of the crown designer: done asks
// the parent to start afresh (ResetCrayon(true)), close leaves everything as it is.
//
// The parent (the crayon popup) implements CrayonResetTarget and opens it with
//   auto* p = ConfirmPopup::create(); addChild(p, kZConfirmPopup, kTagMainPopup);
//   p->setScale(0); p->runAction(Sequence{DelayTime(0.2), ScaleTo(0, 1)});
#pragma once

#include "Screens/ScreenCommon.h"

namespace eng { class Label; class MenuItem; }

// What the confirm popup needs of its parent.
class CrayonResetTarget {
 public:
  virtual ~CrayonResetTarget() = default;
  virtual void ResetCrayon(bool reset) = 0;
};

class ConfirmPopup : public ScreenLayer {
 public:
  static constexpr int kDoneTag = 1001;
  static constexpr int kCloseTag = 1002;

  static ConfirmPopup* create() { return createLayer<ConfirmPopup>(); }
  static eng::Scene* scene() { return sceneWith<ConfirmPopup>(); }
  bool init() override;

  void touchesBegan(const eng::TouchList& t) override;
  void touchesMoved(const eng::TouchList& t) override;
  void touchesEnded(const eng::TouchList& t) override;
  void keyBackClicked() override;     // only stops sound effects

  void ActionButton(eng::MenuItem* item);

  eng::MenuItem* getDoneButton() const { return doneButton; }
  eng::MenuItem* getCloseButton() const { return closeButton; }
  eng::Label* getQuestion() const { return question; }

 private:
  eng::MenuItem* doneButton = nullptr;
  eng::MenuItem* closeButton = nullptr;
  eng::Label* question = nullptr;
};
