package com.tindlewick.engine;

import com.tindlewick.test.Calls;

/** Stand-in for the engine's activity: the full-screen ad. */
public class EngineActivity {
  public static void showInterstitialAd() { Calls.add("showInterstitialAd"); }
}
