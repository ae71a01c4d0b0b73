// Screen views for the host's analytics: the tracker id at launch, a screen name per screen built.
#pragma once

#include <string>

inline constexpr const char* kAnalyticsClass = "com/tindlewick/game/GoogleAnalytics";
inline constexpr const char* kAnalyticsLogTag = "GoogleAnalyticsJni";

class GoogleAnalytics {
 public:
  static void setTrackerWithTrackingId(const std::string& id);
  static void sendScreen(const std::string& name);
};

// The tracking id of this build.
const char* TrackingId();
