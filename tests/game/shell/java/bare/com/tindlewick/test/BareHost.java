package com.tindlewick.test;

/** Runs the game's bridge calls with this loader's classes: the main activity lacks showMore and
 *  there is no analytics class. */
public final class BareHost {
  private static native void runBridgeCalls();

  public static String[] go() {
    runBridgeCalls();
    return Calls.drain();
  }
}
