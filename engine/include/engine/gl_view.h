// The GL surface: an SDL2 window (resizable, vsync, exact-fit stretch of the design canvas; full
// screen shows the canvas at its own shape between black bars) or an off-screen context for
// headless runs, created only when something needs pixels. Window events come back as engine
// input (mouse as one finger, real touches, wheel as a pinch, back keys, minimise / focus as
// background / foreground, close); F11 and Alt+Enter switch full screen on and off.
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
  // The window's size in screen points after the player resized it (not in full screen).
  std::function<void(int w, int h)> onResized;
};

// What a key press does in the window.
enum class WindowKey { None, Back, ToggleFullscreen };
// keycode and modifiers as SDL reports them; repeats of a held key do nothing.
WindowKey windowKeyFor(int keycode, unsigned modifiers, bool repeat);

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
  // The usable area of the first screen in points; false when it cannot be asked. The display
  // connection it opens is kept for the next window made.
  static bool usableScreenSize(int& w, int& h);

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

  // Windows only; the others ignore them.
  virtual void setFullscreen(bool) {}
  virtual bool isFullscreen() const { return false; }
  // The window's size in screen points outside full screen (0 x 0 for other views).
  virtual Size windowedSize() const { return Size(); }
  // The picture the desktop shows for the window (straight alpha RGBA); false when refused.
  virtual bool setIcon(const Image&) { return false; }
};

}  // namespace eng
