// Private to the render module: GL context state shared by textures, the renderer and the views,
// and the thread that owns the context when a view renders on its own thread.
#pragma once

#include <GLES2/gl2.h>

#include <functional>

namespace eng {
class Texture2D;
namespace gl {

// True while a GL context made by one of our views exists (current on the GL thread).
bool hasContext();
void setHasContext(bool on);

// Textures holding GL names; the view drops them all when its context ends (on the GL thread).
void trackTexture(Texture2D* t);
void untrackTexture(Texture2D* t);
void releaseAllTextures();

// The GL thread. Without one (TW_GL_THREAD=0, or no view) GL work runs on the caller's thread.
class Thread;
void setThread(Thread* t);
// True when GL work must hop to the GL thread: one exists and this is another thread.
bool offThread();
void run(std::function<void()> job);       // async when hopping; in order with everything else
void runSync(std::function<void()> job);   // waits until done

class Thread {
 public:
  Thread();
  ~Thread();                                 // finishes queued jobs, then joins
  void post(std::function<void()> job);
  void sync(std::function<void()> job);      // runs job after everything queued before it
  void waitIdle();                           // everything queued so far has run
  bool isCurrent() const;
 private:
  struct State;
  State* s_;
};

}  // namespace gl
}  // namespace eng
