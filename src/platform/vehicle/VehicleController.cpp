/*
 * Drives a four-wheeled raycast vehicle on the object's rigidbody. Each physics step makes sure
 * the vehicle exists, gathers inputs from the pilot or from the player's fields and keys, lets the
 * powertrain turn them into forces, and puts those on the wheels along with the steering. Each
 * frame then reads the wheels back to pose their visible objects and to pitch the engine sound.
 * The built vehicle is tied to the centre of mass it was built with, which both the mounts and the
 * wheel poses are measured from.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace kb {

namespace {
constexpr int kWheels = 4;
constexpr float kMaxSuspensionForce = 1e6f;  // per wheel; the spring itself decides

// Wheels 0 and 1 are in front, 2 and 3 behind; even numbers sit at negative x. Mounting, drive and
// steering all rely on this order.
bool is_front(int wheel) { return wheel < 2; }
}  // namespace

void VehicleController::describe(Describer& d) {
  // A wheel of radius 0 puts the chassis at NaN.
  KB_FIELD(d, wheel_radius, FieldRange::positive(5));
  KB_FIELD(d, front_suspension);
  KB_FIELD(d, rear_suspension);
  KB_FIELD(d, suspension_stiffness);
  KB_FIELD(d, suspension_damping);
  KB_FIELD(d, friction);
  KB_FIELD(d, roll_influence);
  KB_FIELD(d, front_axle);
  KB_FIELD(d, rear_axle);
  KB_FIELD(d, half_track);
  KB_FIELD(d, mount_height);
  KB_FIELD(d, wheels);
  // Forces past 1 MN (a hundred times the strongest car) fling a car kilometres in a step; a
  // gearbox needs positive ratios and revs, and the curve's rpm and shares are never negative.
  PowertrainSpec& p = powertrain;
  KB_FIELD_OF(d, p, engine_force, FieldRange::between(0, 1e6));
  KB_FIELD_OF(d, p, torque_curve, FieldRange::between(0, 30000));
  KB_FIELD_OF(d, p, idle_rpm, FieldRange::positive(30000));
  KB_FIELD_OF(d, p, redline_rpm, FieldRange::positive(30000));
  KB_FIELD_OF(d, p, gear_ratios, FieldRange::positive(1000));
  KB_FIELD_OF(d, p, reverse_ratio, FieldRange::positive(1000));
  KB_FIELD_OF(d, p, shift_up_rpm, FieldRange::positive(30000));
  KB_FIELD_OF(d, p, shift_down_rpm, FieldRange::positive(30000));
  KB_FIELD_OF(d, p, shift_time, FieldRange::between(0, 1));
  KB_FIELD_OF(d, p, engine_braking, FieldRange::between(0, 1e6));
  KB_FIELD_OF(d, p, brake_force, FieldRange::between(0, 1e6));
  KB_FIELD_OF(d, p, rolling_resistance, FieldRange::between(0, 1));
  KB_FIELD_OF(d, p, drag, FieldRange::between(0, 1000));
  KB_FIELD_OF(d, p, max_reverse_speed, FieldRange::between(0, 100));
  KB_FIELD(d, max_steer);
  KB_FIELD(d, steer_speed);
  KB_FIELD(d, drive);
  KB_FIELD(d, auto_reverse);
  KB_FIELD(d, player);
  KB_FIELD(d, keyboard);
  KB_FIELD(d, engine_sound);
  KB_FIELD(d, idle_pitch);
  KB_FIELD(d, redline_pitch);
  KB_FIELD(d, gas_input);
  KB_FIELD(d, brake_input);
  KB_FIELD(d, steer_input);
  KB_FIELD(d, wheel_input);
  KB_FIELD(d, handbrake_input);
  KB_FIELD(d, speed);
  KB_FIELD(d, gear);
  KB_FIELD(d, rpm);
  KB_FIELD(d, shifting);
  d.method("set_front_suspension", &VehicleController::set_front_suspension);
  d.method("set_rear_suspension", &VehicleController::set_rear_suspension);
}

void VehicleController::on_enable() { VehicleSceneManager::get().add(this); }

// Gives up the physics vehicle and the gearbox state, so an enabled vehicle starts again in first
// gear and the next physics step builds its wheels anew.
void VehicleController::on_disable() {
  VehicleSceneManager::get().remove(this);
  if (Rigidbody* rb = rigidbody(); rb && rb->world()) rb->world()->destroy_vehicle(*rb);
  speed = 0;
  powertrain_state_.reset();
  // Read after the reset, which leaves the gearbox in first gear.
  gear = powertrain_state_.gear();
  rpm = 0;
  shifting = false;
}

void VehicleController::on_destroy() { VehicleSceneManager::get().remove(this); }

Rigidbody* VehicleController::rigidbody() const {
  // Asked several times a step: kept while it stays on the object.
  if (Rigidbody* rb = body_.get()) return rb;  // reads empty once it is destroyed
  // Runs while the kept reference is empty, so an object without a body is searched again on each
  // call and a body added later is found.
  Rigidbody* rb = game_object().get_component<Rigidbody>();
  body_ = Ref<Rigidbody>(rb);
  return rb;
}

// The velocity's share along the forward axis: negative when rolling backwards, and near 0 when
// sliding straight sideways. No body, or a kinematic one, counts as standing still.
float VehicleController::forward_speed() const {
  Rigidbody* rb = rigidbody();
  if (!rb || rb->is_kinematic) return 0;
  return rb->velocity.get().dot(game_object().forward());
}

bool VehicleController::kinematic() const {
  Rigidbody* rb = rigidbody();
  return rb && rb->is_kinematic;
}

// Null without a body or a world, and also until a physics step has built the vehicle, so callers
// must check it.
RaycastVehicle* VehicleController::raycast_vehicle() const {
  Rigidbody* rb = rigidbody();
  return rb && rb->world() ? rb->world()->vehicle_of(*rb) : nullptr;
}

// Returns -1 when there is no such wheel, since 0 is a valid suspension length.
float VehicleController::wheel_suspension(int wheel) const {
  RaycastVehicle* v = raycast_vehicle();
  if (!v || wheel < 0 || wheel >= v->wheel_count()) return -1;
  return v->rest_length(wheel);
}

bool VehicleController::wheel_grounded(int wheel) const {
  RaycastVehicle* v = raycast_vehicle();
  if (!v || wheel < 0 || wheel >= v->wheel_count()) return false;
  return v->in_contact(wheel);
}

// The field is stored even when no vehicle is built yet; ensure_vehicle() reads it when it adds
// the wheels. A negative distance becomes 0.
void VehicleController::set_front_suspension(float distance) {
  front_suspension = std::max(0.0f, distance);
  if (RaycastVehicle* v = raycast_vehicle()) apply_suspension(*v);
}

void VehicleController::set_rear_suspension(float distance) {
  rear_suspension = std::max(0.0f, distance);
  if (RaycastVehicle* v = raycast_vehicle()) apply_suspension(*v);
}

// Also run on every physics step, so a length written straight into the fields reaches the wheels
// without the setters. Wheels that already have the length are left alone.
void VehicleController::apply_suspension(RaycastVehicle& v) {
  for (int i = 0; i < v.wheel_count(); ++i) {
    float rest = std::max(0.0f, is_front(i) ? front_suspension : rear_suspension);
    if (v.rest_length(i) == rest) continue;
    // The wheel may compress all the way up to its mount.
    v.set_suspension(i, rest, rest * 100);
  }
}

// Returns the vehicle fit for this step, building it when there is none, when its wheel count
// differs or when the centre of mass has moved. Null means it cannot be driven now, and
// fixed_update() then skips the step.
RaycastVehicle* VehicleController::ensure_vehicle(Rigidbody& rb) {
  PhysicsWorld* world = rb.world();
  if (!world) return nullptr;
  // Bullet does not move a sleeping body, so a car that had come to rest would not answer its
  // pedals.
  rb.set_never_sleep(true);
  world->sync();
  std::optional<Vec3> com = world->centre_of_mass(rb);
  if (!com) return nullptr;
  RaycastVehicle* v = world->vehicle_of(rb);
  // The mounts are stored relative to the centre of mass; keeping them after it moved would shift
  // the wheels against the car's shape.
  if (v && v->wheel_count() == kWheels && *com == built_com_) return v;

  v = world->create_vehicle(rb);
  if (!v) return nullptr;
  // Asked again because the mounts below must match the body as it is once the vehicle is created;
  // the earlier value serves if there is no answer.
  built_com_ = world->centre_of_mass(rb).value_or(*com);
  WheelMount w;
  w.direction = {0, -1, 0};
  w.axle = {-1, 0, 0};
  w.radius = wheel_radius;
  w.stiffness = suspension_stiffness;
  // One damping value serves both directions, the spring's compression and its release.
  w.compression = suspension_damping;
  w.damping = suspension_damping;
  w.friction_slip = friction;
  w.max_suspension_force = kMaxSuspensionForce;
  w.roll_influence = roll_influence;
  for (int i = 0; i < kWheels; ++i) {
    float x = (i % 2 == 0) ? -half_track : half_track;
    float z = is_front(i) ? front_axle : rear_axle;
    // Mounts are in the chassis body's frame, which sits at the centre of mass.
    w.mount = Vec3{x, mount_height, z} - built_com_;
    w.rest_length = std::max(0.0f, is_front(i) ? front_suspension : rear_suspension);
    // Travel is in centimetres: a rest length of 0.3 m allows 30.
    w.max_travel_cm = w.rest_length * 100;
    w.front = is_front(i);
    v->add_wheel(w);
  }
  v->reset_wheels();
  return v;
}

// An engaged pilot replaces all other input and its values are passed on as they are. Otherwise
// the fields are the base, held keys override them, and the result is clamped to its range.
VehicleInputs VehicleController::gather_inputs() const {
  if (pilot_engaged_) return pilot_;
  VehicleInputs in;
  in.gas = gas_input;
  in.brake = brake_input;
  in.steer = steer_input;
  in.wheel = wheel_input;
  in.handbrake = handbrake_input;
  // Keys steer only the active player vehicle, so several cars with the keyboard enabled do not
  // all move at once.
  if (keyboard && Engine::exists() && VehicleSceneManager::get().active_player_vehicle() == this) {
    const Input& keys = engine().input();
    if (keys.key(Key::Up) || keys.key(Key::W)) in.gas = 1;
    if (keys.key(Key::Down) || keys.key(Key::S)) in.brake = 1;
    float s = 0;
    if (keys.key(Key::Right) || keys.key(Key::D)) s += 1;
    if (keys.key(Key::Left) || keys.key(Key::A)) s -= 1;
    // Left and right held together cancel out, and the steer field then stays in force rather than
    // being set to 0.
    if (s != 0) in.steer = s;
    if (keys.key(Key::Space)) in.handbrake = true;
  }
  in.gas = std::clamp(in.gas, 0.0f, 1.0f);
  in.brake = std::clamp(in.brake, 0.0f, 1.0f);
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  in.wheel = std::clamp(in.wheel, -1.0f, 1.0f);
  return in;
}

// The order matters: the vehicle must exist before its suspension and wheels are set, and the
// speed is measured before the powertrain uses it.
void VehicleController::fixed_update() {
  Rigidbody* rb = rigidbody();
  if (!rb) return;
  RaycastVehicle* v = ensure_vehicle(*rb);
  if (!v) return;
  apply_suspension(*v);
  // Taken before the frozen case returns, so the inputs in use stay current even while the body is
  // held.
  used_ = gather_inputs();
  const float dt = Engine::kFixedStep;

  if (rb->is_kinematic) {
    // Frozen: nothing drives or brakes, the body is held where it is.
    for (int i = 0; i < kWheels; ++i) {
      // The wheels keep the last force and brake they were given, so both are cleared rather than
      // just left unset.
      v->set_engine_force(i, 0);
      v->set_brake(i, 0);
    }
    speed = 0;
    rpm = powertrain.idle_rpm;
    return;
  }

  speed = forward_speed();
  Pedals pedals{used_.gas, used_.brake, used_.handbrake};
  DriveForces f = powertrain_state_.step(powertrain, pedals, auto_reverse, speed, rb->mass.get(),
                                         wheel_radius, dt);
  gear = powertrain_state_.gear();
  rpm = powertrain_state_.rpm();
  shifting = powertrain_state_.shifting();

  // Drive 2 powers all four wheels, 1 the front pair, and other values the rear pair. A drive of
  // 6000 N is thus 1500 N a wheel or 3000 N.
  int driven = drive == 2 ? 4 : 2;
  float force = f.drive / static_cast<float>(driven);
  // The wheel brakes hold against rolling and never push back; Bullet lets a wheel
  // with engine force roll freely.
  float brake_impulse = f.resistance * dt / kWheels;
  for (int i = 0; i < kWheels; ++i) {
    // For drive 1 the comparison holds for front wheels; for 0 both sides are false at the rear
    // wheels, which makes those the driven ones.
    bool is_driven = drive == 2 || (drive == 1) == is_front(i);
    v->set_engine_force(i, is_driven ? force : 0);
    v->set_brake(i, brake_impulse);
  }
  // Air drag acts on the body, not through the wheels, so it slows the car in the air too.
  if (f.drag > 0) rb->apply_drag_force(f.drag);

  // Steering: the front wheels turn toward the asked angle at a limited rate.
  float target = std::clamp(used_.steer + used_.wheel, -1.0f, 1.0f) * max_steer;
  // The most degrees the wheels may turn in this step. If that is 2, a target 5 degrees away is
  // reached in three steps: 2, 2 and 1.
  float step = steer_speed * dt;
  steer_angle_ += std::clamp(target - steer_angle_, -step, step);
  for (int i = 0; i < 2; ++i) v->set_steering(i, steer_angle_ * kDegToRad);
}

void VehicleController::sound_engine() {
  AudioSource* s = engine_sound.get();
  // The pitch follows the active player's car only; another vehicle's source keeps the pitch it
  // had.
  if (!s || VehicleSceneManager::get().active_player_vehicle() != this) return;
  const PowertrainSpec& p = powertrain;
  float span = p.redline_rpm - p.idle_rpm;
  float revs = span > 0 ? std::clamp((rpm - p.idle_rpm) / span, 0.0f, 1.0f) : 0.0f;
  // Linear in the revs: halfway from idle to redline gives the pitch midway between the two set
  // ones.
  s->pitch = idle_pitch + (redline_pitch - idle_pitch) * revs;
}

void VehicleController::late_update() {
  sound_engine();
  RaycastVehicle* v = raycast_vehicle();
  if (!v) return;
  GameObject& self = game_object();
  const Vec3 scale = self.world_scale();
  const bool unscaled = scale.x == 1 && scale.y == 1 && scale.z == 1;
  // The list may be shorter than four or hold empty entries; those wheels still drive but have
  // nothing to pose.
  for (int i = 0; i < kWheels && i < static_cast<int>(wheels.size()); ++i) {
    GameObject* w = wheels[i].get();
    if (!w) continue;
    // In the vehicle's own frame, as the step left the wheel: its mount pushed down the
    // suspension's length, turned by the steering and spun about the axle. The vehicle's
    // own world placement does the same at several times the cost.
    Vec3 pos = v->wheel_centre(i) + built_com_;
    Quat rot = Quat::axis_angle({1, 0, 0}, v->wheel_spin(i));
    float steering = v->wheel_steering(i);
    // The spin is applied first and the steering after it. The other way round, a steered wheel
    // would tumble about the car's axis instead of rolling about its own.
    if (steering != 0) rot = Quat::axis_angle({0, 1, 0}, steering) * rot;
    // A local pose is right only for a direct child of an unscaled vehicle, as a parent's scale
    // would stretch the offset, which is in physics metres.
    if (w->parent() == &self && unscaled) {
      w->set_local_pose(pos, rot);
    } else {
      Quat q = self.world_rotation();
      // The offset is rotated but not scaled, so the wheel appears where the physics has it.
      w->set_world_position(self.world_position() + q.rotate(pos));
      w->set_world_rotation(q * rot);
    }
  }
}

}  // namespace kb
