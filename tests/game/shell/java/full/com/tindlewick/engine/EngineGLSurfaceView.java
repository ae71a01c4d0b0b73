package com.tindlewick.engine;

import com.tindlewick.test.Calls;

/** Stand-in for the engine's GL view: the multi-touch switch. */
public class EngineGLSurfaceView {
  public static void multitouchon() { Calls.add("multitouchon"); }
  public static void multitouchoff() { Calls.add("multitouchoff"); }
}
