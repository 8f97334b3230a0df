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
  std::string component;  // type name, or "GameObject" for SetActive
  std::string method;     // a described method, or "SetActive"
  Value arg;              // null: no argument
};

class Button : public Component {
  KB_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ClickBinding> on_click;
  Color pressed_tint{0.8f, 0.8f, 0.8f, 1};
  bool wants_pointer() const override { return true; }
  void on_pointer_event(const PointerEvent& e) override;
  void describe(Describer& d) override;
  // Runs the bindings in order, as a release over the button would.
  void click();
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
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
  // The value is kept inside [min, max].
  void set_value(float v);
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
  bool pressed() const { return pointers_ > 0; }
  // Held by code (the driver's press/release).
  void press();
  void release();
  bool wants_pointer() const override { return true; }
  void on_pointer_event(const PointerEvent& e) override;
  void on_disable() override;
  void update() override;
  void describe(Describer& d) override;

 private:
  int pointers_ = 0;
};

// On-screen steering wheel: drag sideways to turn; returns to centre when let go.
class SteeringWheel : public Component {
  KB_COMPONENT(SteeringWheel)
 public:
  float max_angle = 450;     // degrees of wheel at full lock
  float return_speed = 720;  // degrees per second back to centre
  float value = 0;           // -1 left .. 1 right
  float angle = 0;
  bool interactable = true;
  bool pressed() const { return held_; }
  bool wants_pointer() const override { return true; }
  void on_pointer_event(const PointerEvent& e) override;
  void on_disable() override;
  void update() override;
  void describe(Describer& d) override;

 private:
  bool held_ = false;
  Vec2 last_;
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

 private:
  struct Capture {
    int pointer;
    Ref<Component> target;
  };
  std::vector<Capture> captures_;
  std::vector<Ref<Component>> view_listeners_;
};

// Registers the UI component types.
void register_ui_types();

}  // namespace kb
