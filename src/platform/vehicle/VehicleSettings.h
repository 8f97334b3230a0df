#pragma once
// The control style of the on-screen driving controls, shared by the whole run and
// not stored: it starts as touch buttons each time the app starts.
namespace kb {

enum class ControlStyle : int { TouchButtons = 0, SteeringWheel = 1, Tilt = 2, Joystick = 3 };

class VehicleSettings {
 public:
  static ControlStyle control_style() { return style_; }
  static void set_control_style(ControlStyle style) { style_ = style; }
  static void reset() { style_ = ControlStyle::TouchButtons; }

 private:
  static inline ControlStyle style_ = ControlStyle::TouchButtons;
};

}  // namespace kb
