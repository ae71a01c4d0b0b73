// Audio engine: ids, state and the record of every call; the sounding, decoding and lengths are
// the backend's job.
#include "engine/audio.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/log.h"
#include "engine/trace.h"
#include "engine/value.h"

namespace eng {
namespace {

// Tracks music and effects so that the game gets the same ids, answers and call record with or
// without a device. Calls update one shared state, pass the work to the backend if there is one,
// and add a record that also goes to the trace. An effect has two numbers: the id given to the
// caller and the backend's own handle. Without a handle, whether it still plays is worked out from
// the virtual clock and the sound's length.
struct Effect {
  std::string file;
  double start = 0;
  double duration = 0;
  bool loop = false;
  unsigned handle = 0;   // backend handle, 0 without a backend
};

// The single state behind AudioEngine; the backend is owned here.
struct AudioState {
  std::unique_ptr<AudioBackend> backend;
  std::vector<AudioRecord> records;
  std::map<unsigned, Effect> effects;   // started and not stopped
  // Ids start at 1 because playEffect returns 0 for "nothing was started".
  unsigned nextId = 1;
  std::string musicFile;
  bool musicOn = false;
  bool musicPaused = false;
  bool musicLoop = false;
  double musicStart = 0;
  // Stays 0 for looping music, whose end is never computed.
  double musicDuration = 0;
  float musicVolume = 1;
  float effectsVolume = 1;
  bool effectsPaused = false;
};

// Built on first use, so it is ready even for calls made during static initialisation.
AudioState& S() {
  static AudioState s;
  return s;
}

// NaN is the one value unequal to itself; it becomes 0, as min and max would not filter it
// reliably.
float clamp01(float v) { return v != v ? 0.f : std::min(1.f, std::max(0.f, v)); }

// Stores the full record, but traces only the fields that mean something for the operation. "play"
// and "music" trace the file even when it is empty.
void note(const std::string& op, const std::string& file = "", unsigned id = 0, float value = 0,
          bool loop = false, const std::string& heard = "") {
  AudioRecord r{virtualNow(), op, file, id, value, loop, heard};
  S().records.push_back(r);
  std::vector<TraceField> f{Trace::str("op", op)};
  if (!file.empty() || op == "play" || op == "music") f.push_back(Trace::str("file", file));
  if (op == "play" || op == "stop") f.push_back(Trace::integer("id", id));
  if (op == "play" || op == "music") f.push_back(Trace::boolean("loop", loop));
  if (op == "musicVolume" || op == "effectsVolume") f.push_back(Trace::num("value", value));
  Trace::get().record("sound", std::move(f));
}

// The file behind a sound name, or "" when there is none.
std::string soundPath(const std::string& file) {
  std::string p = resolveAsset(file);
  return ::access(p.c_str(), R_OK) == 0 ? p : "";
}

// The file the player hears for a sound name: the version in the player's language when there is
// one (resolveLocalizedAsset), else the default file; "" when there is none.
std::string heardPath(const std::string& file) {
  std::string p = resolveLocalizedAsset(file);
  return ::access(p.c_str(), R_OK) == 0 ? p : "";
}

// The backend decides when it holds a handle for the effect. Otherwise a loop lives until it is
// stopped, and a 2 s effect started at 10 is alive until just before 12.
bool effectAlive(unsigned id, const Effect& e) {
  (void)id;
  AudioState& s = S();
  if (s.backend && e.handle) return s.backend->isEffectPlaying(e.handle);
  if (e.loop) return true;
  return virtualNow() - e.start < e.duration;
}

// Finished effects stay in the map until this runs, and with fewer than 64 entries it does
// nothing. That keeps the map small without a scan on every play.
void pruneFinished() {
  AudioState& s = S();
  if (s.effects.size() < 64) return;
  for (auto it = s.effects.begin(); it != s.effects.end();) {
    // erase returns the next iterator; advancing the erased one would be invalid.
    if (!effectAlive(it->first, it->second)) it = s.effects.erase(it);
    else ++it;
  }
}


}  // namespace

AudioEngine& AudioEngine::get() {
  static AudioEngine e;
  return e;
}

// Swaps the device while the bookkeeping lives on. The old backend is silenced first, and a null
// argument leaves the engine running on the clock alone.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
  AudioState& s = S();
  if (s.backend) {
    s.backend->stopMusic();
    for (auto& [id, e] : s.effects)
      if (e.handle) s.backend->stopEffect(e.handle);
  }
  // Handles belong to the old backend and could name some other sound in the new one. With 0 these
  // effects are timed by the clock from now on.
  for (auto& [id, e] : s.effects) e.handle = 0;
  s.backend = std::move(backend);
  if (s.backend) {
    // A new backend doesn't know the volumes set earlier, so they are passed on here.
    s.backend->setMusicVolume(s.musicVolume);
    s.backend->setEffectsVolume(s.effectsVolume);
  }
}

// Stops the current music first, so an empty name, a missing file or a refusal by the backend
// leaves silence rather than the old tune.
void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  AudioState& s = S();
  if (s.backend && s.musicOn) s.backend->stopMusic();
  s.musicOn = false;
  s.musicPaused = false;
  // Recorded before the checks, so failed requests appear too.
  note("music", file, 0, 0, loop);
  if (file.empty()) return;
  std::string path = soundPath(file);
  if (path.empty()) {
    log("Audio: missing music \"%s\"", file.c_str());
    return;
  }
  if (s.backend && !s.backend->playMusic(path, loop)) {
    log("Audio: cannot play music \"%s\"", file.c_str());
    return;
  }
  s.musicFile = file;
  s.musicOn = true;
  s.musicLoop = loop;
  s.musicStart = virtualNow();
  s.musicDuration = loop ? 0 : soundDuration(path);
}

void AudioEngine::stopBackgroundMusic() {
  AudioState& s = S();
  if (s.backend) s.backend->stopMusic();
  s.musicOn = false;
  s.musicPaused = false;
  note("stopMusic");
}

void AudioEngine::pauseBackgroundMusic() {
  AudioState& s = S();
  if (s.backend) s.backend->pauseMusic();
  s.musicPaused = true;
  note("pauseMusic");
}

void AudioEngine::resumeBackgroundMusic() {
  AudioState& s = S();
  if (s.backend) s.backend->resumeMusic();
  s.musicPaused = false;
  note("resumeMusic");
}

// Clamped before it is stored, so the state, the backend and the record agree: 1.7 becomes 1 in
// all three.
void AudioEngine::setBackgroundMusicVolume(float v) {
  AudioState& s = S();
  s.musicVolume = clamp01(v);
  if (s.backend) s.backend->setMusicVolume(s.musicVolume);
  note("musicVolume", "", 0, s.musicVolume);
}

float AudioEngine::getBackgroundMusicVolume() const { return S().musicVolume; }

// Paused music counts as not playing. Without a backend, looping music plays until stopped and
// other music until its length has passed.
bool AudioEngine::isBackgroundMusicPlaying() const {
  AudioState& s = S();
  if (!s.musicOn || s.musicPaused) return false;
  if (s.backend) return s.backend->isMusicPlaying();
  if (s.musicLoop) return true;
  return virtualNow() - s.musicStart < s.musicDuration;
}

// Returns the id for stopEffect and isEffectPlaying, or 0 if nothing started. An empty name is
// ignored without a record; a missing or refused file is recorded with id 0.
unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
  AudioState& s = S();
  if (file.empty()) return 0;
  std::string path = heardPath(file);
  if (path.empty()) {
    log("Audio: missing sound \"%s\"", file.c_str());
    note("play", file, 0, 0, loop);
    return 0;
  }
  unsigned handle = 0;
  if (s.backend) {
    handle = s.backend->playEffect(path, loop, s.effectsVolume);
    if (!handle) {
      log("Audio: cannot play sound \"%s\"", file.c_str());
      note("play", file, 0, 0, loop);
      return 0;
    }
  }
  // Runs before the new entry is added, so only older effects are examined.
  pruneFinished();
  unsigned id = s.nextId++;
  // After the largest unsigned value the counter wraps to 0, which is reserved, so it goes on from
  // 1.
  if (s.nextId == 0) s.nextId = 1;
  Effect e;
  e.file = file;
  e.start = virtualNow();
  // timed by the default file, whatever language is heard, so that timings never change with it
  const std::string timed = soundPath(file);
  // If only the localized file exists, its own length is used.
  e.duration = soundDuration(timed.empty() ? path : timed);
  e.loop = loop;
  e.handle = handle;
  s.effects[id] = e;
  note("play", file, id, 0, loop, path);
  return id;
}

// Records the call even for an id that is unknown or already pruned; the file name is then empty.
void AudioEngine::stopEffect(unsigned id) {
  AudioState& s = S();
  auto it = s.effects.find(id);
  std::string file;
  if (it != s.effects.end()) {
    file = it->second.file;
    if (s.backend && it->second.handle) s.backend->stopEffect(it->second.handle);
    s.effects.erase(it);
  }
  note("stop", file, id);
}

void AudioEngine::stopAllEffects() {
  AudioState& s = S();
  if (s.backend)
    for (auto& [id, e] : s.effects)
      if (e.handle) s.backend->stopEffect(e.handle);
  s.effects.clear();
  note("stopAll");
}

void AudioEngine::pauseAllEffects() {
  AudioState& s = S();
  if (s.backend) s.backend->pauseAllEffects();
  s.effectsPaused = true;
  note("pauseAll");
}

void AudioEngine::resumeAllEffects() {
  AudioState& s = S();
  if (s.backend) s.backend->resumeAllEffects();
  s.effectsPaused = false;
  note("resumeAll");
}

void AudioEngine::setEffectsVolume(float v) {
  AudioState& s = S();
  s.effectsVolume = clamp01(v);
  if (s.backend) s.backend->setEffectsVolume(s.effectsVolume);
  note("effectsVolume", "", 0, s.effectsVolume);
}

float AudioEngine::getEffectsVolume() const { return S().effectsVolume; }

bool AudioEngine::isEffectPlaying(unsigned id) const {
  auto it = S().effects.find(id);
  return it != S().effects.end() && effectAlive(id, it->second);
}

// Loads the version that will be heard, with no record made.
void AudioEngine::preloadEffect(const std::string& file) {
  if (file.empty()) return;
  std::string path = heardPath(file);
  if (path.empty()) {
    log("Audio: missing sound \"%s\"", file.c_str());
    return;
  }
  // Called only to fill the length cache, so that the first play needn't decode the default file.
  soundDuration(file);
  if (S().backend) S().backend->preloadEffect(path);
}

// Lengths are cached by resolved path for the life of the process; reset() doesn't clear them. A
// file that can't be read gives 0.
double AudioEngine::soundDuration(const std::string& name) {
  static std::mutex m;
  static std::map<std::string, double> cache;
  std::string path = resolveAsset(name);
  {
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
  }
  if (::access(path.c_str(), R_OK) != 0) return 0;   // not cached: the file may appear later
  // Decoding runs outside the lock, so a slow file doesn't hold up lookups of others. Two threads
  // may both measure a file; the later one just stores its result again.
  double d = S().backend ? S().backend->soundLength(path) : AudioBackend::decodedLength(path);
  std::lock_guard<std::mutex> lock(m);
  cache[path] = d;
  return d;
}

// This refers to the live list: later calls add to it and clearRecords or reset empties it, so
// copy what must last.
const std::vector<AudioRecord>& AudioEngine::records() const { return S().records; }
void AudioEngine::clearRecords() { S().records.clear(); }

// Returns to the starting state but keeps the backend installed. No record is made, and ids start
// at 1 again, so ids from before must not be used afterwards.
void AudioEngine::reset() {
  AudioState& s = S();
  if (s.backend) {
    s.backend->stopMusic();
    for (auto& [id, e] : s.effects)
      if (e.handle) s.backend->stopEffect(e.handle);
    // A backend may keep its own pause flag, as the SDL one does; left set, it would pause the
    // next effects too.
    s.backend->resumeAllEffects();
    s.backend->setMusicVolume(1);
    s.backend->setEffectsVolume(1);
  }
  s.effects.clear();
  s.records.clear();
  s.nextId = 1;
  s.musicFile.clear();
  s.musicOn = s.musicPaused = s.musicLoop = false;
  s.musicVolume = s.effectsVolume = 1;
  s.effectsPaused = false;
}

}  // namespace eng
