// Analytics facade over the host's analytics class.
#include "Bridge/GoogleAnalytics.h"

#include "Bridge/BridgeCall.h"
#include "engine/log.h"

#ifndef TW_TRACKING_ID
// Fallback for builds that do not define the id on the compiler's side.
#define TW_TRACKING_ID ""
#endif

const char* TrackingId() { return TW_TRACKING_ID; }

namespace {
void debugLog(const char* msg) { eng::logDebug("D/%s: %s", kAnalyticsLogTag, msg); }
}  // namespace

// The trace record comes first, so it exists even when the call fails. False also means that there
// is no Java VM, so the message below appears in builds without a host too.
void GoogleAnalytics::setTrackerWithTrackingId(const std::string& id) {
  bridge::Trace("setTrackerWithTrackingId", id, "setTrackerWithTrackingId");
  if (!bridge::CallStaticVoidString(kAnalyticsClass, "setTrackerWithTrackingId",
                                    "(Ljava/lang/String;)V", id)) {
    debugLog("Failed to find static method of setTrackerWithTrackingId");
  }
}

void GoogleAnalytics::sendScreen(const std::string& name) {
  debugLog("called");
  bridge::Trace("sendScreen", name, "sendScreen");
  if (!bridge::CallStaticVoidString(kAnalyticsClass, "sendScreen", "(Ljava/lang/String;)V", name)) {
    debugLog("Failed to find static method of sendScreen");
  }
}
