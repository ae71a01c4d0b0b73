package com.tindlewick.test;

import java.util.ArrayList;
import java.util.List;

/** What the stand-in host classes were asked to do, in order. */
public final class Calls {
  private static final List<String> calls = new ArrayList<>();

  public static synchronized void add(String call) { calls.add(call); }

  public static synchronized String[] drain() {
    String[] out = calls.toArray(new String[0]);
    calls.clear();
    return out;
  }
}
