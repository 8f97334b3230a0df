#include "platform/physics/RaycastVehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/WheelRaycaster.h"

namespace kb {

RaycastVehicle::RaycastVehicle() = default;
RaycastVehicle::~RaycastVehicle() = default;

int RaycastVehicle::wheel_count() const { return bt_->getNumWheels(); }

void RaycastVehicle::add_wheel(const WheelMount& w) {
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = w.stiffness;
  tuning.m_suspensionCompression = w.compression;
  tuning.m_suspensionDamping = w.damping;
  tuning.m_frictionSlip = w.friction_slip;
  tuning.m_maxSuspensionForce = w.max_suspension_force;
  tuning.m_maxSuspensionTravelCm = w.max_travel_cm;
  btWheelInfo& info = bt_->addWheel(to_bt(w.mount), to_bt(w.direction), to_bt(w.axle),
                                    w.rest_length, w.radius, tuning, w.front);
  info.m_rollInfluence = w.roll_influence;
}

void RaycastVehicle::reset_wheels() {
  bt_->resetSuspension();
  for (int i = 0; i < bt_->getNumWheels(); ++i) bt_->updateWheelTransform(i, false);
}

void RaycastVehicle::set_engine_force(int wheel, float force) {
  bt_->applyEngineForce(force, wheel);
}

void RaycastVehicle::set_brake(int wheel, float impulse) { bt_->setBrake(impulse, wheel); }

void RaycastVehicle::set_steering(int wheel, float radians) {
  bt_->setSteeringValue(radians, wheel);
}

float RaycastVehicle::rest_length(int wheel) const {
  return bt_->getWheelInfo(wheel).m_suspensionRestLength1;
}

void RaycastVehicle::set_suspension(int wheel, float rest_length, float max_travel_cm) {
  btWheelInfo& w = bt_->getWheelInfo(wheel);
  w.m_suspensionRestLength1 = rest_length;
  w.m_maxSuspensionTravelCm = max_travel_cm;
}

bool RaycastVehicle::in_contact(int wheel) const {
  return bt_->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

Vec3 RaycastVehicle::wheel_centre(int wheel) const {
  const btWheelInfo& w = bt_->getWheelInfo(wheel);
  return from_bt(w.m_chassisConnectionPointCS +
                 w.m_wheelDirectionCS * w.m_raycastInfo.m_suspensionLength);
}

float RaycastVehicle::wheel_spin(int wheel) const { return bt_->getWheelInfo(wheel).m_rotation; }

float RaycastVehicle::wheel_steering(int wheel) const {
  return bt_->getWheelInfo(wheel).m_steering;
}

WheelTransform RaycastVehicle::wheel_world_transform(int wheel) {
  bt_->updateWheelTransform(wheel, false);
  const btTransform& t = bt_->getWheelTransformWS(wheel);
  return {from_bt(t.getOrigin()), from_bt(t.getRotation())};
}

}  // namespace kb
