// Private to the toolkit: whether the skeleton node of the runtime is available to this build.
#pragma once

#if __has_include("spine/skeleton_animation.h")
#include "spine/skeleton_animation.h"
#define TW_HAVE_SKELETON_NODE 1
#else
#define TW_HAVE_SKELETON_NODE 0
#endif
