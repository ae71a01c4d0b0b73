package com.tindlewick.game;

import com.tindlewick.test.Calls;

/** Stand-in for the host's analytics class. */
public class GoogleAnalytics {
  public static void setTrackerWithTrackingId(String id) { Calls.add("setTrackerWithTrackingId:" + id); }
  public static void sendScreen(String name) { Calls.add("sendScreen:" + name); }
}
