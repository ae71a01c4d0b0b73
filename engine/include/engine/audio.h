// Audio engine: looping background music and sound effects with volumes, pause / resume / stop.
// Backends: SDL2_mixer for play, and a recording backend (what started and stopped, when, with
// which id) for tests and headless runs. Every call is also written to the trace.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void setMusicVolume(float v) = 0;
  // Returns a backend handle > 0, or 0 on failure.
  virtual unsigned playEffect(const std::string& path, bool loop, float volume) = 0;
  virtual void stopEffect(unsigned handle) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float v) = 0;
  virtual bool isEffectPlaying(unsigned handle) const = 0;
  virtual bool isMusicPlaying() const { return true; }   // false once non-looping music ended
  virtual void preloadEffect(const std::string& path) { (void)path; }
  // Length in seconds of a sound file (a path); 0 if unknown. By default decodedLength.
  virtual double soundLength(const std::string& path) const { return decodedLength(path); }
  // The length decoded from the file: MP3 through mpg123, WAV through SDL; 0 if unknown.
  static double decodedLength(const std::string& path);
};

struct AudioRecord {
  double t;              // virtual time
  std::string op;        // "music", "stopMusic", "pauseMusic", "resumeMusic", "musicVolume",
                         // "play", "stop", "stopAll", "pauseAll", "resumeAll", "effectsVolume"
  std::string file;      // as the game named it
  unsigned id = 0;
  float value = 0;       // volume for the volume ops
  bool loop = false;
  std::string heard;     // "play": the file that was played (the language's version, if any)
};

class AudioEngine {
 public:
  static AudioEngine& get();

  // Takes ownership. Null selects the recording-only backend (nothing audible).
  void setBackend(std::unique_ptr<AudioBackend> backend);
  static std::unique_ptr<AudioBackend> createSDLBackend();   // null if SDL audio can't open

  void playBackgroundMusic(const std::string& file, bool loop);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void setBackgroundMusicVolume(float v);
  float getBackgroundMusicVolume() const;
  bool isBackgroundMusicPlaying() const;

  // Effects get ids 1, 2, 3, ... A missing file logs and returns 0 (and is recorded). An empty
  // file name returns 0 without a log line (the game's silent hooks). The file played is the one
  // in the player's language where there is one (resolveLocalizedAsset); the record, the trace
  // and the effect's length are those of the name as given and its default file.
  unsigned playEffect(const std::string& file, bool loop = false);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float v);
  float getEffectsVolume() const;
  // Playing from the engine's point of view: started, not stopped, and (with a real backend)
  // still sounding; with the recording backend, until stopped or its decoded length passed.
  // Recording mode behaves like a muted device: effects volume 0 or paused effects still get
  // ids, are recorded and end when their length has passed in virtual time.
  bool isEffectPlaying(unsigned id) const;
  void preloadEffect(const std::string& file);

  // Length in seconds of a sound file, as the backend tells it (the recording mode decodes the
  // file); 0 if unknown. A path or an asset name (looked up through resolveAsset, value.h). Cached.
  static double soundDuration(const std::string& path);

  const std::vector<AudioRecord>& records() const;
  void clearRecords();
  void reset();   // stops everything, forgets ids and records, keeps the backend
};

}  // namespace eng
