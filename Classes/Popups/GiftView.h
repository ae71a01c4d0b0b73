// The gift box designer that levels 4 and 9 open: four categories (box, bow, pattern, stickers) of
// six options on two pages of three, every choice flying onto the box with a sparkle, a sound and
// a random praise; stickers dragged, turned and resized with the fingers and removed; Done cuts the
// design out in the box's shape, keeps it in imgMask and hands it to the level.
#pragma once

#include <array>
#include <vector>

#include "Screens/ScreenCommon.h"
#include "engine/base.h"

namespace eng {
class Menu;
class MenuItem;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace eng

// What the designer's parent level answers to. The view looks its parent up as one of these (and
// as a ScreenLayer for its touch); a parent that is not one gets a log line instead of a call.
class GiftViewParent {
 public:
  virtual ~GiftViewParent() = default;
  // Level 4: the gift lies by the pillow (the view put it there); the level moves on.
  virtual void ShowThnkingPopup() {}
  // Level 9: the finished design (also in imgMask), not added anywhere yet: the level adds it
  // where it belongs, or it is gone after the frame.
  virtual void callBackImage(eng::Sprite* /*design*/) {}
};

class GiftView : public ScreenLayer {
 public:
  enum Category { kBox = 0, kBow = 1, kPattern = 2, kSticker = 3 };
  static constexpr int kCategories = 4;
  static constexpr int kOptions = 6;
  static constexpr int kFirstBoxTag = 156;
  static constexpr int kBowTag = 356;
  static constexpr int kPatternTag = 265;
  static constexpr int kFirstStickerTag = 10000000;
  static constexpr int kButtonTagBase = 10000;   // category buttons 10000 + c, options 10000 + n
  static constexpr int kNextTag = 6666;
  static constexpr int kPreviousTag = 5555;

  static GiftView* create() { return createLayer<GiftView>(); }
  static eng::Scene* scene() { return sceneWith<GiftView>(); }
  GiftView();
  ~GiftView() override;
  bool init() override;

  // The level's back key with the designer open: accepts the design as it stands (DoneAction) and
  // takes the view away at once. With `waitWhileBusy` (level 4) a view that still runs actions is
  // left alone. Returns whether a designer was there.
  static bool CloseFromLevel(eng::Node* level, bool waitWhileBusy);

  // ---- buttons ---------------------------------------------------------------------------------
  void BottomButtonAction(eng::MenuItem* item);    // category
  void TopButtonAction(eng::MenuItem* item);       // option
  void NextPreviousAction(eng::MenuItem* item);    // page
  void DeleteAction(eng::MenuItem* item);
  void StickerCloseAction(eng::MenuItem* item);
  void DoneAction();

  // ---- feedback and standard operations --------------------------------------------------------
  void ResetSystem();
  void Appreciation();
  void HideCloseButton();
  // The delete button follows the sticker count; when the child waits, the hand shows an option,
  // and once one is chosen, Done.
  void update(float dt) override;

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void touchesCancelled(const eng::TouchList& touches) override { touchesEnded(touches); }

  // ---- read access for tests and tools --------------------------------------------------------
  int getCategory() const { return category; }
  int getPage(int c) const { return c >= 0 && c < kCategories ? pages[size_t(c)] : 0; }
  int getChoice(int c) const { return c >= 0 && c < 3 ? choices[size_t(c)] : 0; }
  int getBoxTag() const { return boxTag; }
  int getNextStickerTag() const { return nextStickerTag; }
  int getStickerCount() const { return stickerCount; }
  int getSelectedSticker() const { return selectedSticker; }
  bool isRotating() const { return rotating; }
  bool wasStickerPromptSpoken() const { return stickerPromptSpoken; }
  float getScaleLow() const { return scaleLow; }
  float getScaleHigh() const { return scaleHigh; }
  size_t getFingerCount() const { return fingers.size(); }
  bool isDone() const { return done; }
  eng::MenuItem* getCategoryButton(int c) const;
  eng::MenuItem* getOptionButton(int c, int n) const;    // n = 1 ... 6
  eng::MenuItem* getNextButton() const { return nextButton; }
  eng::MenuItem* getPreviousButton() const { return previousButton; }
  eng::MenuItem* getDoneButton() const { return doneButton; }
  eng::MenuItem* getDeleteButton() const { return deleteButton; }
  eng::Sprite* getCutPanel() const { return cutPanel; }
  eng::Sprite* getBoxOnShow() const;
  eng::Sprite* getSticker(int tag) const;
  std::vector<eng::Sprite*> getStickers() const;         // highest tag first
  eng::MenuItem* getStickerCloseButton(const eng::Sprite* sticker) const;
  eng::ParticleSystem* getSparkle() const { return sparkle; }
  eng::Rect getStickerArea() const;

 private:
  void buildPanels();
  void buildPageButtons();
  void setPageButtons(int page);
  void showOptions(int c, int page, bool animated);
  void hideOptions(int c);
  void chooseBox(eng::MenuItem* item, int n);
  void chooseBow(eng::MenuItem* item, int n);
  void choosePattern(eng::MenuItem* item, int n);
  void addSticker(eng::MenuItem* item, int n);
  void retireAfterFlight(eng::Node* old);
  void moveSparkle();
  bool stickerHit(const eng::Sprite* sticker, eng::Vec2 p) const;
  void pinch();
  void deliver();
  void setDeleteShown(bool shown);
  void noteActivity();
  void showWaitingHand();

  int category = kBox;
  std::array<int, kCategories> pages{};
  std::array<int, 3> choices{};                 // box, bow, pattern: 1 ... 6, 0 none
  int boxTag = kFirstBoxTag;
  int nextStickerTag = kFirstStickerTag;
  int stickerCount = 0;
  int selectedSticker = 0;
  bool rotating = false;
  float previousAngle = 0;
  float scaleLow = 0, scaleHigh = 0;
  std::vector<eng::RefPtr<eng::Touch>> fingers;   // began and not ended, first down first
  bool stickerPromptSpoken = false;
  bool done = false;
  bool chose = false;            // an option was chosen in this view
  bool handShown = false;
  float idle = 0;                // seconds since the child last did something here
  eng::Sprite* hand = nullptr;

  std::array<eng::MenuItem*, kCategories> categoryButtons{};
  std::array<std::array<eng::MenuItem*, kOptions>, kCategories> optionButtons{};
  eng::MenuItem* nextButton = nullptr;
  eng::MenuItem* previousButton = nullptr;
  eng::Sprite* cutPanel = nullptr;
  eng::MenuItem* doneButton = nullptr;
  eng::MenuItem* deleteButton = nullptr;
  eng::ParticleSystem* sparkle = nullptr;
};
