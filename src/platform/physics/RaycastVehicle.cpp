/*
 * Passes per-wheel calls to one btRaycastVehicle and converts vectors where they cross into or out
 * of Bullet. Wheels are numbered from 0 in the order add_wheel mounts them, and a wheel argument
 * must be below wheel_count(). Force, brake and steering stay on the wheel until set again;
 * contact, spin and suspension length are read back as Bullet last left them.
 */
#include "platform/physics/RaycastVehicle.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/RaycastVehicleParts.h"

namespace kb {

RaycastVehicle::RaycastVehicle(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
RaycastVehicle::~RaycastVehicle() = default;

int RaycastVehicle::wheel_count() const { return parts_->vehicle.getNumWheels(); }

// Bullet copies the tuning into the wheel, so a local will do. Roll influence is not part of the
// tuning and is set afterwards.
void RaycastVehicle::add_wheel(const WheelMount& w) {
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = w.stiffness;
  tuning.m_suspensionCompression = w.compression;
  tuning.m_suspensionDamping = w.damping;
  tuning.m_frictionSlip = w.friction_slip;
  tuning.m_maxSuspensionForce = w.max_suspension_force;
  tuning.m_maxSuspensionTravelCm = w.max_travel_cm;
  btWheelInfo& info = parts_->vehicle.addWheel(to_bt(w.mount), to_bt(w.direction), to_bt(w.axle),
                                               w.rest_length, w.radius, tuning, w.front);
  info.m_rollInfluence = w.roll_influence;
}

// Lengths go back to rest first, because the transforms are then computed from them.
void RaycastVehicle::reset_wheels() {
  parts_->vehicle.resetSuspension();
  for (int i = 0; i < parts_->vehicle.getNumWheels(); ++i)
    parts_->vehicle.updateWheelTransform(i, false);
}

// Bullet takes the value before the wheel; swapped arguments would still compile.
void RaycastVehicle::set_engine_force(int wheel, float force) {
  parts_->vehicle.applyEngineForce(force, wheel);
}

void RaycastVehicle::set_brake(int wheel, float impulse) {
  parts_->vehicle.setBrake(impulse, wheel);
}

void RaycastVehicle::set_steering(int wheel, float radians) {
  parts_->vehicle.setSteeringValue(radians, wheel);
}

float RaycastVehicle::rest_length(int wheel) const {
  return parts_->vehicle.getWheelInfo(wheel).m_suspensionRestLength1;
}

void RaycastVehicle::set_suspension(int wheel, float rest_length, float max_travel_cm) {
  btWheelInfo& w = parts_->vehicle.getWheelInfo(wheel);
  w.m_suspensionRestLength1 = rest_length;
  w.m_maxSuspensionTravelCm = max_travel_cm;
}

bool RaycastVehicle::in_contact(int wheel) const {
  return parts_->vehicle.getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

// A mount at height 0.2 with direction (0, -1, 0) and length 0.3 gives a centre at -0.1.
Vec3 RaycastVehicle::wheel_centre(int wheel) const {
  const btWheelInfo& w = parts_->vehicle.getWheelInfo(wheel);
  return from_bt(w.m_chassisConnectionPointCS +
                 w.m_wheelDirectionCS * w.m_raycastInfo.m_suspensionLength);
}

float RaycastVehicle::wheel_spin(int wheel) const {
  return parts_->vehicle.getWheelInfo(wheel).m_rotation;
}

float RaycastVehicle::wheel_steering(int wheel) const {
  return parts_->vehicle.getWheelInfo(wheel).m_steering;
}

WheelTransform RaycastVehicle::wheel_world_transform(int wheel) {
  parts_->vehicle.updateWheelTransform(wheel, false);
  const btTransform& t = parts_->vehicle.getWheelTransformWS(wheel);
  return {from_bt(t.getOrigin()), from_bt(t.getRotation())};
}

}  // namespace kb
