// Private to the render module: GL context state shared by textures, the renderer and the views.
#pragma once

#include <GLES2/gl2.h>

namespace eng {
class Texture2D;
namespace gl {

// True while a GL context made by one of our views is current on this thread.
bool hasContext();
void setHasContext(bool on);

// Textures holding GL names; the view drops them all when its context ends.
void trackTexture(Texture2D* t);
void untrackTexture(Texture2D* t);
void releaseAllTextures();

}  // namespace gl
}  // namespace eng
