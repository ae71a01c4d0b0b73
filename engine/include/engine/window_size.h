// The desktop window's last size, kept between runs in a small file of the data folder
// ("window-size", one line "WIDTHxHEIGHT" in screen points). A broken file or one larger than the
// screen is ignored with one log line; the file is replaced atomically.
#pragma once

#include <string>

namespace eng {

// "WIDTHxHEIGHT" with an optional line end; both at least kMinWindowSide. False on anything else.
bool parseWindowSize(const std::string& text, int& w, int& h);

// Reads the size from `path`. False when there is no file (silently), or, with one log line,
// when it is broken or does not fit a screen of screenW x screenH (0 x 0: not checked).
bool readWindowSize(const std::string& path, int screenW, int screenH, int& w, int& h);

// Writes the size to `path` through a temporary file renamed over it; false (logged) on failure.
bool writeWindowSize(const std::string& path, int w, int h);

constexpr int kMinWindowSide = 64;
constexpr const char* kWindowSizeFile = "window-size";

}  // namespace eng
