package com.tindlewick.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** Loads the bare host (a main activity without some methods, no analytics) on its own. */
public final class Loader {
  public static Class<?> loadBare(String dir) throws Exception {
    URL[] urls = {new File(dir).toURI().toURL()};
    ClassLoader bare = new URLClassLoader(urls, null);
    return Class.forName("com.tindlewick.test.BareHost", true, bare);
  }
}
