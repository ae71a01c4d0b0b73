// Images, the texture cache, file lookup and sprites on the CPU side (no GL needed for sizes).
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "render_test_util.h"

using namespace eng;
using namespace rt;

namespace {

// Tests here write their pictures into the scratch folder and then ask for them by bare name,
// which works because constructing a ScratchDir also makes it the search path. Director,
// TextureCache and FileUtils are shared across tests, so what a test leaves in them has to be
// undone.
class TextureTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The reset comes before the drain, so objects it leaves in the pool are freed too. The
    // scratch folder is a member and still exists while this runs.
    Director::get().reset();
    AutoreleasePool::drain();
  }
  ScratchDir dir;
};

// One flat colour over the whole picture, so JPEG's lossy coding moves a pixel by a few steps at
// most and a small tolerance is enough. The alpha of c is lost, since JPEG stores none.
std::string jpegBytes(int w, int h, Color4B c) {
  return jpegRGB(w, h, [&](int, int) { return c; });
}

}  // namespace

// Images keep straight alpha as stored in the file: the PNG's red of 100 is expected back as 100
// beside an alpha of 102, where a premultiplied value would be about 40.
TEST_F(TextureTest, DecodesEachFormatWithItsSize) {
  dir.writePNG("a.png", 5, 3, [](int x, int y) { return Color4B(uint8_t(x * 50), uint8_t(y * 80), 7, uint8_t(100 + x)); });
  dir.writeBytes("b.jpg", jpegBytes(6, 4, Color4B(200, 100, 50, 255)));
  dir.writeBytes("c.tif", tiffRGBA(4, 2, [](int x, int y) { return Color4B(uint8_t(x), uint8_t(y), 9, 200); }));
  struct Case { const char* file; int w, h; int px, py; Color4B expect; int tol; };
  // The expected colours follow from the generators above. For a.png at (2, 1): 2 * 50 = 100, 1 *
  // 80 = 80, 7, and 100 + 2 = 102. PNG and this TIFF must match exactly; the JPEG gets a tolerance
  // of 4.
  const Case cases[] = {
      {"a.png", 5, 3, 2, 1, Color4B(100, 80, 7, 102), 0},
      {"b.jpg", 6, 4, 3, 2, Color4B(200, 100, 50, 255), 4},
      {"c.tif", 4, 2, 3, 1, Color4B(3, 1, 9, 200), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RefPtr<Image> img(Image::createFromFile(dir.file(c.file)));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), c.w);
    EXPECT_EQ(img->height(), c.h);
    EXPECT_TRUE(near(img->pixel(c.px, c.py), c.expect, c.tol)) << str(img->pixel(c.px, c.py));
  }
}

// Alpha is x * y, from 0 in the first row and column up to 16 * 8 = 128, so the picture has fully
// clear pixels that still carry a colour. Saving must not drop or blend those colours.
TEST_F(TextureTest, PNGSavedAndReloadedKeepsEveryPixel) {
  RefPtr<Image> img(Image::create(17, 9));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) img->setPixel(x, y, Color4B(uint8_t(x * 15), uint8_t(y * 28), uint8_t(x ^ y), uint8_t(x * y)));
  ASSERT_TRUE(img->savePNG(dir.file("rgba.png"), true));
  // The flag decides whether alpha is written. With false the colours stay as they are and each
  // pixel reads back with alpha 255.
  ASSERT_TRUE(img->savePNG(dir.file("rgb.png"), false));
  RefPtr<Image> rgba(Image::createFromFile(dir.file("rgba.png")));
  RefPtr<Image> rgb(Image::createFromFile(dir.file("rgb.png")));
  ASSERT_TRUE(rgba && rgb);
  EXPECT_EQ(rgba->pixels(), img->pixels());
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) {
      Color4B a = img->pixel(x, y), b = rgb->pixel(x, y);
      // An assert rather than an expect: it stops at the first wrong pixel instead of reporting up
      // to 17 * 9 = 153 of them.
      ASSERT_TRUE(b.r == a.r && b.g == a.g && b.b == a.b && b.a == 255) << x << "," << y;
    }
}

// A picture that cannot be loaded must not take the caller down: create still returns a sprite,
// with zero size, no texture and an empty file name, so a scene can add it unchecked.
TEST_F(TextureTest, MissingOrBrokenPicturesGiveEmptySpritesAndOneLogLine) {
  // This one begins with the real PNG signature, so it is the decoding after the signature that
  // has to fail. The next has no signature at all, and the JPEG is cut off after 40 bytes.
  dir.writeBytes("broken.png", "\x89PNG\r\n\x1a\nthis is not really a png");
  dir.writeBytes("text.png", "hello");
  dir.writeBytes("short.jpg", jpegBytes(8, 8, WHITE).substr(0, 40));
  for (const char* name : {"nothere.png", "broken.png", "text.png", "short.jpg", ""}) {
    SCOPED_TRACE(name);
    // Made anew for each name, so the count below is one line per failed picture and not a running
    // total.
    LogCapture logs;
    Sprite* s = Sprite::create(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getFileName(), "");
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  // A failed load leaves no entry behind in the cache.
  EXPECT_EQ(TextureCache::get().count(), 0u);
}

TEST_F(TextureTest, SpritesKnowTheirSizeWithoutGL) {
  dir.writePNG("pic.png", 40, 30, quadrant);
  Sprite* s = Sprite::create("pic.png");
  EXPECT_EQ(s->getContentSize(), Size(40, 30));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->getFileName(), "pic.png");
  // Choosing a part of the picture also sets the content size, here from 40 x 30 to 10 x 12. The
  // texture itself is not touched, so the next sprite can cut its own part from it.
  s->setTextureRect(Rect(2, 3, 10, 12));
  EXPECT_EQ(s->getContentSize(), Size(10, 12));
  Sprite* part = Sprite::createWithTexture(s->getTexture(), Rect(0, 0, 8, 4));
  EXPECT_EQ(part->getContentSize(), Size(8, 4));

  dir.writePNG("other.png", 7, 9, quadrant);
  // Swapping by name drops the earlier 10 x 12 rect: the sprite takes the full size of the new
  // picture.
  s->setTexture("other.png");
  EXPECT_EQ(s->getContentSize(), Size(7, 9));
  EXPECT_EQ(s->getFileName(), "other.png");
  LogCapture logs;
  s->setTexture("missing.png");        // a failed swap keeps the picture
  EXPECT_EQ(s->getFileName(), "other.png");
  EXPECT_EQ(s->getContentSize(), Size(7, 9));
  EXPECT_EQ(logs.lines.size(), 1u);
}

// Each colour channel becomes channel * alpha / 255: 200 * 128 / 255 = 100.4, 100 gives 50.2 and
// 50 gives 25.1. The tolerance of 1 leaves the rounding open.
TEST_F(TextureTest, TexturesArePremultipliedCopies) {
  RefPtr<Image> img(Image::create(1, 1));
  img->setPixel(0, 0, Color4B(200, 100, 50, 128));
  Texture2D* t = Texture2D::createWithImage(img.get(), "k");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->hasPremultipliedAlpha());
  EXPECT_TRUE(near(t->getImage()->pixel(0, 0), Color4B(100, 50, 25, 128), 1));
  EXPECT_EQ(img->pixel(0, 0), Color4B(200, 100, 50, 128));   // the source is left alone
  EXPECT_EQ(t->glName(), 0u);                                 // no GL context: no upload
}

// A texture counts as unused when nothing but the cache holds it. Here a.png is merely loaded,
// while b.png is held through a living sprite.
TEST_F(TextureTest, CacheSharesAndReleasesOnlyUnusedTextures) {
  dir.writePNG("a.png", 4, 4, quadrant);
  dir.writePNG("b.png", 4, 4, quadrant);
  Texture2D* a = TextureCache::get().addImage("a.png");
  EXPECT_EQ(TextureCache::get().addImage("a.png"), a);
  EXPECT_EQ(TextureCache::get().textureForKey("a.png"), a);
  RefPtr<Sprite> keep(Sprite::create("b.png"));
  // The pool has to let go first. While it still held the sprite, resetting keep further down
  // would not free it, and b.png would stay in use.
  AutoreleasePool::drain();
  EXPECT_EQ(TextureCache::get().count(), 2u);
  TextureCache::get().removeUnusedTextures();
  // The file is still on disk, so null here also shows that textureForKey just looks in the cache
  // and never loads. The pointer a must not be used from here on.
  EXPECT_EQ(TextureCache::get().textureForKey("a.png"), nullptr);
  EXPECT_NE(TextureCache::get().textureForKey("b.png"), nullptr);
  keep.reset();
  TextureCache::get().removeUnusedTextures();
  EXPECT_EQ(TextureCache::get().count(), 0u);
}

// The test never calls removeUnusedTextures itself: replacing the scene has to do it. Both
// pictures are loaded before the swap, so the clean-up must come after the old scene is released
// and must spare what the new one holds.
TEST_F(TextureTest, ReplacingTheSceneDropsTheOldScenesPictures) {
  dir.writePNG("old.png", 4, 4, quadrant);
  dir.writePNG("new.png", 4, 4, quadrant);
  Scene* first = Scene::create();
  first->addChild(Sprite::create("old.png"));
  Director::get().runWithScene(first);
  Director::get().mainLoop(1 / 60.f);
  Scene* second = Scene::create();
  second->addChild(Sprite::create("new.png"));
  Director::get().replaceScene(second);
  Director::get().mainLoop(1 / 60.f);
  Director::get().mainLoop(1 / 60.f);
  EXPECT_EQ(TextureCache::get().textureForKey("old.png"), nullptr);
  EXPECT_NE(TextureCache::get().textureForKey("new.png"), nullptr);
  Director::get().reset();
  EXPECT_EQ(TextureCache::get().count(), 0u);
}

TEST_F(TextureTest, SearchPathsAreTriedInOrderAndTheWritableFolderIsMade) {
  ScratchDir other;   // now the only search path
  std::filesystem::create_directories(dir.file("over"));
  std::filesystem::create_directories(dir.file("base"));
  // Each x.txt contains the name of its own folder, so the text read back tells which search path
  // won.
  for (const char* d : {"over", "base"}) {
    FILE* f = std::fopen(dir.file(std::string(d) + "/x.txt").c_str(), "w");
    std::fputs(d, f);
    std::fclose(f);
  }
  FILE* f = std::fopen(dir.file("base/only.txt").c_str(), "w");
  std::fputs("b", f);
  std::fclose(f);
  FileUtils::get().setSearchPaths({dir.file("over"), dir.file("base")});
  EXPECT_EQ(FileUtils::get().getString("x.txt"), "over");
  EXPECT_EQ(FileUtils::get().getString("only.txt"), "b");
  // A file that is not found gives an empty path and empty data, not an error, so callers test for
  // emptiness.
  EXPECT_EQ(FileUtils::get().fullPathForFilename("none.txt"), "");
  EXPECT_TRUE(FileUtils::get().getData("none.txt").empty());
  // None of the three nested folders exists yet; setting the path creates them. The path comes
  // back ending in a slash, so a file name can be appended directly.
  FileUtils::get().setWritablePath(dir.file("deep/er/data"));
  std::string w = FileUtils::get().getWritablePath();
  EXPECT_EQ(w.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(w));
}

// Sentences in the player's language: the language folder is searched first for the names that
// come in languages, in every search path; a missing one falls back to the default file with one
// log line; other names, an empty folder and a folder leading out of the pack look only at the
// default files.
TEST_F(TextureTest, LanguageFolderIsSearchedFirstForTheNamesThatComeInLanguages) {
  // The two search paths are pack/over and pack/base, each with language folders of its own. Every
  // file's content names the place it came from, which is how the checks below know what was
  // picked.
  for (const char* d : {"over", "base", "base/lang/fr", "over/lang/ko", "lang/fr"})
    std::filesystem::create_directories(dir.file(std::string("pack/") + d));
  dir.writeBytes("pack/base/hello.mp3", "en");
  dir.writeBytes("pack/base/bye.mp3", "en");
  dir.writeBytes("pack/base/tap.mp3", "en");
  dir.writeBytes("pack/base/lang/fr/hello.mp3", "fr");
  dir.writeBytes("pack/base/lang/fr/tap.mp3", "fr");          // not a name that comes in languages
  dir.writeBytes("pack/over/lang/ko/hello.mp3", "ko");
  dir.writeBytes("pack/lang/fr/bye.mp3", "outside");           // beside the search paths, not in them
  FileUtils& fu = FileUtils::get();
  fu.setSearchPaths({dir.file("pack/over"), dir.file("pack/base")});
  std::string folder = "lang/fr";
  // The folder is asked for through a function that reads the local variable by reference, so the
  // loop below switches language by assigning to it, with no further call.
  fu.setLanguageFolder([&folder] { return folder; }, {"hello.mp3", "bye.mp3"});
  auto heard = [&](const std::string& n) {
    const std::string p = fu.fullPathForLocalizedFilename(n);
    return p.empty() ? std::string("-") : fu.getString(p);
  };
  LogCapture logs;
  struct Case { const char* folder; const char* name; const char* heard; size_t logLines; };
  // The cases run in order and share one log: logLines is the running total of lines naming
  // bye.mp3. The fallback is logged once per language folder, so lang/fr brings it to 1, asking
  // again leaves it at 1, and lang/ko makes it 2.
  const Case cases[] = {
      {"lang/fr", "hello.mp3", "fr", 0},
      {"lang/fr", "tap.mp3", "en", 0},
      {"lang/fr", "bye.mp3", "en", 1},
      {"lang/fr", "bye.mp3", "en", 1},        // said once only
      {"lang/ko", "hello.mp3", "ko", 1},      // the override folder has its own language folders
      {"lang/ko", "bye.mp3", "en", 2},
      {"", "hello.mp3", "en", 2},
      {"../pack/base/lang/fr", "hello.mp3", "en", 2},
      {"lang/fr", "none.mp3", "-", 2},
  };
  for (const Case& c : cases) {
    folder = c.folder;
    EXPECT_EQ(heard(c.name), c.heard) << c.folder << " " << c.name;
    EXPECT_EQ(logs.countContaining("bye.mp3"), c.logLines) << c.folder << " " << c.name;
  }
  // The plain lookup and the resolvers of the layer below.
  folder = "lang/fr";
  // The plain lookup ignores the language even for a listed name, so a caller must choose the
  // localized one to get "fr".
  EXPECT_EQ(fu.getString("hello.mp3"), "en");
  EXPECT_EQ(fu.getString(resolveLocalizedAsset("hello.mp3")), "fr");
  EXPECT_EQ(fu.getString(resolveAsset("hello.mp3")), "en");
  // This must happen before the test ends: the function set above refers to the local folder,
  // while FileUtils lives on.
  fu.clearLanguageFolder();
  EXPECT_EQ(heard("hello.mp3"), "en");
}

// The browser version fetches a language's voices after the child chose it: until one is in, the
// default file is heard (one log line); from the next lookup on, the language's own.
TEST_F(TextureTest, ALanguageFileThatArrivesLaterIsFoundByTheNextLookup) {
  // The language folder exists but is empty, so the lookup has to check for the file itself.
  std::filesystem::create_directories(dir.file("pack/lang/de"));
  dir.writeBytes("pack/hello.mp3", "en");
  FileUtils& fu = FileUtils::get();
  fu.setSearchPaths({dir.file("pack")});
  fu.setLanguageFolder([] { return std::string("lang/de"); }, {"hello.mp3"});
  LogCapture logs;
  EXPECT_EQ(fu.getString(fu.fullPathForLocalizedFilename("hello.mp3")), "en");
  EXPECT_EQ(fu.getString(fu.fullPathForLocalizedFilename("hello.mp3")), "en");
  EXPECT_EQ(logs.countContaining("hello.mp3"), 1u);
  // The two lookups before this found no German file. That miss must not be remembered, or the new
  // file would stay unheard.
  dir.writeBytes("pack/lang/de/hello.mp3", "de");
  EXPECT_EQ(fu.getString(fu.fullPathForLocalizedFilename("hello.mp3")), "de");
  EXPECT_EQ(logs.countContaining("hello.mp3"), 1u);
  fu.clearLanguageFolder();
}

TEST_F(TextureTest, AnimateShowsEachFrameAndCanRestoreThePicture) {
  // The frames are 2, 3 and 4 wide and the still picture is 9 x 9, so the size at the end also
  // tells which picture is showing.
  for (int i = 0; i < 3; ++i) dir.writePNG("f" + std::to_string(i) + ".png", 2 + i, 2, quadrant);
  dir.writePNG("still.png", 9, 9, quadrant);
  Animation* anim = Animation::createWithFiles({"f0.png", "f1.png", "missing.png", "f2.png"}, 0.1f);
  EXPECT_EQ(anim->frameCount(), 3u);   // the missing file is left out
  anim->setRestoreOriginalFrame(true);
  Scene* scene = Scene::create();
  Sprite* s = Sprite::create("still.png");
  scene->addChild(s);
  Director::get().runWithScene(scene);
  s->runAction(Animate::create(anim));
  std::vector<std::string> seen;
  // Three frames of 0.1 s last 0.3 s. The first step lands on the second frame, f1.png, and the
  // next on f2.png. The fourth step takes the time to 0.4 s, safely past the end whatever the
  // float rounding, so the original is back by then.
  for (int i = 0; i < 4; ++i) {
    Director::get().mainLoop(0.1f);
    seen.push_back(s->getFileName());
  }
  EXPECT_EQ(seen[0], "f1.png");
  EXPECT_EQ(seen[1], "f2.png");
  EXPECT_EQ(s->getFileName(), "still.png");
  EXPECT_EQ(s->getContentSize(), Size(9, 9));
}

TEST_F(TextureTest, FlipActionsFlipSprites) {
  Scene* scene = Scene::create();
  Sprite* s = Sprite::create();
  Node* plain = Node::create();
  scene->addChild(s);
  scene->addChild(plain);
  Director::get().runWithScene(scene);
  // Both flips take no time, so the whole sequence is expected to finish within the single frame
  // run below. The sprite needs no picture for it.
  s->runAction(Sequence::create({FlipX::create(true), FlipY::create(true)}));
  plain->runAction(FlipX::create(true));    // not a sprite: nothing happens
  Director::get().mainLoop(1 / 60.f);
  EXPECT_TRUE(s->isFlipX());
  EXPECT_TRUE(s->isFlipY());
}

TEST_F(TextureTest, PreloadedPicturesMatchThoseLoadedOnTheSpot) {
  // Straight-alpha edges, opaque and clear pixels: the worker premultiplies as the cache does.
  auto px = [](int x, int y) { return Color4B(uint8_t(x * 40), uint8_t(y * 30), 200, uint8_t(x * 60 + y)); };
  dir.writePNG("pre.png", 5, 7, px);
  // The same pixels under a name left out of the preload, so this one takes the ordinary path and
  // serves as the reference.
  dir.writePNG("now.png", 5, 7, px);
  dir.writeBytes("pre.jpg", jpegBytes(6, 4, Color4B(200, 100, 50, 255)));
  dir.writeBytes("broken.png", "\x89PNG\r\n\x1a\nthis is not really a png");
  // Bad names and an empty one may be in the list without upsetting the rest. Their failure is
  // reported later, with one log line, when addImage asks for them.
  TextureCache::get().preload({"pre.png", "pre.jpg", "broken.png", "nothere.png", ""});
  Texture2D* now = TextureCache::get().addImage("now.png");
  Texture2D* pre = TextureCache::get().addImage("pre.png");
  ASSERT_TRUE(now && pre);
  EXPECT_EQ(pre->getContentSize(), Size(5, 7));
  EXPECT_EQ(pre->getImage()->pixels(), now->getImage()->pixels());
  // The decoded picture is handed over once; a second request must return the same shared texture.
  EXPECT_EQ(TextureCache::get().addImage("pre.png"), pre);
  Texture2D* jpg = TextureCache::get().addImage("pre.jpg");
  ASSERT_TRUE(jpg);
  EXPECT_EQ(jpg->getContentSize(), Size(6, 4));
  for (const char* bad : {"broken.png", "nothere.png"}) {
    SCOPED_TRACE(bad);
    LogCapture logs;
    EXPECT_EQ(TextureCache::get().addImage(bad), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  // The three are now.png, pre.png and pre.jpg.
  EXPECT_EQ(TextureCache::get().count(), 3u);
}

// Pictures preloaded for a scene that did not ask for them by the time the next scene is in
// place are let go: a later load reads the file as it is then.
TEST_F(TextureTest, PreloadsNobodyTookAreDroppedWhenTheSceneIsReplaced) {
  for (int i = 0; i < 6; ++i) dir.writePNG("u" + std::to_string(i) + ".png", 64, 64, quadrant);
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) names.push_back("u" + std::to_string(i) + ".png");
  TextureCache::get().preload(names);
  ASSERT_TRUE(TextureCache::get().addImage("u0.png"));   // the one the scene asked for
  Director::get().runWithScene(Scene::create());
  Director::get().mainLoop(1.0f / 60);
  Director::get().replaceScene(Scene::create());
  Director::get().mainLoop(1.0f / 60);
  // The files are rewritten at 5 x 4 after the swap, so a leftover decode would give itself away
  // by its 64 x 64 size. u0.png is left out because it was already taken from the preload.
  for (int i = 1; i < 6; ++i) dir.writePNG("u" + std::to_string(i) + ".png", 5, 4, quadrant);
  for (int i = 1; i < 6; ++i) {
    Texture2D* t = TextureCache::get().addImage("u" + std::to_string(i) + ".png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getContentSize(), Size(5, 4)) << "u" << i << " came from an old decode";
  }
  Director::get().reset();
}

// The reset follows the preload at once, so how many of the twelve pictures are decoded by then is
// not fixed. The outcome has to be the same either way: nothing in the cache, and no late result
// turning up in a later load.
TEST_F(TextureTest, AResetDropsPicturesStillBeingPreloaded) {
  for (int i = 0; i < 12; ++i) dir.writePNG("p" + std::to_string(i) + ".png", 64, 64, quadrant);
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("p" + std::to_string(i) + ".png");
  TextureCache::get().preload(names);
  Director::get().reset();
  EXPECT_EQ(TextureCache::get().count(), 0u);
  // The file changed after the reset: a new load reads it again rather than an old decode.
  dir.writePNG("p0.png", 3, 2, quadrant);
  Texture2D* t = TextureCache::get().addImage("p0.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getContentSize(), Size(3, 2));
}
