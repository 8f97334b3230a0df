#pragma once
// An orbiting view: keeps its object on a sphere around a target and turned towards it. A
// drag on the 3D view turns it; with nobody dragging it turns slowly on its own.
#include "platform/engine/Describe.h"
#include "platform/engine/Input.h"

class Rotation : public kb::Component {
  KB_COMPONENT(Rotation)
 public:
  // A drag is in progress; shared by every orbit view.
  static bool isDrag;

  kb::Ref<kb::GameObject> target;
  float distance = 10;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float rotationSpeed = 0;

  static float ClampAngle(float angle, float min, float max);

  void describe(kb::Describer& d) override;
  void on_enable() override;
  void on_disable() override;
  void start() override;
  void update() override;
  void late_update() override;
  void on_pointer_event(const kb::PointerEvent& e) override;
  void StartCounting();

 private:
  void place();
  // The screen position a press or release is taken at.
  kb::Vec3 event_position(const kb::PointerEvent& e);
  bool two_fingers() const;

  float x = 0, y = 0;
  kb::Vec3 position;
  kb::Quat rotation;
  float counter = 0;
  kb::Vec3 mouseDownPosition, mouseUpPosition;
  float xMouseMoved = 0, yMouseMoved = 0;
  kb::Vec2 last_touch_;  // the first touch where it was last seen
};
