#pragma once
// The settings that every screen's panels share: the music switch, the volume steps, the
// hand-drive choice and the control style, with the indicators that show them.
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ui.h"

namespace frontend {

// Music plays at full volume exactly when the stored switch is on.
bool music_on();
// Stores the music switch and its mirror ("SoundYes" and "SoundNo").
void store_music(bool on);

// One volume step of a slider in 0..1: up only below 1, down only above 0; the stepped
// value is stored under key. The value lands exactly on 0 or 1 at either end.
void step_volume(const kb::Ref<kb::Slider>& slider, float delta, std::string_view key);
inline constexpr float kVolumeStep = 0.04f;

// Stores the hand-drive choice under a pair of keys, 2 for the chosen side and 1 for
// the other, and shows it on the two indicators.
void choose_hand(bool left, std::string_view left_key, std::string_view right_key,
                 const kb::Ref<kb::GameObject>& left_circle,
                 const kb::Ref<kb::GameObject>& right_circle);

// Sets the run's control style (touch buttons or the steering wheel) and shows it.
void choose_style(bool wheel, const kb::Ref<kb::GameObject>& check_left_right,
                  const kb::Ref<kb::GameObject>& check_steering);

// Places a slider at a stored value.
void restore_slider(const kb::Ref<kb::Slider>& slider, std::string_view key);

}  // namespace frontend
