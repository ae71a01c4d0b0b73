package com.orvanta.tindlewick;

import com.tindlewick.test.Calls;

/** Stand-in for the app's main activity: records what the game asks of it. */
public class Tindlewick {
  private static final Tindlewick instance = new Tindlewick();

  public static Tindlewick showMore() { Calls.add("showMore"); return instance; }
  public static Tindlewick hideMore() { Calls.add("hideMore"); return instance; }
  public static Tindlewick mainScreenTrue() { Calls.add("mainScreenTrue"); return instance; }
  public static Tindlewick mainScreenFalse() { Calls.add("mainScreenFalse"); return instance; }
  public static Tindlewick getAd() { Calls.add("getAd"); return instance; }
  public static Tindlewick getInstance() { Calls.add("getInstance"); return instance; }
  public static void call_multilang(String index) { Calls.add("call_multilang:" + index); }

  public void adshow() { Calls.add("adshow"); }
}
