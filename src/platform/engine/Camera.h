#pragma once
// A view into the world from its object's pose, looking along the object's +z.
// The main camera draws the screen; a camera that renders to a texture (the rear-view
// mirror) is shown in a UI image that names it (Image::camera_feed).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Math.h"

namespace kb {

class Camera : public Component {
  KB_COMPONENT(Camera)
 public:
  enum class Clear : int { SkyGradient = 0, SolidColor = 1 };

  float fov = 60;  // vertical, degrees
  float near_plane = 0.3f;
  float far_plane = 1000;
  bool is_main = false;
  bool render_to_texture = false;
  Vec2 texture_size{512, 256};  // pixels of the render target
  bool mirror = false;          // shown flipped left to right, as a mirror shows it
  Clear clear = Clear::SkyGradient;
  Color background{0.72f, 0.82f, 0.92f, 1};  // solid colour, or the sky at the horizon
  Color sky_top{0.33f, 0.55f, 0.85f, 1};
  bool fog = true;
  float fog_start = 60;
  float fog_end = 400;

  void describe(Describer& d) override;

  // The first enabled camera marked main whose object is active, or null.
  static Camera* main();
  // The object the screen is seen from: the main camera's; else the first enabled
  // camera that draws to the screen; else the object a ChaseCamera moves (a scene
  // without a Camera component still shows its chase view). Null when there is none.
  static GameObject* main_view();
  // Enabled cameras on active objects, in the order they were enabled.
  static std::vector<Camera*> enabled_cameras();

  // Pose of the view.
  Vec3 position() const;
  Quat rotation() const;
};

}  // namespace kb
