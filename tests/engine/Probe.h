/*
 * Lifecycle handlers and Ping append "object:event" lines to one list, so a test can check the
 * order of events across objects. describe() binds fields and methods to the names by which
 * content files set them and call_method or invoke reach them. Tests call register_probes() before
 * loading content that names these types.
 */
#pragma once
// Test components that record what the engine does to them.
#include <string>
#include <vector>

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

namespace kbtest {

// One list for the whole process, and nothing here empties it, so a test that compares it must
// clear it first.
inline std::vector<std::string>& trace() {
  static std::vector<std::string> t;
  return t;
}

class Probe : public kb::Component {
  KB_COMPONENT(Probe)
 public:
  int number = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string label;
  kb::Vec3 offset;
  kb::Color tint;
  kb::Ref<kb::GameObject> target;
  kb::Ref<Probe> peer;
  std::vector<kb::Ref<kb::GameObject>> items;
  std::vector<float> values;
  kb::AssetRef<kb::Material> mat;
  int pings = 0;
  int updates = 0;
  std::string next_scene;

  void describe(kb::Describer& d) override {
    d.field("number", number);
    d.field("speed", speed);
    d.field("flag", flag);
    d.field("label", label);
    d.field("offset", offset);
    d.field("tint", tint);
    d.field("target", target);
    d.field("peer", peer);
    d.field("items", items);
    d.field("values", values);
    d.field("mat", mat);
    d.field("pings", pings);
    d.field("next_scene", next_scene);
    d.method("Ping", &Probe::Ping);
    d.method("Add", &Probe::Add);
    d.method("Say", &Probe::Say);
    d.method("Twice", &Probe::Twice);
    d.method("LoadNext", &Probe::LoadNext);
  }
  void Ping() {
    ++pings;
    rec("Ping");
  }
  void Add(int n) { number += n; }
  void Say(std::string s) { label = s; }
  int Twice(int n) { return 2 * n; }
  void LoadNext() { kb::engine().load_scene(next_scene); }

  void awake() override { rec("awake"); }
  void on_enable() override { rec("enable"); }
  void start() override { rec("start"); }
  void update() override {
    // Records the first update alone, so long runs don't flood the trace; the counter still rises
    // each frame.
    if (updates++ == 0) rec("update");
  }
  void on_disable() override { rec("disable"); }
  void on_destroy() override { rec("destroy"); }

 protected:
  // Uses the object's name at the time of the call, so a copy records "Course(Clone):awake".
  void rec(const char* what) { trace().push_back(game_object().name() + ":" + what); }
};

// Starts ahead of every other type.
class EarlyProbe : public Probe {
  KB_COMPONENT(EarlyProbe)
};

inline void register_probes() {
  kb::TypeRegistry::add<Probe>();
  kb::TypeRegistry::add<EarlyProbe>(-100);
}

inline std::filesystem::path test_content() {
  return std::filesystem::path(KB_SOURCE_DIR) / "tests" / "engine" / "content";
}

}  // namespace kbtest
