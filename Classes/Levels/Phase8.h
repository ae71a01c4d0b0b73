// Level 8, the broken vase: the fairy flies in, the vase falls and breaks and water spreads on the
// floor; the mop wipes it, the glue opens the vase jigsaw, the magic bag gets the tooth, the net
// catches the five objects circling over the bed, and two toys are given to the child.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Levels/LevelScene.h"
#include "Popups/JigsawPuzzle.h"

namespace eng {
class Layer;
class ParticleSystem;
class Sprite;
}  // namespace eng
namespace spine {
class SkeletonAnimation;
}
class EXZoomController1;

class Phase8 : public LevelScene, public VaseJigsawParent {
 public:
  // Tools and drag states, in the order they are used; 0 is nothing held.
  enum Tool { kNone = 0, kMop = 1, kGlue = 2, kBag = 3, kNet = 4, kFirstToy = 5, kSecondToy = 6 };
  static constexpr int kTools = 6;
  static constexpr int kObjects = 5;
  static constexpr int kPieces = 7;
  static constexpr int kFree = 10, kTaken = 20;   // tags of the flying objects and broken pieces
  static constexpr uint8_t kActive = 255, kInactive = 150;

  static Phase8* create() { return createLayer<Phase8>(); }
  static eng::Scene* scene() { return sceneWith<Phase8>(); }
  bool init() override;

  // The closed loop the five objects fly along over the bed (design points).
  static const std::vector<eng::Vec2>& FlightLoop();

  // ---- standard operations -------------------------------------------------------------------
  void StoryCallBack() override;

  // ---- the level's steps ---------------------------------------------------------------------
  void vasCallback() override;          // the vase jigsaw is complete
  void resetCakeCallBack() override;    // ... closed unfinished (its close button or back)
  void toolEndMethod();                 // a drag that did not reach its target ends
  void soundStart();                    // the mop's sound may start again
  void removeVasParticle();
  void viewDone();                      // the level is complete

  void touchesBegan(const eng::TouchList& touches) override;
  void touchesMoved(const eng::TouchList& touches) override;
  void touchesEnded(const eng::TouchList& touches) override;
  void touchesCancelled(const eng::TouchList& touches) override { touchesEnded(touches); }

  // ---- read access for tests and tools (tools numbered from 1) --------------------------------
  eng::Sprite* getTool(int k) const { return tools().tool(k - 1); }
  eng::Vec2 getToolSlot(int k) const;
  eng::Sprite* getDragImage(int k) const { return k >= 1 && k <= kTools ? dragImages[size_t(k - 1)] : nullptr; }
  eng::Sprite* getNetTop() const { return netTop; }
  eng::Sprite* getNetCopy(int i) const { return netCopies[size_t(i)]; }
  eng::Sprite* getObject(int i) const { return objects[size_t(i)]; }   // 0 ... 4
  eng::Sprite* getProbe() const { return probe; }
  eng::Sprite* getWater() const { return water; }
  eng::Sprite* getPiece(int i) const { return pieces[size_t(i)]; }     // 0 ... 6
  eng::Sprite* getVase() const { return vase; }
  eng::Sprite* getTooth() const { return tooth; }
  eng::Sprite* getRestingToy(int i) const { return restingToys[size_t(i)]; }   // 0, 1
  eng::Sprite* getBackground() const { return background; }
  spine::SkeletonAnimation* getFairy() const { return fairy; }
  spine::SkeletonAnimation* getChild() const { return child; }
  eng::Node* getContent() const { return content; }
  EXZoomController1* getZoom() const { return zoom; }
  Phase8_Jigshow* getJigsaw() const;
  int getDragState() const { return tools().heldIndex() + 1; }
  bool isMopSoundPlaying() const { return mopSoundPlaying; }
  bool isFinished() const { return finished; }
  bool isActive(int k) const;           // lit and shown on its slot: can be picked up
  // Whether tool k, held with the finger at `finger` (layer points), is on its target, and the
  // box it tests there (the probe's for the mop, the glue and the net; the picture's otherwise).
  bool reaches(int k, eng::Vec2 finger) const;
  eng::Rect testBoxAt(int k, eng::Vec2 finger) const;

 protected:
  bool closeOwnPopup() override;

 private:
  void buildRoom();
  void buildCharacters();
  void buildObjects();
  void buildDragImages();
  void buildPanel();
  void playAccident();
  void pick(int k);
  void work(int k);
  void setDown(int k);
  void missed(int k);
  void sendHome(int k);
  void endHold(int k);
  void lightTool(int k, float after);
  void mop();
  void floorClean();
  void glue();
  void bag();
  void net();
  void giveToy(int k);
  void sayAfter(const char* file, float seconds, float delay);
  void wipe(eng::Vec2 probePoint);
  eng::Vec2 hintTarget(int k) const;
  void showToolHint(int k, float delay);
  void showRubHint(int k, float delay);
  void rubAgainLater(int k);
  eng::Rect boxInLayer(const eng::Node* n) const;

  eng::Layer* content = nullptr;
  EXZoomController1* zoom = nullptr;
  eng::Sprite* background = nullptr;
  spine::SkeletonAnimation* child = nullptr;
  spine::SkeletonAnimation* fairy = nullptr;
  eng::Sprite* vase = nullptr;
  eng::Sprite* tooth = nullptr;
  eng::Sprite* water = nullptr;
  std::array<eng::Sprite*, kPieces> pieces{};
  std::array<eng::Sprite*, kObjects> objects{};
  std::array<eng::Sprite*, kTools> dragImages{};   // the net's lower half for tool 4
  eng::Sprite* netTop = nullptr;
  eng::ParticleSystem* netSparkle = nullptr;
  std::array<eng::Sprite*, kObjects> netCopies{};
  std::array<eng::Sprite*, 2> restingToys{};
  eng::Sprite* probe = nullptr;
  eng::ParticleSystem* fairyDust = nullptr;
  bool mopSoundPlaying = false;
  float mopTravel = 0;                  // points the mop travelled on the water since its last wipe
  std::optional<eng::Vec2> mopFrom;     // where it last touched the water in this hold
  unsigned mopSound = 0;
  bool finished = false;
};
