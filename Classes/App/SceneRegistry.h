// Scenes by name: screens and levels register a maker, and anyone can build a scene by its name,
// so the game libraries only depend downwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

// Names: "MainScreen", "LevelScreen", "Phase1" ... "Phase11". A second registration replaces the
// first.
void RegisterScene(const std::string& name, std::function<eng::Scene*()> make);
// A new scene, or null and one log line when the name is not registered (or its maker failed).
eng::Scene* MakeScene(const std::string& name);
bool HasScene(const std::string& name);
// Every registered name, in name order.
std::vector<std::string> RegisteredSceneNames();
// Forgets every maker (tests).
void ClearSceneRegistry();

// Registration entry points of the screen and level libraries (defined there; the desktop and
// Android mains call them when those libraries are linked).
void RegisterScreenScenes();
void RegisterLevelScenes();
