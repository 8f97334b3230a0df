#pragma once
// UI on a 1280 x 720 reference screen (origin top left, y down), scaled to the window
// by height. Each element has a RectTransform; widgets are components.
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Input.h"

namespace kb {

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // top left corner and size, reference pixels
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Placement inside the parent's rect: the anchors are fractions of the parent rect
// (0,0 top left); position moves the pivot from the anchor point; size adds to the
// anchors' span.
class RectTransform : public Component {
  KB_COMPONENT(RectTransform)
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100, 100};
  void describe(Describer& d) override;
  // The rect on the reference screen.
  Rect screen_rect() const;
  // Moves the element so its centre sits at p (reference pixels).
  void set_screen_center(Vec2 p);
};

// Root of a UI tree. Canvases with a higher sort order draw and take pointers on top.
class Canvas : public Component {
  KB_COMPONENT(Canvas)
 public:
  int sort_order = 0;
  void describe(Describer& d) override;
};

class Image : public Component {
  KB_COMPONENT(Image)
 public:
  Color color{1, 1, 1, 1};
  AssetRef<Texture> texture;
  // 0..1 shown part; fill_method: 0 none (whole), 1 horizontal, 2 vertical, 3 radial.
  float fill_amount = 1;
  int fill_method = 0;
  bool raycast_target = true;
  // A render-to-texture camera shown in this image (the rear-view mirror), by path.
  Ref<GameObject> camera_feed;
  void describe(Describer& d) override;
};

class Text : public Component {
  KB_COMPONENT(Text)
 public:
  std::string text;
  float font_size = 28;
  Color color{1, 1, 1, 1};
  int alignment = 1;  // 0 left, 1 centre, 2 right
  bool bold = false;
  bool raycast_target = false;
  void describe(Describer& d) override;
};

struct ClickBinding {
  Ref<GameObject> target;
  std::string component;         // type name, or "GameObject" for SetActive
  std::string method;            // a described method, or "SetActive"
  Value arg;                     // null: no argument
  std::vector<Value> args = {};  // several arguments, in place of arg
};

// Bindings read and write as {"target": path, "component": type, "method": name,
// "arg": value} or, for a method of several arguments, "args": [values]; a template copy
// points the target into the copy.
namespace field_detail {
template <>
struct Traits<ClickBinding> {
  static std::string label() { return "ClickBinding"; }
  static Value get(const ClickBinding& b, FieldContext& ctx);
  static std::string set(ClickBinding& b, const Value& v, FieldContext& ctx);
  static void copy(ClickBinding& dst, const ClickBinding& src, const HandleRemap& remap);
};
}  // namespace field_detail

// Runs bindings in order for the object that owns them (named in error lines). A
// missing target, component or method is an error in the log, never a crash.
void run_bindings(const std::vector<ClickBinding>& bindings, const GameObject& source);

class Button : public Component {
  KB_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ClickBinding> on_click;
  Color pressed_tint{0.8f, 0.8f, 0.8f, 1};
  bool wants_pointer() const override { return true; }
  void on_pointer_event(const PointerEvent& e) override;
  void on_disable() override;
  void describe(Describer& d) override;
  // Runs the bindings in order, as a release over the button would.
  void click();
  bool pressed() const { return presses_ > 0; }

 private:
  int presses_ = 0;  // pointers down on the button
};

class Slider : public Component {
  KB_COMPONENT(Slider)
 public:
  float min = 0;
  float max = 1;
  float value = 0;
  bool interactable = true;
  Ref<GameObject> fill;    // image whose fill_amount shows the value
  Ref<GameObject> handle;  // moved along the track
  // Run when the value changes through a drag or set_value.
  std::vector<ClickBinding> on_value_changed;
  // The value is kept inside [min, max].
  void set_value(float v);
  // Where the value sits between min and max, 0..1.
  float fraction() const;
  float get_value() const { return value; }
  bool wants_pointer() const override { return true; }
  void on_pointer_event(const PointerEvent& e) override;
  void describe(Describer& d) override;
  void update() override;
};

// A touch pedal or button held down: value 1 while pressed, or ramping when gradual.
class HoldButton : public Component {
  KB_COMPONENT(HoldButton)
 public:
  bool gradual = false;
  float ramp_seconds = 0.5f;
  float value = 0;  // input value 0..1
  bool interactable = true;
  bool pressed() const { return !pointers_.empty() || held_by_code_; }
  // Held by code.
  void press();
  void release();
  bool wants_pointer() const override { return true; }
  void on_pointer_event(const PointerEvent& e) override;
  void on_disable() override;
  // With the input, so the controls reading it see this frame's value.
  void input_update() override;
  void describe(Describer& d) override;

 private:
  std::vector<int> pointers_;  // ids of the pointers holding it
  bool held_by_code_ = false;
};

// On-screen steering wheel: drag sideways to turn; returns to centre when let go.
class SteeringWheel : public Component {
  KB_COMPONENT(SteeringWheel)
 public:
  float max_angle = 450;           // degrees of wheel at full lock
  float return_speed = 720;        // degrees per second back to centre
  float degrees_per_pixel = 2.5f;  // turn per reference pixel of sideways drag
  float value = 0;                 // -1 left .. 1 right
  float angle = 0;
  bool interactable = true;
  bool pressed() const { return held_; }
  bool wants_pointer() const override { return true; }
  void on_pointer_event(const PointerEvent& e) override;
  void on_disable() override;
  void input_update() override;
  void describe(Describer& d) override;

 private:
  bool held_ = false;
  int pointer_ = 0;
  float press_x_ = 0;
  float press_angle_ = 0;
};

// Routes pointer events: a press goes to the topmost active element under it that
// takes pointers (a Button, Slider, HoldButton, SteeringWheel, or any component that
// wants them); that element keeps the pointer until it is released. Presses that no
// element takes go to the 3D view's listeners.
class UiSystem {
 public:
  // The topmost active raycast target under p, or null (the 3D view).
  GameObject* hit(Vec2 p) const;
  Rect rect_of(const GameObject& o) const;
  void handle(const PointerEvent& e);
  // A press and release at the element's centre; error text when it is not active,
  // not interactable or covered.
  std::string click(GameObject& element);
  std::string press(GameObject& element);
  std::string release(GameObject& element);
  // Components that get pointer events nobody on the UI took (orbit camera).
  void add_view_listener(Component* c);
  void remove_view_listener(Component* c);
  void reset();

  // Pointer ids from here up are the presses made by code.
  static constexpr int kCodePointerBase = 1 << 20;

 private:
  // Who holds a pointer from its press to its release.
  enum class Owner { Component, View, Ui };
  struct Capture {
    int pointer;
    Ref<Component> target;  // Owner::Component
    Owner owner;
    Vec2 last;
  };
  struct CodePress {
    Ref<GameObject> element;
    int pointer;
  };
  Capture* capture_of(int pointer);
  void deliver(Capture& c, const PointerEvent& e);
  void to_view(const PointerEvent& e);
  // Checks an element can take a press from code: empty when it can.
  std::string check_pressable(GameObject& element) const;
  void send(PointerEvent::Kind kind, int pointer, Vec2 at);

  std::vector<Capture> captures_;
  std::vector<Ref<Component>> view_listeners_;
  std::vector<CodePress> code_presses_;
  int next_code_pointer_ = kCodePointerBase;
};

// Registers the UI component types.
void register_ui_types();

}  // namespace kb
