// The title screen: title taps, the characters, the settings strip (its toggle race and its button
// sounds), music switch at opening, and the shared picture.
#include <cmath>
#include <cstdlib>

#include "engine/gl_view.h"
#include "engine/texture.h"
#include "spine/skeleton_animation.h"
#include "screens_fixture.h"

namespace screenstest {
namespace {

// Runs the title screen on the driver's clock and judges it by recorded sounds, node state and
// pixels. Each test opens the screen, advances the clock past the entrance or the strip's
// movement, then taps world points or presses strip buttons by tag. Sound counts add up within a
// test, so an expected count is a running total, and an unchanged total means the tap was ignored.
class MainScreenTest : public ScreensTest {
 protected:
  // GoogleTest's ASSERT macros return without a value, so a function returning a pointer has to
  // use EXPECT; a missing screen is recorded as a failure and null goes back to the caller.
  MainScreen* Open() {
    RunScene("MainScreen");
    auto* m = Find<MainScreen>("MainScreen");
    EXPECT_NE(m, nullptr);
    return m;
  }
  void PressStrip(MainScreen* m, int tag) { Press(m->getStripButton(tag)); }
};

TEST_F(MainScreenTest, TheTitleSingsOnlyWhenItIsFree) {
  MainScreen* m = Open();
  const double opened = Driver::now();
  Tap(WorldCentre(m->getTitle()));   // still dropping in
  AdvanceTo(opened + 2.0);
  Tap(WorldCentre(m->getTitle()));   // still singing
  // The one play is the title's own song at opening; neither tap added to it.
  EXPECT_EQ(CountPlays("Tindlewick.mp3"), 1u);

  AdvanceTo(opened + 3.6);
  Tap(WorldCentre(m->getTitle()));
  EXPECT_EQ(CountPlays("Tindlewick.mp3"), 2u);
  EXPECT_EQ(m->getTitle()->getNumberOfRunningActions(), 3u);   // bob, song, wiggle
  Driver::advance(0.3);
  Tap(WorldCentre(m->getTitle()));   // wiggling
  EXPECT_EQ(CountPlays("Tindlewick.mp3"), 2u);
  Driver::advance(2.0);
  EXPECT_NEAR(m->getTitle()->getRotation(), 0, 1e-3);
}

TEST_F(MainScreenTest, CharactersReactOnceUntilTheyAreFree) {
  MainScreen* m = Open();
  Driver::advance(3.5);
  struct Row { spine::SkeletonAnimation* who; const char* sound; };
  for (const Row& r : {Row{m->getGirl(), "Girl_Tap_3.mp3"}, Row{m->getCat(), "happylaugh.mp3"},
                       Row{m->getTeeth(), "Teeth_1_tap.mp3"}}) {
    SCOPED_TRACE(r.sound);
    ASSERT_NE(r.who, nullptr);
    if (!r.who->isLoaded()) GTEST_SKIP() << "skeleton assets not in the pack";
    eng::Rect box = r.who->getBoundingBox();
    // The box is read in the main screen's coordinates, so the screen itself converts its centre
    // to the world point to tap.
    Vec2 p = m->convertToWorldSpace(Vec2(box.midX(), box.midY()));
    // Stay clear of whatever else sits at that point: hit-test against this character only.
    Tap(p);
    EXPECT_EQ(CountPlays(r.sound), 1u);
    spine::TrackEntry* e = r.who->getCurrent(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->animation->getName(), "Tap");
    Driver::advance(1.0);
    Tap(p);
    EXPECT_EQ(CountPlays(r.sound), 1u);   // busy for 3 s
    // With the 1 s above this makes 3.5 s since the first tap, past the 3 s busy time, before the
    // next character's turn.
    Driver::advance(2.5);
  }
}

TEST_F(MainScreenTest, TwoFastTogglePressesEndDisabledAndStacked) {
  MainScreen* m = Open();
  Driver::advance(0.5);
  PressStrip(m, MainScreen::kStripToggle);
  EXPECT_TRUE(m->isStripOpen());
  Driver::advance(0.2);
  PressStrip(m, MainScreen::kStripToggle);   // closes while the buttons still move out
  EXPECT_FALSE(m->isStripOpen());
  // Longer than the 1 s unfolding, so anything left pending by the first press has had time to
  // enable the buttons wrongly.
  Driver::advance(2.0);
  for (int tag : {MainScreen::kStripMusic, MainScreen::kStripSound, MainScreen::kStripShare}) {
    SCOPED_TRACE(tag);
    eng::MenuItemImage* b = m->getStripButton(tag);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_NEAR(b->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 700, 1e-3);
  }

  // One press: the strip unfolds to the right and is usable after 1 s.
  PressStrip(m, MainScreen::kStripToggle);
  Driver::advance(0.5);
  EXPECT_FALSE(m->getStripButton(MainScreen::kStripMusic)->isEnabled());
  Driver::advance(0.6);
  // The stacked x. Each button must lie strictly right of the one before, which also fixes the
  // order: music, sound, share.
  float lastX = 60;
  for (int tag : {MainScreen::kStripMusic, MainScreen::kStripSound, MainScreen::kStripShare}) {
    eng::MenuItemImage* b = m->getStripButton(tag);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_GT(b->getPositionX(), lastX);
    lastX = b->getPositionX();
  }
}

TEST_F(MainScreenTest, StripSoundsNeverOverlapButShareDoesNotCutThePrevious) {
  MainScreen* m = Open();
  Driver::advance(0.5);
  PressStrip(m, MainScreen::kStripToggle);
  Driver::advance(1.1);
  for (int tag : {MainScreen::kStripMusic, MainScreen::kStripSound, MainScreen::kStripMusic,
                  MainScreen::kStripSound})
    PressStrip(m, tag);
  PressStrip(m, MainScreen::kStripShare);

  std::vector<eng::AudioRecord> plays = Records("play", "Other button.mp3");
  std::vector<eng::AudioRecord> stops = Records("stop");
  // One play per press: the toggle, four switch presses and share.
  ASSERT_EQ(plays.size(), 6u);
  // True if that sound was stopped no later than t. The small tolerance accepts a stop recorded at
  // the same moment as the next play.
  auto stoppedBy = [&](unsigned id, double t) {
    for (const auto& s : stops)
      if (s.id == id && s.t <= t + 1e-9) return true;
    return false;
  };
  for (size_t i = 0; i + 1 < plays.size(); ++i) {
    ASSERT_GT(plays[i].id, 0u) << "\"Other button.mp3\" is missing from the pack";
    // With six plays this holds only at i = 4, where play 5 is share and play 4 must run on. For i
    // = 0 to 3 the earlier sound must have been stopped.
    bool nextIsShare = i + 1 == plays.size() - 1;
    EXPECT_EQ(stoppedBy(plays[i].id, plays[i + 1].t), !nextIsShare) << "press " << i;
  }
  // The two switches flipped twice: back where they started, the store told each time.
  EXPECT_TRUE(isPlayBackground);
  EXPECT_TRUE(isPlaySFX);
  EXPECT_EQ(eng::UserDefault::get().getIntegerForKey("sound_UI"), 1);
}

TEST_F(MainScreenTest, MusicSwitchAtOpening) {
  struct Row { bool music; const char* image; float volumeAfter; };
  for (const Row& r : {Row{true, "Setting_Panel_3.png", 1.0f}, Row{false, "Setting_Panel_33.png", 0.25f}}) {
    SCOPED_TRACE(r.image);
    // Set before opening, because the button's image and the volume are settled as the screen
    // opens.
    isPlayBackground = r.music;
    // A value other than 1, so that raising the volume and leaving it alone give different
    // results.
    eng::AudioEngine::get().setBackgroundMusicVolume(0.25f);
    MainScreen* m = Open();
    EXPECT_EQ(m->getStripButton(MainScreen::kStripMusic)->getNormalFile(), r.image);
    Driver::advance(1.0);
    EXPECT_FLOAT_EQ(eng::AudioEngine::get().getBackgroundMusicVolume(), r.volumeAfter);
    eng::Director::get().replaceScene(eng::Scene::create());
    Driver::step(2);
  }
}

TEST_F(MainScreenTest, TheSharedPictureShowsNeitherButtonsNorStrip) {
  if (!eng::GLView::ensureOffscreen()) GTEST_SKIP() << "no off-screen GL here";
  MainScreen* m = Open();
  Driver::advance(3.5);
  PressStrip(m, MainScreen::kStripToggle);
  Driver::advance(1.2);
  // Freeze the scene so the pictures below all show the same pose.
  eng::Director::get().pause();

  std::vector<eng::Node*> hidden = {m->getPlayButton(), m->getLanguageButton()};
  for (int tag : {MainScreen::kStripToggle, MainScreen::kStripMusic, MainScreen::kStripSound,
                  MainScreen::kStripShare})
    hidden.push_back(m->getStripButton(tag));
  std::vector<Vec2> points;
  // Taken while the director is paused, so the points match the pose in all three pictures.
  for (eng::Node* n : hidden) points.push_back(WorldCentre(n));

  const std::string with = dataDir + "/with.png", without = dataDir + "/without.png";
  ASSERT_TRUE(Driver::screenshot(with));
  // Pressed while the buttons are still visible, so sharing has to leave them out by itself. Only
  // afterwards does the test hide them for its reference shot.
  PressStrip(m, MainScreen::kStripShare);
  for (eng::Node* n : hidden) n->setVisible(false);
  ASSERT_TRUE(Driver::screenshot(without));
  for (eng::Node* n : hidden) n->setVisible(true);
  eng::Director::get().resume();

  bool shared = false;
  for (const auto& e : eng::Trace::get().eventsOfType("bridge"))
    if (e.get("name") == "Open_Share_Sheet") shared = true;
  EXPECT_TRUE(shared);

  eng::RefPtr<eng::Image> picture(eng::Image::createFromFile(eng::FileUtils::get().getWritablePath() + "Image_Save.png"));
  eng::RefPtr<eng::Image> a(eng::Image::createFromFile(with));
  eng::RefPtr<eng::Image> b(eng::Image::createFromFile(without));
  ASSERT_TRUE(picture && a && b);
  // The picture is 88 pixels taller than the window (tall-screen devices); the scene sits at its
  // bottom.
  ASSERT_EQ(picture->width(), 768);
  ASSERT_EQ(picture->height(), 1024 + 88);
  // Adds up the red, green and blue differences and ignores alpha: 8 in each channel gives 24 and
  // passes, 9 in each gives 27 and fails.
  auto close = [](eng::Color4B p, eng::Color4B q) {
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 24;
  };
  int differing = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    // World y grows upwards, image rows downwards. For y = 700 the row is 323 in the screenshot
    // and 1111 - 700 = 411 in the shared picture, 88 lower because the extra height is on top.
    int x = int(points[i].x), yShot = 1023 - int(points[i].y), yPic = picture->height() - 1 - int(points[i].y);
    eng::Color4B pic = picture->pixel(x, yPic), shown = a->pixel(x, yShot), bare = b->pixel(x, yShot);
    EXPECT_TRUE(close(pic, bare)) << "the shared picture shows something at a button's place";
    if (!close(shown, bare)) ++differing;
  }
  // The buttons do draw there on screen, so the comparison above means something.
  EXPECT_GE(differing, 4);
  // And everything is back on screen.
  EXPECT_TRUE(m->getStripButton(MainScreen::kStripToggle)->isVisible());
  EXPECT_NEAR(m->getPlayButton()->getPositionX(), 385.026581, 1e-3);
}

}  // namespace
}  // namespace screenstest
