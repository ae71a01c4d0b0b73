// Sound lengths from the files themselves, for the backends: MP3 through mpg123 (gapless, so the
// length is what plays), WAV through SDL.
#include <SDL.h>
#include <mpg123.h>

#include <cctype>
#include <cstring>
#include <string>

#include "engine/audio.h"

namespace eng {
namespace {

// Measures a sound in seconds, with 0 for anything that can't be opened or understood. A name
// ending in .wav is loaded by SDL and its length computed from the byte count; any other name goes
// to mpg123, which scans the stream for its sample count.
double mp3Duration(const std::string& path) {
  // The static initialiser runs once, even with several threads calling.
  static bool inited = [] { return mpg123_init() == MPG123_OK; }();
  if (!inited) return 0;
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return 0;
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  double secs = 0;
  if (mpg123_open(h, path.c_str()) == MPG123_OK) {
    long rate = 0;
    int channels = 0, enc = 0;
    if (mpg123_getformat(h, &rate, &channels, &enc) == MPG123_OK && rate > 0 &&
        mpg123_scan(h) == MPG123_OK) {
      // Counted per channel, so the channel count plays no part: 441000 samples at 44100 Hz are 10
      // s. Errors come back negative and leave 0.
      off_t samples = mpg123_length(h);
      if (samples > 0) secs = double(samples) / double(rate);
    }
    mpg123_close(h);
  }
  mpg123_delete(h);
  return secs;
}

double wavDuration(const std::string& path) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return 0;
  SDL_FreeWAV(buf);
  // 16-bit stereo has 2 * 2 = 4 bytes a frame, so 176400 bytes at 44100 Hz are 1 s.
  int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) return 0;
  return double(len) / double(frameBytes) / double(spec.freq);
}

// Only s is lowered, so suffix must be given in lower case. The cast matters: tolower is undefined
// for negative char values.
bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower((unsigned char)s[s.size() - n + i]) != suffix[i]) return false;
  return true;
}

}  // namespace

double AudioBackend::decodedLength(const std::string& path) {
  return endsWith(path, ".wav") ? wavDuration(path) : mp3Duration(path);
}

}  // namespace eng
