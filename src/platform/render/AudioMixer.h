#pragma once
// Plays the engine's sound sources on an SDL audio device: every playing source on an
// active object is a voice at its volume and pitch, looping or once; play() starts it
// over, stop() (or disabling it) silences it. Clips are synthesised once and kept.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Assets.h"

namespace kb {
class Engine;
}

namespace kb::render {

class AudioMixer {
 public:
  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the default output device; empty on success. Without a device the mixer
  // still mixes on demand (render), which the tests use.
  std::string open();
  void close();
  bool is_open() const { return device_ != 0; }
  int sample_rate() const { return rate_; }
  void set_sample_rate(int rate) { rate_ = rate; }

  // Takes the sources' state; once a frame on the main thread.
  void update(const Engine& engine);
  // Mixes the next frames of stereo float samples (the device callback calls this).
  void render(float* out, int frames);
  int voice_count();

 private:
  using Pcm = std::shared_ptr<const std::vector<float>>;
  struct Wanted {
    uint64_t key;  // the source's handle
    uint32_t serial;
    Pcm pcm;
    float volume, pitch;
    bool loop;
  };
  struct Voice {
    Wanted w;
    double position = 0;  // in samples
    bool done = false;
  };
  Pcm pcm_of(const std::shared_ptr<AudioClip>& clip);
  static void callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  bool audio_inited_ = false;
  int rate_ = 48000;
  std::unordered_map<const AudioClip*, std::pair<std::shared_ptr<AudioClip>, Pcm>> cache_;
  uint64_t updates_ = 0;

  std::mutex mutex_;
  std::vector<Wanted> wanted_;  // guarded
  bool fresh_ = false;          // guarded
  std::vector<Voice> voices_;   // audio thread (or render's caller)
};

}  // namespace kb::render
