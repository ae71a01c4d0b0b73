// Private to the toolkit: the skeleton node of the runtime.
#pragma once

#include "spine/skeleton_animation.h"
