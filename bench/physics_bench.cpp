// Physics cost: one fixed step of a world with one vehicle and 200 or 2,000 static
// barriers, as a whole headless engine frame and as the same world stepped by bare
// Bullet. Each engine frame is exactly one fixed step (dt = 0.02 s), so the two read
// side by side.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "app/RegisterAll.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneData.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelRaycaster.h"
#include "platform/vehicle/VehicleController.h"

namespace {

// Barrier i: unit boxes in rows of 20 either side of a clear lane, 5 m between rows.
btVector3 barrier_position(int i) {
  int col = i % 20, row = i / 20;
  float x = static_cast<float>(col - 10) * 3.0f + (col < 10 ? -4.0f : 4.0f);
  return {x, 0.5f, 10.0f + 5.0f * static_cast<float>(row)};
}

constexpr float kGroundHalf = 600;

std::string course_text(int barriers) {
  std::ostringstream s;
  s << R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [)"
    << 2 * kGroundHalf << ", 1, " << 2 * kGroundHalf << R"(]}]},
    {"include": "prefabs/vehicles/TestCar.json", "name": "Car", "position": [0, 0.6, 0]})";
  for (int i = 0; i < barriers; ++i) {
    btVector3 p = barrier_position(i);
    s << R"(, {"name": "B)" << i << R"(", "tag": "Barrier", "position": [)" << p.x() << ", "
      << p.y() << ", " << p.z() << R"(], "components": [{"type": "BoxCollider"}]})";
  }
  s << "]}";
  return s.str();
}

struct EngineWorld {
  std::unique_ptr<kb::Engine> engine;
  kb::PhysicsWorld* world = nullptr;
  std::string error;
};

EngineWorld make_engine_world(int barriers) {
  EngineWorld w;
  register_all_types();
  kb::log::set_printing(false);
  kb::Engine::Options options;
  options.content_dir = std::filesystem::path(KB_SOURCE_DIR) / "content";
  w.engine = std::make_unique<kb::Engine>(options);
  install_all(*w.engine);
  auto parsed = kb::parse_scene_text(options.content_dir, course_text(barriers), "Bench.json");
  if (!parsed.error.empty() || !w.engine->load_scene_data(*parsed.data, "Bench").ok()) {
    w.error = "scene did not load";
    return w;
  }
  // Settle on the wheels before measuring.
  for (int i = 0; i < 100; ++i) w.engine->frame(kb::Engine::kFixedStep);
  auto* car = w.engine->find("Car")->get_component<kb::VehicleController>();
  if (!car || !car->raycast_vehicle()) w.error = "no vehicle";
  w.world = w.engine->active_scene()->extension<kb::PhysicsWorld>();
  return w;
}

// The whole headless frame: one fixed step with every component's hooks.
void BM_EngineFrame(benchmark::State& state) {
  EngineWorld w = make_engine_world(static_cast<int>(state.range(0)));
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  for (auto _ : state) w.engine->frame(kb::Engine::kFixedStep);
  state.counters["y"] = w.engine->find("Car")->world_position().y;
}

// The scene's physics world alone (its checks, Bullet, read-back, contacts), to tell
// the physics layer's share of the frame from the engine's.
void BM_PhysicsWorldStep(benchmark::State& state) {
  EngineWorld w = make_engine_world(static_cast<int>(state.range(0)));
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  for (auto _ : state) w.world->fixed_step(kb::Engine::kFixedStep);
}

// The same world built straight on Bullet: ground, barriers, the test car's chassis
// (its box above a lowered centre of mass) and raycast vehicle.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground_shape{btVector3(kGroundHalf, 0.5f, kGroundHalf)};
  btBoxShape barrier_shape{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape chassis_box{btVector3(0.9f, 0.3f, 2.1f)};
  btCompoundShape chassis_shape{false, 1};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btRigidBody> chassis;
  std::unique_ptr<kb::WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;

  explicit BareWorld(int barriers) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    add_static(&ground_shape, btVector3(0, -0.5f, 0));
    for (int i = 0; i < barriers; ++i) add_static(&barrier_shape, barrier_position(i));
    const btVector3 com(0, -0.25f, 0);
    chassis_shape.addChildShape(
        btTransform(btQuaternion::getIdentity(), btVector3(0, 0.1f, 0) - com), &chassis_box);
    btVector3 inertia;
    chassis_shape.calculateLocalInertia(1200, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1200, nullptr, &chassis_shape, inertia);
    info.m_angularDamping = 0.1f;
    chassis = std::make_unique<btRigidBody>(info);
    chassis->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0) + com));
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
    raycaster = std::make_unique<kb::WheelRaycaster>(&world, chassis.get());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 30;
    tuning.m_suspensionCompression = 4.5f;
    tuning.m_suspensionDamping = 4.5f;
    tuning.m_frictionSlip = 1.6f;
    tuning.m_maxSuspensionForce = 1e6f;
    tuning.m_maxSuspensionTravelCm = 25;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    world.addAction(vehicle.get());
    for (int i = 0; i < 4; ++i) {
      btVector3 mount(i % 2 ? 0.8f : -0.8f, 0, i < 2 ? 1.3f : -1.3f);
      btWheelInfo& w = vehicle->addWheel(mount - com, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                         0.25f, 0.35f, tuning, i < 2);
      w.m_rollInfluence = 0.1f;
    }
  }
  ~BareWorld() {
    world.removeAction(vehicle.get());
    world.removeRigidBody(chassis.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void add_static(btCollisionShape* shape, const btVector3& at) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
  }
  void step() {
    // The engine's vehicle sets its idle rolling resistance every step; so does this.
    for (int i = 0; i < 4; ++i) {
      vehicle->applyEngineForce(0, i);
      vehicle->setBrake(250 * 0.02f / 4, i);
    }
    world.stepSimulation(0.02f, 0);
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  BareWorld w(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) w.step();
  for (auto _ : state) w.step();
  state.counters["y"] = w.chassis->getWorldTransform().getOrigin().y() + 0.25f;
}

// The two side by side: batches of engine frames and of bare steps taken in turn, so both
// see the same load on a shared machine; the ratio is of their median batches.
void BM_EngineOverBareBullet(benchmark::State& state) {
  const int barriers = static_cast<int>(state.range(0));
  EngineWorld w = make_engine_world(barriers);
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  BareWorld bare(barriers);
  for (int i = 0; i < 100; ++i) bare.step();
  constexpr int kBatch = 50;
  using Clock = std::chrono::steady_clock;
  std::vector<double> engine_us, bare_us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) w.engine->frame(kb::Engine::kFixedStep);
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) bare.step();
    auto t2 = Clock::now();
    engine_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kBatch);
    bare_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kBatch);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  double e = median(engine_us), b = median(bare_us);
  state.counters["engine_us"] = e;
  state.counters["bare_us"] = b;
  state.counters["ratio"] = b > 0 ? e / b : 0;
}

}  // namespace

BENCHMARK(BM_EngineOverBareBullet)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsWorldStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
