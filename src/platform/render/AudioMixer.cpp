/*
 * Mixes the playing sources into stereo float samples, with the work split between two threads.
 * update, on the game's side, turns the sources into a list of Wanted entries and leaves it under
 * the mutex; render, on the audio thread, takes a fresh list, matches it to the voices it already
 * has and adds up their samples. Playback positions live only in the voices, so the game never
 * sets them.
 */
#include "platform/render/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/ClipSynth.h"

namespace kb::render {

// The device callback uses this object, so the device must be closed before the members go.
AudioMixer::~AudioMixer() { close(); }

std::string AudioMixer::open() {
  close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio: ") + SDL_GetError();
  audio_inited_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioMixer::callback;
  want.userdata = this;
  // Only the rate may differ from the request; SDL converts the rest, so render can count on
  // stereo floats. The device opens paused, which lets rate_ be set before playing starts.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    std::string e = std::string("no audio device: ") + SDL_GetError();
    close();
    return e;
  }
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void AudioMixer::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audio_inited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_inited_ = false;
}

// The entry holds the clip as well as its samples: while it lives, no other clip can take the same
// address and be given the wrong sound.
AudioMixer::Pcm AudioMixer::pcm_of(const std::shared_ptr<AudioClip>& clip) {
  auto it = cache_.find(clip.get());
  if (it != cache_.end()) return it->second.second;
  Pcm pcm = std::make_shared<const std::vector<float>>(synthesize(*clip, rate_));
  cache_.emplace(clip.get(), std::make_pair(clip, pcm));
  return pcm;
}

void AudioMixer::update(const Engine& engine) {
  std::vector<Wanted> wanted;
  engine.for_each_enabled<AudioSource>([&](const AudioSource& s) {
    if (!s.playing || !s.clip) return;
    Handle h = s.handle();
    Pcm pcm = pcm_of(s.clip.shared());
    if (pcm->empty()) return;
    // The generation in the upper half tells a new source from an old one that had the same index.
    // The floor on pitch keeps a voice moving forward, since zero would stall it and a negative
    // step would leave the buffer.
    wanted.push_back({(uint64_t(h.generation) << 32) | h.index, s.play_serial(), pcm,
                      std::clamp(s.volume, 0.0f, 1.0f), std::max(0.05f, s.effective_pitch()),
                      s.loop});
  });
  {
    // Synthesis is done by now, so the audio thread waits for no more than a move.
    std::lock_guard lock(mutex_);
    wanted_ = std::move(wanted);
    fresh_ = true;
  }
  // Clips whose scenes are gone (only this cache holds them) are let go now and then.
  if (++updates_ % 300 == 0)
    std::erase_if(cache_, [](auto& kv) { return kv.second.first.use_count() == 1; });
}

int AudioMixer::voice_count() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::render(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.0f);
  std::lock_guard lock(mutex_);
  if (fresh_) {
    // The sources as the game left them: keep the place of a voice whose source is
    // still the same play, start over a played-again one, drop the stopped ones.
    std::vector<Voice> next;
    next.reserve(wanted_.size());
    for (const Wanted& w : wanted_) {
      auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.w.key == w.key && v.w.serial == w.serial && v.w.pcm == w.pcm;
      });
      Voice v;
      // The copy carries done too, so a finished one-shot stays silent while its source still
      // counts as playing.
      if (it != voices_.end()) v = *it;
      v.w = w;
      next.push_back(v);
    }
    voices_ = std::move(next);
    fresh_ = false;
  }
  for (Voice& v : voices_) {
    if (v.done) continue;
    const std::vector<float>& pcm = *v.w.pcm;
    const double n = static_cast<double>(pcm.size());
    for (int i = 0; i < frames; ++i) {
      if (v.position >= n) {
        if (!v.w.loop) {
          v.done = true;
          break;
        }
        v.position = std::fmod(v.position, n);
      }
      size_t a = static_cast<size_t>(v.position);
      // The neighbour to blend with: after the last sample a loop wraps to the first, while a
      // single play repeats the last.
      size_t b = a + 1 < pcm.size() ? a + 1 : (v.w.loop ? 0 : a);
      float f = static_cast<float>(v.position - a);
      float s = (pcm[a] + (pcm[b] - pcm[a]) * f) * v.w.volume;
      out[2 * i] += s;
      out[2 * i + 1] += s;
      v.position += v.w.pitch;
    }
  }
  // A soft limit instead of hard clipping when many sounds play at once.
  for (int i = 0; i < frames * 2; ++i) {
    // Below 0.7 samples pass unchanged; above, tanh bends them towards 1, so a sum of 1.0 comes
    // out near 0.93.
    float x = out[i];
    out[i] = std::fabs(x) < 0.7f
                 ? x
                 : std::copysign(0.7f + 0.3f * std::tanh((std::fabs(x) - 0.7f) / 0.3f), x);
  }
}

void AudioMixer::callback(void* self, Uint8* stream, int len) {
  static_cast<AudioMixer*>(self)->render(reinterpret_cast<float*>(stream),
                                         len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace kb::render
