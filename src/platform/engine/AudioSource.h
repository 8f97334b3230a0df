#pragma once
// A sound source: plays its clip at a volume, once or looping. The state lives here, so
// headless runs keep it too; the windowed runner's mixer reads it and makes the sound.
// Sound runs in real time: a paused game (time scale 0) does not hold it.
#include <cstdint>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"

namespace kb {

// Seconds one pass of the clip lasts ("music": its notes at its tempo).
float clip_length(const AudioClip& clip);

class AudioSource : public Component {
  KB_COMPONENT(AudioSource)
 public:
  AssetRef<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool play_on_awake = false;
  bool playing = false;
  // The engine note rises with the speed of an object: the followed object (or, with
  // none, whatever the main camera follows, measured at the camera). Pitch gain per m/s;
  // negative means automatic: engine clips rise, other clips keep their pitch.
  Ref<GameObject> speed_from;
  float pitch_per_speed = -1;
  float max_pitch = 2.5f;

  void describe(Describer& d) override;
  void on_enable() override;
  void on_disable() override;
  void update() override;

  // Starts the clip from its beginning (again, when it is already playing).
  void play();
  void stop();
  bool is_playing() const { return playing; }
  // Seconds into the current pass.
  float time() const { return time_; }
  // Bumped by every play(), so a mixer knows to start the sound over.
  uint32_t play_serial() const { return serial_; }
  // Pitch after the speed rise.
  float effective_pitch() const { return effective_pitch_; }
  float measured_speed() const { return speed_; }

 private:
  void measure_speed(float dt);

  float time_ = 0;
  uint32_t serial_ = 0;
  float effective_pitch_ = 1;
  float speed_ = 0;
  bool have_last_ = false;
  Vec3 last_position_;
};

}  // namespace kb
