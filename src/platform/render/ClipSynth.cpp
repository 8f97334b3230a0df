/*
 * Turns a clip's description into one buffer of mono samples. synthesize sizes the buffer from the
 * clip's length, lets the generator named by the clip fill it, then scales the result to a common
 * peak times the clip's volume. Generators therefore need not care about their own loudness, and
 * one of them, engine_note, may change the buffer's length.
 */
#include "platform/render/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Log.h"

namespace kb::render {

namespace {

constexpr float kTwoPi = 2 * kPi;

// An xorshift generator with a fixed seed, so a clip sounds the same each time it is made. The
// state must not be zero, or it would stay zero.
struct Noise {
  uint32_t s = 0x9e3779b9u;
  float next() {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return (s & 0xffffff) / float(0x7fffff) - 1;
  }
};

void click(std::vector<float>& out, const AudioClip& c, int rate) {
  Noise n;
  float f = c.frequency > 0 ? c.frequency : 1000;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / rate;
    float env = std::exp(-t * 60);
    out[i] = env * (0.7f * std::sin(kTwoPi * f * t) + 0.3f * n.next() * std::exp(-t * 400));
  }
}

// Whole periods of the firing note, so the loop joins without a click.
void engine_note(std::vector<float>& out, const AudioClip& c, int rate) {
  // One second at 48000 and 55 Hz gives 55 periods, made even as 56; the buffer becomes 48873
  // samples and the note about 54.9997 Hz, so that 56 periods fit it exactly.
  float f = c.frequency > 0 ? c.frequency : 55;
  size_t periods = std::max<size_t>(2, static_cast<size_t>(std::lround(out.size() * f / rate)));
  periods += periods & 1;  // the half-rate rumble needs an even count
  out.assign(static_cast<size_t>(std::lround(periods * rate / f)), 0);
  float fr = float(periods) * rate / out.size();  // exact loop frequency
  for (size_t i = 0; i < out.size(); ++i) {
    float ph = kTwoPi * fr * i / rate;
    float saw = 0;
    for (int h = 1; h <= 7; ++h) saw += std::sin(ph * h) / h;
    float rumble = 0.5f + 0.5f * std::sin(ph * 0.5f);
    out[i] = 0.55f * saw * (0.6f + 0.4f * rumble) + 0.25f * std::sin(ph * 0.5f);
  }
}

void warning(std::vector<float>& out, const AudioClip& c, int rate) {
  float f = c.frequency > 0 ? c.frequency : 880;
  const float beep = 0.15f;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / rate;
    int k = static_cast<int>(t / beep);
    float tone = (k & 1) ? f * 0.75f : f;
    float local = t - k * beep;
    // Rises over the first 5 ms of a beep and falls over the last 5, so the change of pitch falls
    // in silence.
    float env = std::min(1.0f, local * 200) * std::min(1.0f, (beep - local) * 200);
    float s = std::sin(kTwoPi * tone * t);
    out[i] = env * (0.6f * s + 0.25f * std::sin(3 * kTwoPi * tone * t));
  }
}

void chime(std::vector<float>& out, const AudioClip& c, int rate) {
  float f = c.frequency > 0 ? c.frequency : 660;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / rate;
    // The higher partials are not whole multiples of the note and die away faster, which gives the
    // ring of a bell.
    out[i] = std::exp(-t * 5) * (0.6f * std::sin(kTwoPi * f * t) +
                                 0.25f * std::sin(kTwoPi * f * 2.76f * t) * std::exp(-t * 4) +
                                 0.15f * std::sin(kTwoPi * f * 5.4f * t) * std::exp(-t * 8));
  }
}

// Each note a soft pluck with a fifth below, faded out inside its beat so the loop
// joins cleanly.
void music(std::vector<float>& out, const AudioClip& c, int rate) {
  float beat = c.tempo > 0 ? 60.0f / c.tempo : 0.5f;
  // Samples per beat: a tempo of 120 at a rate of 48000 gives 24000.
  size_t per = static_cast<size_t>(beat * rate);
  for (size_t n = 0; n < c.notes.size(); ++n) {
    float f = c.notes[n];
    // A note of zero or less is a rest; its beat still passes.
    if (f <= 0) continue;
    for (size_t i = 0; i < per && n * per + i < out.size(); ++i) {
      float t = float(i) / rate;
      // About 7 ms of attack, a decay, and a fade over the last 25 ms of the beat.
      float env = std::min(1.0f, t * 150) * std::exp(-t * 3.5f) * std::min(1.0f, (beat - t) * 40);
      float ph = kTwoPi * f * t;
      float tone = 0.6f * std::sin(ph) + 0.2f * std::sin(2 * ph) + 0.25f * std::sin(ph * 2 / 3);
      out[n * per + i] += env * tone;
    }
  }
}

}  // namespace

std::vector<float> synthesize(const AudioClip& clip, int rate) {
  float length = clip_length(clip);
  std::vector<float> out(static_cast<size_t>(std::max(0.0f, length) * rate), 0.0f);
  if (out.empty()) return out;
  const std::string& s = clip.synth;
  if (s == "click")
    click(out, clip, rate);
  else if (s == "engine")
    engine_note(out, clip, rate);
  else if (s == "warning")
    warning(out, clip, rate);
  else if (s == "chime")
    chime(out, clip, rate);
  else if (s == "music")
    music(out, clip, rate);
  else
    log::error("clip '" + clip.name() + "': unknown synth '" + s + "', silent");
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  // With a peak of 1.6 and a volume of 0.5 the gain is 0.25, so the loudest sample ends at 0.4. A
  // silent buffer takes gain 0, which avoids dividing by zero.
  float gain = peak > 0 ? 0.8f / peak * std::clamp(clip.volume, 0.0f, 1.0f) : 0;
  for (float& v : out) v *= gain;
  return out;
}

}  // namespace kb::render
