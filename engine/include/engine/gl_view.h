// The GL surface: an SDL2 window (resizable, vsync, exact-fit stretch of the design canvas) or an
// off-screen context for headless runs, created only when something needs pixels. Window events
// come back as engine input (mouse as one finger, real touches, wheel as a pinch, back keys,
// minimise / focus as background / foreground, close).
#pragma once

#include <functional>
#include <string>

#include "engine/base.h"

namespace eng {

class Renderer;
class Image;

struct WindowEvents {
  std::function<void()> onBackground;
  std::function<void()> onForeground;
  std::function<void()> onQuit;
};

class GLView {
 public:
  // A desktop window of w x h pixels (0 x 0: the design canvas scaled to fit the screen).
  static GLView* createWindow(const std::string& title, int w, int h);
  // An off-screen context (SDL offscreen video driver + EGL); null if no GL is available.
  static GLView* createOffscreen(int w, int h);
  // The one view the engine draws into (may be null headless until pixels are needed).
  static GLView* current();
  // Headless: makes sure an off-screen context exists (created on first call); null on failure.
  static GLView* ensureOffscreen();
  static void destroyCurrent();

  virtual ~GLView() = default;
  virtual bool isWindow() const = 0;
  virtual Size frameSize() const = 0;          // pixels
  virtual void makeCurrent() = 0;
  virtual void swapBuffers() = 0;
  // Pumps platform events into the touch / back-key dispatchers and the callbacks.
  virtual void pollEvents(const WindowEvents& ev) = 0;
  virtual Renderer* renderer() = 0;
  // Reads back the current frame (after drawing), right way up, frame-size pixels.
  virtual Image* readPixels() = 0;
};

}  // namespace eng
