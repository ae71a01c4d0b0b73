// Every character of the generated asset pack holds together in every animation: at each sampled
// moment the pictures of its parts (body, head, arms, legs, wings, tail, what it carries) overlap
// one another in one connected piece, so no limb floats apart from the body while it moves.
#include <dirent.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>

#include "engine/director.h"
#include "engine/texture.h"
#include "engine/scene.h"
#include "spine/skeleton_animation.h"
#include "spine_test_util.h"

namespace {

using Quad = std::array<float, 8>;   // four corners, x y pairs, in skeleton space

// The inner part of a region: its picture rarely fills its corners (an ellipse, a rounded limb),
// so two regions count as touching only when they still do with a margin of a tenth of their
// shorter side taken off all round.
Quad inner(const Quad& q) {
  float cx = 0, cy = 0;
  for (int i = 0; i < 4; ++i) cx += q[size_t(2 * i)] / 4, cy += q[size_t(2 * i + 1)] / 4;
  const float w = std::hypot(q[4] - q[2], q[5] - q[3]), h = std::hypot(q[2] - q[0], q[3] - q[1]);
  const float margin = 0.1f * std::min(w, h);
  Quad out;
  // corners bottom-left, top-left, top-right, bottom-right, rebuilt from the two side directions
  const float ux = (q[6] - q[0]) / (w > 0 ? w : 1), uy = (q[7] - q[1]) / (w > 0 ? w : 1);   // along the width
  const float vx = (q[2] - q[0]) / (h > 0 ? h : 1), vy = (q[3] - q[1]) / (h > 0 ? h : 1);   // along the height
  const float hw = std::max(0.f, w / 2 - margin), hh = std::max(0.f, h / 2 - margin);
  const float sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, 1, -1};
  for (int i = 0; i < 4; ++i) {
    out[size_t(2 * i)] = cx + sx[i] * hw * ux + sy[i] * hh * vx;
    out[size_t(2 * i + 1)] = cy + sx[i] * hw * uy + sy[i] * hh * vy;
  }
  return out;
}

// Separating-axis test of two convex quads.
bool overlap(const Quad& a, const Quad& b) {
  for (const Quad* q : {&a, &b}) {
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      const float nx = -((*q)[size_t(2 * j + 1)] - (*q)[size_t(2 * i + 1)]);
      const float ny = (*q)[size_t(2 * j)] - (*q)[size_t(2 * i)];
      float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
      for (int k = 0; k < 4; ++k) {
        const float pa = a[size_t(2 * k)] * nx + a[size_t(2 * k + 1)] * ny;
        const float pb = b[size_t(2 * k)] * nx + b[size_t(2 * k + 1)] * ny;
        amin = std::min(amin, pa), amax = std::max(amax, pa);
        bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
      }
      if (amax < bmin || bmax < amin) return false;
    }
  }
  return true;
}

std::vector<std::string> packSkeletons(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0 &&
          std::ifstream(dir + "/" + n.substr(0, n.size() - 5) + ".atlas").good())
        out.push_back(n.substr(0, n.size() - 5));
    }
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Names of the drawn parts that are not joined to the first part, or "" when all are one piece.
std::string looseParts(spine::Skeleton& sk) {
  std::vector<Quad> quads;
  std::vector<std::string> names;
  for (spine::Slot* slot : sk.getDrawOrder()) {
    auto* region = dynamic_cast<spine::RegionAttachment*>(slot->getAttachment());
    if (!region || slot->a <= 0) continue;
    Quad q;
    region->computeWorldVertices(slot->getBone(), q.data());
    quads.push_back(inner(q));
    names.push_back(slot->getName());
  }
  std::vector<size_t> group(quads.size());
  std::iota(group.begin(), group.end(), 0);
  auto find = [&](size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  for (size_t i = 0; i < quads.size(); ++i)
    for (size_t j = i + 1; j < quads.size(); ++j)
      if (overlap(quads[i], quads[j])) group[find(i)] = find(j);
  std::string loose;
  for (size_t i = 1; i < quads.size(); ++i)
    if (find(i) != find(0)) loose += (loose.empty() ? "" : ", ") + names[i];
  return loose;
}

}  // namespace

TEST(CharacterPoses, EveryPartStaysJoinedInEveryAnimation) {
  const char* env = std::getenv("TW_TEST_ASSETS");
  const std::string dir = env && *env ? env : TW_ASSET_DIR;
  const std::vector<std::string> skeletons = packSkeletons(dir);
  if (skeletons.empty()) GTEST_SKIP() << "no skeletons in " << dir;
  eng::FileUtils::get().setSearchPaths({dir});
  eng::Scene* scene = eng::Scene::create();
  eng::Director::get().runWithScene(scene);
  for (const std::string& name : skeletons) {
    auto* node = spine::SkeletonAnimation::createWithFile(name + ".json", name + ".atlas");
    scene->addChild(node);
    ASSERT_TRUE(node->isLoaded()) << name;
    spine::Skeleton& sk = *node->getSkeleton();
    sk.setToSetupPose();
    sk.updateWorldTransform();
    EXPECT_EQ(looseParts(sk), "") << name << " in its setup pose";
    for (spine::Animation* a : node->getSkeletonData()->getAnimations()) {
      constexpr int kSteps = 12;
      for (int k = 0; k <= kSteps; ++k) {
        const float t = a->getDuration() * float(k) / kSteps;
        sk.setToSetupPose();
        a->apply(sk, t, t, false, nullptr);
        sk.updateWorldTransform();
        const std::string loose = looseParts(sk);
        if (!loose.empty()) {
          ADD_FAILURE() << name << " \"" << a->getName() << "\" at " << t << " s: " << loose
                        << " float apart from the rest";
          break;
        }
      }
    }
  }
  eng::Director::get().reset();
}
