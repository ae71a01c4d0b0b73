package com.orvanta.tindlewick;

import com.tindlewick.test.Calls;

/** A main activity without "showMore". */
public class Tindlewick {
  private static final Tindlewick instance = new Tindlewick();

  public static Tindlewick hideMore() { Calls.add("hideMore"); return instance; }
}
