// Gathering the canvases' widgets into UI geometry, in drawing order: canvases by sort
// order, then each tree depth first (a parent under its children).
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiRenderer.h"

namespace kb::render {

namespace {

Color operator*(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The alpha of 0.5 also fades a disabled button, since tints multiply alpha too.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Color kHeldTint{0.8f, 0.8f, 0.8f, 1};

struct CanvasRoot {
  int order;
  size_t seq;
  const GameObject* object;
};

// Stops at the first enabled canvas on a path: one nested below it is not listed, and its objects
// are drawn with the outer tree, whatever its own sort order says. An inactive object hides
// everything under it.
void find_canvases(const GameObject& o, std::vector<CanvasRoot>& out) {
  if (!o.active_self()) return;
  if (auto* c = o.get_component<Canvas>(); c && c->enabled()) {
    out.push_back({c->sort_order, out.size(), &o});
    return;
  }
  for (const GameObject* child : o.children()) find_canvases(*child, out);
}

struct Builder {
  TextureCache* textures;
  const FontAtlas& font;
  const CameraFeed& feed;
  UiBatch& out;

  // An enabled Button is asked first. When it is interactable and not pressed, a HoldButton on the
  // same object can still darken the image.
  Color tint(const GameObject& o) const {
    if (auto* b = o.get_component<Button>(); b && b->enabled()) {
      if (!b->interactable) return kDisabledTint;
      if (b->pressed()) return b->pressed_tint;
    }
    if (auto* h = o.get_component<HoldButton>(); h && h->enabled() && h->pressed())
      return kHeldTint;
    return {1, 1, 1, 1};
  }

  // Clockwise degrees on screen: a steering wheel's turn less the object's own roll
  // (a positive roll turns a UI element counter-clockwise).
  float turn(const GameObject& o) const {
    float deg = 0;
    if (auto* w = o.get_component<SteeringWheel>(); w && w->enabled()) deg += w->angle;
    Quat q = o.world_rotation();
    // q and -q are the same rotation, so w close to 1 or to -1 both mean no turn worth converting.
    if (q.w < 0.99999f && q.w > -0.99999f) {
      float roll = q.to_euler().z;
      // Angles above 180 count as negative: a roll of 350 is -10, which adds 10 clockwise degrees.
      deg -= roll > 180 ? roll - 360 : roll;
    }
    return deg;
  }

  void image(const GameObject& o, const Image& img, const Rect& rect) {
    Color c = img.color * tint(o);
    if (c.a <= 0) return;
    uint32_t tex = 0;
    UvRect uv;
    if (const GameObject* cam = img.camera_feed.get()) {
      // A camera feed takes precedence over the image's own texture, and it receives uv by
      // reference so it can choose the part of its texture to sample.
      tex = feed ? feed(*cam, rect, uv) : 0;
      if (!tex) return;  // the camera is off: nothing to show
    } else if (img.texture && textures) {
      tex = textures->get(img.texture.shared());
    }
    out.filled(rect, c, tex, uv, img.fill_method, img.fill_amount, turn(o));
  }

  // Draws the object's image, then its text, then its children, so later ones lie on top. An
  // object without an enabled RectTransform passes on its parent's rect.
  void visit(const GameObject& o, const Rect& parent) {
    if (!o.active_self()) return;
    Rect rect = parent;
    if (auto* rt = o.get_component<RectTransform>(); rt && rt->enabled()) rect = rt->screen_rect();
    if (auto* img = o.get_component<Image>(); img && img->enabled()) image(o, *img, rect);
    if (auto* t = o.get_component<Text>(); t && t->enabled())
      out.text(font, t->text, t->font_size, t->bold, rect, t->alignment, t->color);
    for (const GameObject* child : o.children()) visit(*child, rect);
  }
};

}  // namespace

void build_ui(const Engine& engine, TextureCache* textures, const FontAtlas& font,
              const CameraFeed& feed, UiBatch& out) {
  std::vector<CanvasRoot> canvases;
  // The kept scene comes second, and the stable sort below keeps that order, so at equal
  // sort_order its canvases are drawn over those of the active scene.
  for (const Scene* s : {engine.active_scene(), &engine.kept_scene()}) {
    if (!s) continue;
    for (const GameObject* root : s->roots()) find_canvases(*root, canvases);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const CanvasRoot& a, const CanvasRoot& b) { return a.order < b.order; });
  Builder b{textures, font, feed, out};
  const Rect screen{0, 0, kReferenceWidth, kReferenceHeight};
  for (const CanvasRoot& c : canvases) b.visit(*c.object, screen);
}

}  // namespace kb::render
