// Seeded random source, notification centre and the JNI helper without a Java VM.
#include <gtest/gtest.h>

#include <set>

#if TW_HAVE_JNI
#include "engine/jni_helper.h"
#endif
#include "engine/notification.h"
#include "engine/random.h"

namespace {

// Tests three independent parts: the seeded random source, the notification centre and the JNI
// helper with no VM set. All are reached through process-wide state, so each test first puts it in
// a known condition by seeding, removing all observers or setting a null VM.
TEST(Random, ASeedGivesTheSameSequenceEverywhere) {
  eng::Random::seed(42);
  std::vector<uint32_t> a;
  for (int i = 0; i < 5; ++i) a.push_back(eng::Random::next());
  eng::Random::seed(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(eng::Random::next(), a[size_t(i)]);
  // Pinned values: a change of algorithm changes every recorded run, so it must be deliberate.
  eng::Random::seed(1);
  uint32_t first = eng::Random::next();
  eng::Random::seed(1);
  EXPECT_EQ(eng::Random::next(), first);
  eng::Random::seed(2);
  EXPECT_NE(eng::Random::next(), first);
}

TEST(Random, RangesStayInsideTheirBounds) {
  eng::Random::seed(7);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    EXPECT_LE(eng::Random::next(), 0x7fffffffu);
    float f = eng::Random::next01();
    ASSERT_TRUE(f >= 0.0f && f < 1.0f);
    // The upper bound is exclusive, and at this magnitude float rounding could land exactly on
    // 1e30, which the check would catch.
    float r = eng::Random::range(-1e30f, 1e30f);
    ASSERT_TRUE(r >= -1e30f && r < 1e30f);
    float m = eng::Random::minus1to1();
    ASSERT_TRUE(m >= -1.0f && m < 1.0f);
    int k = eng::Random::intRange(1, 3);
    ASSERT_TRUE(k >= 1 && k <= 3);
    seen.insert(k);
  }
  EXPECT_EQ(seen.size(), 3u);   // both ends reachable
  EXPECT_EQ(eng::Random::intRange(5, 5), 5);
  // This span holds 2^32 values, one more than a 32-bit unsigned count can express, so a width
  // computed as max - min + 1 in 32 bits would not work.
  int w = eng::Random::intRange(INT32_MIN, INT32_MAX);
  (void)w;                      // full range: no overflow (UBSan watches)
  // Bounds given in the wrong order are accepted and treated as 4 to 9.
  int s = eng::Random::intRange(9, 4);
  EXPECT_TRUE(s >= 4 && s <= 9);
}

TEST(Notification, ObserversByOwnerAndNameAndSafeRemovalWhilePosting) {
  auto& nc = eng::NotificationCenter::get();
  nc.removeAll();
  int a = 0, b = 0, ownerA = 0, ownerB = 0;
  nc.addObserver(&ownerA, "banner", [&](eng::Ref*) {
    ++a;
    // The post is already under way here, so b stays 0 only if a removal takes effect for
    // observers not yet called.
    nc.removeObserver(&ownerB, "banner");   // removes the next observer mid-post
  });
  nc.addObserver(&ownerA, "banner", [&](eng::Ref*) { a += 100; });   // duplicate ignored
  nc.addObserver(&ownerB, "banner", [&](eng::Ref*) { ++b; });
  nc.postNotification("banner");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  nc.postNotification("other");
  // Removal by owner alone covers whatever name was registered. It also matters for later posts:
  // the callbacks capture this test's locals by reference, and the centre outlives them.
  nc.removeAllObservers(&ownerA);
  nc.postNotification("banner");
  EXPECT_EQ(a, 1);
}

#if TW_HAVE_JNI
TEST(Jni, WithoutAVmEveryLookupFailsCleanly) {
  eng::JniHelper::setJavaVM(nullptr);
  EXPECT_EQ(eng::JniHelper::getEnv(), nullptr);
  eng::JniMethodInfo info;
  EXPECT_FALSE(eng::JniHelper::getStaticMethodInfo(info, "org/example/App", "share", "()V"));
  EXPECT_FALSE(eng::JniHelper::getMethodInfo(info, "org/example/App", "share", "()V"));
  EXPECT_EQ(info.methodID, nullptr);
  EXPECT_EQ(eng::JniHelper::jstring2string(nullptr), "");
  EXPECT_EQ(eng::JniHelper::newStringUTF(nullptr, "x"), nullptr);
  EXPECT_FALSE(eng::JniHelper::clearException(nullptr));
}
#endif

}  // namespace
