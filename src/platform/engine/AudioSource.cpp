/*
 * Tracks a sound's play position without making the sound. play() rewinds and bumps the serial;
 * update() then works out the pitch, moves the position by real time multiplied by that pitch, and
 * wraps or stops at the clip's end. The pitch can rise with a speed measured from an object's
 * change of position between updates.
 */
#include "platform/engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kb {

float clip_length(const AudioClip& clip) {
  if (clip.synth == "music") {
    // Tempo 120 gives 0.5 s a beat, so 8 notes last 4 s. An empty note list counts as one beat.
    float beat = clip.tempo > 0 ? 60.0f / clip.tempo : 0.5f;
    return std::max<size_t>(clip.notes.size(), 1) * beat;
  }
  return std::max(clip.duration, 0.0f);
}

void AudioSource::describe(Describer& d) {
  KB_FIELD(d, clip);
  KB_FIELD(d, volume);
  KB_FIELD(d, pitch);
  KB_FIELD(d, loop);
  KB_FIELD(d, play_on_awake);
  KB_FIELD(d, playing);
  KB_FIELD(d, speed_from);
  KB_FIELD(d, pitch_per_speed);
  KB_FIELD(d, max_pitch);
  d.method("Play", &AudioSource::play);
  d.method("Stop", &AudioSource::stop);
}

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

// A disabled source falls silent, as on the platform the game was made for.
void AudioSource::on_disable() { stop(); }

void AudioSource::play() {
  playing = true;
  time_ = 0;
  ++serial_;
}

void AudioSource::stop() {
  playing = false;
  time_ = 0;
}

void AudioSource::measure_speed(float dt) {
  const GameObject* from = speed_from.get();
  if (!from) from = Camera::main_view();
  if (!from || dt <= 0) {
    // Forgetting the last position makes the next measurement only store a new one, so the gap is
    // not read as speed.
    have_last_ = false;
    speed_ = 0;
    return;
  }
  Vec3 p = from->world_position();
  if (have_last_) {
    float v = (p - last_position_).length() / dt;
    // A jump (a respawn, a scene cut) is not speed.
    if (v > 200) v = speed_;
    // Smooths the speed: with dt 0.02, k is 0.12, so a step from 0 to 10 m/s first shows as 1.2.
    // The cap at 1 keeps a long frame from overshooting.
    float k = std::min(1.0f, dt * 6.0f);
    speed_ += (v - speed_) * k;
  }
  last_position_ = p;
  have_last_ = true;
}

void AudioSource::update() {
  float gain = pitch_per_speed;
  if (gain < 0) gain = (clip && clip->synth == "engine") ? 0.045f : 0.0f;
  if (gain > 0) {
    measure_speed(engine().delta_time());
    // An engine clip at pitch 1 and 20 m/s gets 1 + 0.045 * 20 = 1.9. An authored pitch above
    // max_pitch raises the ceiling instead of being cut.
    effective_pitch_ = std::clamp(pitch * (1 + gain * speed_), 0.05f, std::max(max_pitch, pitch));
  } else {
    effective_pitch_ = pitch;
  }
  if (!playing || !clip) return;
  float length = clip_length(*clip);
  time_ += engine().unscaled_delta_time() * std::max(effective_pitch_, 0.0f);
  if (time_ >= length) {
    if (loop && length > 0) {
      // Keeps the overshoot, so 1.1 s into a 1 s clip continues at 0.1 s.
      time_ = std::fmod(time_, length);
    } else {
      playing = false;
      time_ = 0;
    }
  }
}

}  // namespace kb
