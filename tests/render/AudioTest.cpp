// Sound made in code and mixed from the sources' state: loops, one-shots, volume, pitch,
// stop and play-again, without a sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestEngine.h"
#include "platform/engine/AudioSource.h"
#include "platform/render/AudioMixer.h"
#include "platform/render/ClipSynth.h"

namespace {

// Frames per second. Mixed sound is interleaved stereo, so one second of it is 96000 floats, while
// a synthesized clip has one float per frame.
constexpr int kRate = 48000;

// The range counts floats, not frames, so stereo callers double their frame numbers. The end is
// clamped to the size, and an empty range gives 0, the same answer as silence.
float rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? float(std::sqrt(sum / (to - from))) : 0;
}

// Upward zero crossings per second of the left channel.
float crossings(const std::vector<float>& stereo) {
  int n = 0;
  // Stepping by 2 from index 2 stays on the left channel. Each rise from below zero to zero or
  // above counts once.
  for (size_t i = 2; i < stereo.size(); i += 2) n += stereo[i - 2] < 0 && stereo[i] >= 0;
  // Half the floats are frames, and frames over the rate are seconds: 48000 floats are 24000
  // frames, or 0.5 s.
  return n / (stereo.size() / 2.0f / kRate);
}

TEST(ClipSynth, EveryKindSoundsForItsLengthAndUnknownOnesAreSilentWithAnError) {
  struct Case {
    const char* synth;
    float duration;
    float length;  // seconds of one pass
  };
  for (Case c : {Case{"click", 0.05f, 0.05f}, Case{"warning", 0.6f, 0.6f},
                 Case{"chime", 0.8f, 0.8f}, Case{"engine", 0.5f, 0.5f}}) {
    kb::AudioClip clip("C");
    clip.synth = c.synth;
    clip.frequency = 110;
    clip.duration = c.duration;
    std::vector<float> s = kb::render::synthesize(clip, kRate);
    // The tolerance of 0.02 s lets a synth shift the length a little, by up to 960 samples at this
    // rate.
    EXPECT_NEAR(s.size() / float(kRate), c.length, 0.02) << c.synth;
    EXPECT_GT(rms(s), 0.05f) << c.synth;
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.81f) << c.synth;
  }
  kb::log::set_printing(false);
  // Clearing first makes the last captured message the one from the clip below.
  kb::log::clear_captured();
  kb::AudioClip odd("Odd");
  odd.synth = "kazoo";
  std::vector<float> s = kb::render::synthesize(odd, kRate);
  EXPECT_EQ(rms(s), 0);
  ASSERT_FALSE(kb::log::captured().empty());
  EXPECT_EQ(kb::log::captured().back().text, "clip 'Odd': unknown synth 'kazoo', silent");
}

TEST(ClipSynth, EngineLoopJoinsWithoutAStepAndMusicFollowsItsNotes) {
  kb::AudioClip engine("E");
  engine.synth = "engine";
  // 47 Hz over 0.5 s is 23.5 cycles, so the asked values do not give a whole number of cycles and
  // the join needs care from the synth.
  engine.frequency = 47;
  engine.duration = 0.5f;
  std::vector<float> e = kb::render::synthesize(engine, kRate);
  float typical = 0;
  for (size_t i = 1; i < e.size(); ++i) typical = std::max(typical, std::fabs(e[i] - e[i - 1]));
  // When looping, the last sample is followed by the first, so that difference is held to the
  // largest step found inside the clip, with 1% to spare.
  EXPECT_LE(std::fabs(e.front() - e.back()), typical * 1.01f) << "the loop's seam is no jump";

  kb::AudioClip tune("T");
  tune.synth = "music";
  tune.tempo = 120;
  // One note per beat, 0 being a rest. At 120 beats a minute each lasts 0.5 s, so four make 2 s,
  // or 96000 samples.
  tune.notes = {440, 0, 440, 0};
  std::vector<float> m = kb::render::synthesize(tune, kRate);
  ASSERT_EQ(m.size(), size_t(2 * kRate));
  size_t beat = kRate / 2;
  EXPECT_GT(rms(m, 0, beat), 0.05f);
  EXPECT_EQ(rms(m, beat, 2 * beat), 0) << "a rest is silent";
  EXPECT_GT(rms(m, 2 * beat, 3 * beat), 0.05f);
}

// A pitch_per_speed of 0 keeps the object's motion out of the hum's pitch.
constexpr const char* kSources = R"({
  "assets": {"clips": {
    "Hum": {"synth": "engine", "frequency": 100, "duration": 0.5},
    "Tick": {"synth": "click", "frequency": 2000, "duration": 0.05}}},
  "objects": [
    {"name": "Hum", "components": [{"type": "AudioSource", "clip": "Hum", "loop": true,
                                    "pitch_per_speed": 0}]},
    {"name": "Tick", "components": [{"type": "AudioSource", "clip": "Tick"}]}]})";

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(t.load_text(kSources), "");
    mixer.set_sample_rate(kRate);
    t.step();
  }
  std::vector<float> mix(float seconds) {
    // The sources' state is read before rendering, so a play, stop or volume change made just
    // before this call is heard in this block. The engine is not stepped here; only the mixer
    // moves on.
    mixer.update(t.engine());
    std::vector<float> out(size_t(seconds * kRate) * 2);
    mixer.render(out.data(), int(out.size() / 2));
    return out;
  }
  kbtest::TestEngine t;
  kb::render::AudioMixer mixer;
};

TEST_F(Mixer, PlayingSourcesSoundStoppedAndMutedOnesDoNot) {
  auto* hum = t.get<kb::AudioSource>("Hum");
  EXPECT_EQ(rms(mix(0.1f)), 0) << "nothing plays yet";
  hum->play();
  // The clip is 0.5 s long, so this mix and the next each run across an end of the loop.
  float loud = rms(mix(0.6f));
  EXPECT_GT(loud, 0.1f);
  EXPECT_GT(rms(mix(0.6f)), 0.1f) << "a loop goes on past its length";
  hum->volume = 0.25f;
  // Volume scales the signal linearly, so a quarter of the volume gives a quarter of the level.
  EXPECT_NEAR(rms(mix(0.5f)), loud * 0.25f, loud * 0.05f);
  hum->stop();
  EXPECT_EQ(rms(mix(0.1f)), 0);
  // Played again first, so that the silence comes from the inactive object and not from the
  // earlier stop.
  hum->play();
  t.find("Hum")->set_active(false);
  EXPECT_EQ(rms(mix(0.1f)), 0) << "a source on an inactive object is silent";
}

TEST_F(Mixer, PitchRaisesTheNote) {
  auto* hum = t.get<kb::AudioSource>("Hum");
  hum->play();
  float base = crossings(mix(0.5f));
  hum->pitch = 2;
  t.step();
  float high = crossings(mix(0.5f));
  // A ratio is compared because the hum may cross zero more than once per cycle; that factor is
  // the same in both counts and drops out.
  EXPECT_NEAR(high / base, 2.0f, 0.15f);
}

TEST_F(Mixer, OneShotEndsAndPlayAgainStartsItOver) {
  auto* tick = t.get<kb::AudioSource>("Tick");
  tick->play();
  std::vector<float> first = mix(0.2f);
  // 0.05 s is 2400 frames, or 4800 floats. The check for silence starts 200 floats later, about 2
  // ms, to leave room for the tail.
  EXPECT_GT(rms(first, 0, 2 * 2400), 0.02f);
  EXPECT_EQ(rms(first, 2 * 2400 + 200), 0) << "silent after its 0.05 s";
  EXPECT_EQ(rms(mix(0.1f)), 0) << "not played again by itself";
  // Neither a stop nor an engine step lies between the two plays, so the call alone has to start
  // the clip over.
  tick->play();
  EXPECT_GT(rms(mix(0.05f)), 0.02f);
}

}  // namespace
