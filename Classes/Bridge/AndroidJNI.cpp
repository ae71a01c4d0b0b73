// Callbacks from the Java host and the hand-over of the banner value to the main thread.
#include "Bridge/AndroidJNI.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdint>
#include <thread>

#include "App/Globals.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/trace.h"

namespace {

// Lies outside the int range, so every parsed number, even INT_MIN, can be told apart from an
// empty slot.
constexpr int64_t kNothingPending = INT64_MIN;
std::atomic<int64_t> g_pending{kNothingPending};   // the host's number n, waiting for a frame
std::atomic<bool> g_mainKnown{false};
std::thread::id g_mainThread;

void apply(int n) {
  eng::logDebug("%d View Scale", n);
  IsScaleWithAnimation = true;
  // The host sends one less than the percent wanted: 89 becomes 90. Adding after the conversion to
  // float avoids int overflow at INT_MAX.
  ScalePixels = float(n) + 1.0f;
  eng::Trace::get().record("bridge", {eng::Trace::str("name", "ScaleMyView"),
                                      eng::Trace::str("arg", std::to_string(n)),
                                      eng::Trace::str("java", "callback")});
}

// The acquire load pairs with the release store in InstallBannerHandover, so g_mainThread is read
// only once it has been written.
bool onMainThread() {
  return g_mainKnown.load(std::memory_order_acquire) && std::this_thread::get_id() == g_mainThread;
}

}  // namespace

int ParseBannerNumber(const char* text) {
  if (!text) return 0;
  // isspace and isdigit need unsigned char values; a negative char would be undefined behaviour.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (std::isspace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long value = 0;
  // Worked out in long long because 2147483648, the size of INT_MIN, does not fit an int.
  // "2147483648" therefore yields 2147483647, while "-2147483648" is kept exactly.
  const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
  for (; std::isdigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value >= limit) {   // saturate; the remaining digits cannot bring it back
      value = limit;
      break;
    }
  }
  return negative ? int(-value) : int(value);
}

void OnScaleMyView(const char* text) {
  const int n = ParseBannerNumber(text);
  if (onMainThread()) {
    apply(n);
  } else {
    // There is a single slot, so a newer number replaces one that no frame has taken yet. Before
    // InstallBannerHandover has run, every call takes this path.
    g_pending.store(n, std::memory_order_release);
  }
}

void OnSaveShareCallback() { eng::log("Sharing Done"); }

bool HasPendingBannerScale() { return g_pending.load(std::memory_order_acquire) != kNothingPending; }

bool ApplyPendingBannerScale() {
  // Reading and emptying in one atomic step means a number stored at the same moment is either
  // taken now or left for the next frame, not lost.
  const int64_t n = g_pending.exchange(kNothingPending, std::memory_order_acq_rel);
  if (n == kNothingPending) return false;
  apply(int(n));
  return true;
}

void InstallBannerHandover() {
  g_mainThread = std::this_thread::get_id();
  g_mainKnown.store(true, std::memory_order_release);
  eng::Scheduler::get().scheduleGlobal("BannerHandover", [](float) { ApplyPendingBannerScale(); }, 0);
}

#if TW_HAVE_JNI
extern "C" {

JNIEXPORT void JNICALL Java_com_tindlewick_game_AndroidJNI_ScaleMyView(JNIEnv* env, jclass, jstring text) {
  if (!env || !text) {
    OnScaleMyView("");
    return;
  }
  // The characters are parsed before they are released, and no pointer to them is kept.
  const char* chars = env->GetStringUTFChars(text, nullptr);
  OnScaleMyView(chars ? chars : "");
  if (chars) env->ReleaseStringUTFChars(text, chars);
}

JNIEXPORT void JNICALL Java_com_tindlewick_game_AndroidJNI_saveShareCallback(JNIEnv*, jclass) {
  OnSaveShareCallback();
}

}  // extern "C"
#endif
