// The painting studio of the crown designer: a base shape, a fill colour, a pattern over it,
// stickers dragged with one finger and turned and pinched with two, pencils, a rainbow pencil and
// an eraser drawing brush dabs into a canvas. Done photographs the studio, cuts the picture to the
// chosen shape and hands it to its parent; the studio then parks off screen, keeping its picture.
#pragma once

#include <array>
#include <vector>

#include "Screens/ScreenCommon.h"

namespace eng {
class MenuItem;
class MenuItemImage;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace eng
class HintAnimation;

// What the studio's parent (the crown designer) answers to: the finished picture, cut to the
// chosen shape, to keep as its own child.
class PaintedPictureTarget {
 public:
  virtual ~PaintedPictureTarget() = default;
  virtual void getPaintImage(eng::Sprite* picture) = 0;
};

class Phase10_PaintPopUp : public ScreenLayer {
 public:
  static constexpr int kTabCount = 5;              // shapes, colours, patterns, stickers, drawing tools
  static constexpr int kShapeCount = 4;
  static constexpr int kColourCount = 8;
  static constexpr int kPatternCount = 5;
  static constexpr int kStickerCount = 8;
  static constexpr int kToolCount = 11;            // rainbow, pencils 1 ... 8, eraser, trash
  static constexpr int kRainbowTool = 0, kEraserTool = 9, kTrashTool = 10;
  static constexpr int kFirstStickerItemTag = 10001;
  static constexpr int kFirstStickerTag = 10000000;
  static constexpr int kFirstOutlineTag = 100000000;
  static constexpr int kStickerZ = 49;
  static const eng::Rect kCanvasArea;              // where the pencils draw
  static const eng::Rect kStickerArea;             // where a sticker can be dragged to
  static const eng::Vec2 kParked;                  // where the studio waits between visits

  static Phase10_PaintPopUp* create() { return createLayer<Phase10_PaintPopUp>(); }
  static eng::Scene* scene() { return sceneWith<Phase10_PaintPopUp>(); }
  ~Phase10_PaintPopUp() override;
  bool init() override;
  void update(float dt) override;

  void startKeyBack();
  void keyBackClicked() override;                  // only stops effects; the designer finishes the studio
  void touchOn();                                  // arrows, done and the layer's touches
  void touchOff();

  // ---- menu callbacks ---------------------------------------------------------------------------
  void Next();
  void Prev();
  void DeleteAction(eng::MenuItem* item);
  void StickerCloseAction(eng::MenuItem* item);
  void Done();
  void ShowCloseButton();
  void HideCloseButton();
  void Change_Color_Scheduler();                   // one step round the colour wheel

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void touchesCancelled(const eng::TouchList& touches) override;

  // ---- read access for tests and tools --------------------------------------------------------
  int getTab() const { return tab; }                    // 1 ... 5
  int getPage() const { return page; }
  eng::Sprite* getTabIcon(int tab) const;               // 1 ... 5
  eng::Sprite* getTabItem(int tab, int k) const;        // k 0-based; null out of range
  int getTabItemCount(int tab) const;
  eng::Sprite* getShapeBack(int k) const;               // 1 ... 4
  eng::Sprite* getShapeOutline(int k) const;
  eng::Sprite* getShapePicture() const { return shapePicture; }
  eng::Sprite* getPattern() const { return pattern; }
  eng::Sprite* getBrush() const { return brush; }
  eng::RenderTexture* getCanvas() const { return canvas; }
  eng::Sprite* getSelectionMark(int tool) const;        // null for the trash
  eng::MenuItemImage* getNextArrow() const { return nextArrow; }
  eng::MenuItemImage* getPrevArrow() const { return prevArrow; }
  eng::MenuItemImage* getDoneButton() const { return doneButton; }
  eng::MenuItemImage* getDeleteButton() const { return deleteButton; }
  HintAnimation* getHint() const { return hint; }
  std::vector<eng::Sprite*> getStickers() const;        // oldest tag first
  eng::Sprite* getSelectedSticker() const;
  eng::MenuItem* getStickerCloseButton(eng::Sprite* sticker) const;
  int getSelectedColour() const { return selectedColour; }
  int getStickerCount() const { return stickerCount; }
  bool isRainbowMode() const { return rainbowMode; }
  bool areCloseButtonsShown() const { return closeShown; }
  eng::Color3B getRainbowColour() const { return eng::Color3B(uint8_t(red), uint8_t(green), uint8_t(blue)); }
  unsigned getDabCount() const { return dabs; }          // brush dabs drawn so far
  static eng::Color3B ColourEntry(int n);                // 1 ... 8
  static float MinStickerScale();
  static float MaxStickerScale();

 private:
  static constexpr int kZHint = 1000;           // over everything the studio draws
  static constexpr float kDoneHintDelay = 4.0f;
  void showDoneLater();
  void hideDone();
  HintAnimation* hint = nullptr;
  void buildFrame();
  void buildTabs();
  void buildPicture();
  std::vector<eng::Sprite*> pageItems(int tab, int page) const;
  int pageCount(int tab) const;
  void showPage(int newPage, bool animate);
  void chooseTab(int newTab);
  bool tapTabItem(eng::Vec2 p);
  void chooseShape(int k);
  void chooseColour(int k, eng::Sprite* swatch);
  void choosePattern(int k, eng::Sprite* item);
  void addSticker(int k, eng::Sprite* item);
  void chooseTool(int i);
  bool selectSticker(eng::Vec2 p);
  void moveSticker(const eng::TouchList& touches);
  void drawDab(eng::Vec2 p);
  void drawLine(eng::Vec2 from, eng::Vec2 to);
  void forget(const eng::TouchList& touches);

  std::array<eng::Sprite*, kTabCount> tabIcons{};
  std::array<std::vector<eng::Sprite*>, kTabCount> tabItems;
  std::array<eng::Sprite*, kToolCount> selectionMarks{};
  std::array<eng::Sprite*, kShapeCount> backs{};
  std::array<eng::Sprite*, kShapeCount> outlines{};
  eng::Sprite* shapePicture = nullptr;
  eng::Sprite* pattern = nullptr;
  eng::Sprite* brush = nullptr;
  eng::RenderTexture* canvas = nullptr;
  eng::Menu* arrowMenu = nullptr;
  eng::MenuItemImage* nextArrow = nullptr;
  eng::MenuItemImage* prevArrow = nullptr;
  eng::Menu* doneMenu = nullptr;
  eng::MenuItemImage* doneButton = nullptr;
  eng::Menu* deleteMenu = nullptr;
  eng::MenuItemImage* deleteButton = nullptr;

  int tab = 1;
  int page = 0;
  int selectedColour = 0;
  int stickerCount = 0;
  int nextStickerTag = kFirstStickerTag;
  int selectedSticker = 0;
  bool closeShown = false;
  bool twoFingerTracking = false;
  float lastAngle = 0;
  std::vector<eng::Touch*> activeTouches;          // retained while listed
  int red = 255, green = 0, blue = 0, phase = 1;
  bool rainbowMode = true;
  unsigned dabs = 0;
};
