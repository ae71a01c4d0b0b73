// Every skeleton of the generated asset pack loads cleanly: its atlas parses, every region lies
// on its page, every attachment finds its region and page image, and each animation can be played.
#include <dirent.h>

#include <cstdlib>
#include <fstream>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "spine/skeleton_animation.h"
#include "spine_test_util.h"

TEST(AssetPack, EverySkeletonLoadsWithAllItsRegions) {
  const char* env = std::getenv("TW_TEST_ASSETS");   // another pack, e.g. a shared copy
  const std::string dir = env && *env ? env : TW_ASSET_DIR;
  DIR* d = ::opendir(dir.c_str());
  if (!d) GTEST_SKIP() << "no asset pack at " << dir;
  std::vector<std::string> skeletons;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0) skeletons.push_back(n.substr(0, n.size() - 5));
  }
  ::closedir(d);
  // Only .json files with an atlas beside them are skeletons.
  std::erase_if(skeletons, [&](const std::string& n) { return !std::ifstream(dir + "/" + n + ".atlas").good(); });
  if (skeletons.empty()) GTEST_SKIP() << "no skeletons in " << dir;
  eng::FileUtils::get().setSearchPaths({dir});
  eng::Scene* scene = eng::Scene::create();
  eng::Director::get().runWithScene(scene);
  for (const std::string& name : skeletons) {
    spinetest::LogCapture log;
    auto* s = spine::SkeletonAnimation::createWithFile(name + ".json", name + ".atlas");
    scene->addChild(s);
    ASSERT_TRUE(s->isLoaded()) << name;
    EXPECT_TRUE(log.lines.empty()) << name << ": " << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_FALSE(s->getSkeletonData()->getAnimations().empty()) << name;
    for (const auto& page : s->getAtlas()->pages()) EXPECT_NE(page->texture, nullptr) << name << " " << page->name;
    // Every region lies on its page: one running past the edge would sample the next region or
    // the page's border.
    for (const auto& r : s->getAtlas()->regions()) {
      ASSERT_NE(r->page, nullptr) << name << " " << r->name;
      int pw = r->page->width, ph = r->page->height;
      if (auto* t = dynamic_cast<eng::Texture2D*>(r->page->texture)) {
        EXPECT_EQ(t->getPixelsWide(), pw) << name << " " << r->page->name;
        EXPECT_EQ(t->getPixelsHigh(), ph) << name << " " << r->page->name;
      }
      const int fw = r->rotate() ? r->height : r->width, fh = r->rotate() ? r->width : r->height;
      EXPECT_TRUE(r->x >= 0 && r->y >= 0 && fw > 0 && fh > 0 && r->x + fw <= pw && r->y + fh <= ph)
          << name << " " << r->name << ": " << fw << "x" << fh << " at " << r->x << "," << r->y << " on a "
          << pw << "x" << ph << " page";
    }
    for (spine::Animation* a : s->getSkeletonData()->getAnimations()) {
      EXPECT_GT(a->getDuration(), 0) << name << " " << a->getName();
      s->setAnimation(1, a->getName(), false);
      eng::Director::get().mainLoop(0.25f);
    }
    EXPECT_GT(s->getContentSize().width, 0) << name;
  }
  eng::Director::get().reset();
}
