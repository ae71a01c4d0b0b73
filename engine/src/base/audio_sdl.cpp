// SDL2_mixer audio backend: music stream plus effect chunks on mixer channels. Nothing here runs
// on the audio thread: channel state is polled, no finished callbacks are installed.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "engine/audio.h"
#include "engine/log.h"

namespace eng {
namespace {

// Plays one music stream and many overlapping effects through SDL_mixer. Decoded chunks are cached
// by path, and a table with one slot per mixer channel holds the handle of the effect last started
// there. Stopping or asking about an effect searches that table, so a handle goes stale by itself
// once its channel is reused. open() must succeed before anything else is called.
int toMix(float v) { return int(v * MIX_MAX_VOLUME + 0.5f); }

class SDLAudioBackend : public AudioBackend {
 public:
  ~SDLAudioBackend() override {
    // If open() failed it has already undone its own set-up, so there is nothing to close here.
    if (!opened_) return;
    // Playback stops before the music and chunks are freed, and they are freed before the device
    // closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log("Audio: SDL audio unavailable (%s)", SDL_GetError());
      return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
      log("Audio: cannot open the audio device (%s)", Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // The index in this table is the mixer's channel number, so its size must follow the count the
    // mixer reports. 0 marks a channel with no effect.
    channelHandles_.assign(size_t(Mix_AllocateChannels(32)), 0);
    opened_ = true;
    return true;
  }

  bool playMusic(const std::string& path, bool loop) override {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    // The old stream was freed just above; assigning the result, null or not, means music_ never
    // keeps the freed pointer.
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
      log("Audio: cannot decode \"%s\" (%s)", path.c_str(), Mix_GetError());
      return false;
    }
    Mix_VolumeMusic(toMix(musicVolume_));
    // For music, -1 repeats without end and 1 plays once. For effect channels the number counts
    // extra repeats, so there a single play is 0.
    return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
  }
  void stopMusic() override { Mix_HaltMusic(); }
  void pauseMusic() override { Mix_PauseMusic(); }
  void resumeMusic() override { Mix_ResumeMusic(); }
  void setMusicVolume(float v) override {
    // Kept because playMusic applies it again to each newly loaded stream.
    musicVolume_ = v;
    Mix_VolumeMusic(toMix(v));
  }
  bool isMusicPlaying() const override { return Mix_PlayingMusic() != 0; }

  void preloadEffect(const std::string& path) override { chunk(path); }

  // Returns a handle that is never 0, or 0 if the file can't be decoded or no channel can be had.
  unsigned playEffect(const std::string& path, bool loop, float volume) override {
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) {
      // Every channel busy: grow the mixer rather than drop the sentence.
      int n = Mix_AllocateChannels(int(channelHandles_.size()) * 2);
      // The table grows with the mixer, for example from 32 to 64, before the new channel number
      // is used as an index.
      channelHandles_.resize(size_t(n), 0);
      ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
      if (ch < 0) return 0;
    }
    // A channel keeps the volume of its previous effect, so it is set on each play.
    Mix_Volume(ch, toMix(volume));
    // Pausing acts on channels that are already playing; an effect started during a pause must be
    // paused by itself.
    if (paused_) Mix_Pause(ch);
    unsigned h = ++lastHandle_;
    if (h == 0) h = ++lastHandle_;
    // Overwrites the handle of the finished effect that had this channel, which from now on
    // reports as not playing.
    channelHandles_[size_t(ch)] = h;
    return h;
  }

  void stopEffect(unsigned handle) override {
    int ch = channelOf(handle);
    if (ch >= 0) {
      Mix_HaltChannel(ch);
      channelHandles_[size_t(ch)] = 0;
    }
  }
  void pauseAllEffects() override {
    paused_ = true;
    Mix_Pause(-1);
  }
  void resumeAllEffects() override {
    paused_ = false;
    Mix_Resume(-1);
  }
  void setEffectsVolume(float v) override { Mix_Volume(-1, toMix(v)); }
  bool isEffectPlaying(unsigned handle) const override {
    int ch = channelOf(handle);
    // A paused channel still counts as playing for the mixer, so a paused effect isn't taken for
    // finished.
    return ch >= 0 && Mix_Playing(ch) != 0;
  }

 private:
  // Decodes a file once and keeps it until the backend is destroyed. Failures aren't cached, so
  // the next call tries again.
  Mix_Chunk* chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
      log("Audio: cannot decode \"%s\" (%s)", path.c_str(), Mix_GetError());
      return nullptr;
    }
    chunks_[path] = c;
    return c;
  }
  // A handle of 0 is refused first, as it would otherwise match the first empty slot.
  int channelOf(unsigned handle) const {
    if (!handle) return -1;
    for (size_t i = 0; i < channelHandles_.size(); ++i)
      if (channelHandles_[i] == handle) return int(i);
    return -1;
  }

  Mix_Music* music_ = nullptr;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<unsigned> channelHandles_;   // which effect handle each channel last played
  unsigned lastHandle_ = 0;
  float musicVolume_ = 1;
  bool paused_ = false;
  bool opened_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> AudioEngine::createSDLBackend() {
  auto b = std::make_unique<SDLAudioBackend>();
  // A null result tells the caller that there is no usable device; open() has logged why.
  if (!b->open()) return nullptr;
  return b;
}

}  // namespace eng
