// Everything a screen, level or popup shares, in one include: the screen base layer, the scene
// tags, the level frame and back key, the level table and the screen scenes' registration.
#pragma once

#include "Screens/LevelFrame.h"
#include "Screens/LevelTable.h"
#include "Screens/SceneTags.h"
#include "Screens/ScreenLayer.h"

// Registers "MainScreen" and "LevelScreen" with the scene registry.
void RegisterScreenScenes();
