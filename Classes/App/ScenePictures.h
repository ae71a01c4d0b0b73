// The pictures a scene shows when it is built, from the asset pack's index, so that they can be
// decoded on worker threads while the player still looks at the screen before it.
#pragma once

#include <string>
#include <vector>

// The scene's own pictures and skeleton pages and, for a level ("Phase<N>"), those of the level
// frame and the shared ones (hint hand, popups); empty when the pack has no index (one log line when it has a broken one).
std::vector<std::string> ScenePictures(const std::string& sceneName);
// Hands ScenePictures(sceneName) to the texture cache's preload (unless switched off).
void PreloadScenePictures(const std::string& sceneName);
// On by default; benchmarks switch it off to compare.
void SetScenePreloadEnabled(bool on);
