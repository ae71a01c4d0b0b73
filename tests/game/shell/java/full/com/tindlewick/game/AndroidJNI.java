package com.tindlewick.game;

import com.tindlewick.test.Calls;

/** The JNI support class: the share sheet, and the two callbacks into the game. */
public class AndroidJNI {
  public static native void ScaleMyView(String pixels);
  public static native void saveShareCallback();

  public static void SaveImageAndroidJNI(String file) { Calls.add("SaveImageAndroidJNI:" + file); }

  /** The banner callback as the host sends it from a thread of its own. */
  public static void scaleFromOwnThread(String pixels) throws InterruptedException {
    Thread t = new Thread(() -> ScaleMyView(pixels), "host-banner");
    t.start();
    t.join();
  }
}
