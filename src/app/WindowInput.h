#pragma once
// Window events into the engine's input, through the same queue the driver uses: the
// mouse as pointer 0, touch fingers as pointers 1 and up (several at once), the
// keyboard's back key (Escape), arrows, WASD, space and enter, all in reference
// pixels of the UI's layout. While a full-screen ad shows, new presses go to it.
#include <SDL.h>

#include <map>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/render/UiViewport.h"

namespace kb {
class Engine;
}

namespace kb::app {

class WindowInput {
 public:
  explicit WindowInput(Engine& engine) : engine_(engine) {}

  // The window's size in its own coordinates (mouse and touch positions use them).
  void set_window_size(int width, int height);
  void handle(const SDL_Event& event);

  // F12 went down since the last call.
  bool take_screenshot_request();
  // F9 went down since the last call.
  bool take_record_request();
  // Pointers the engine holds, by id (tests).
  size_t engine_pointers() const { return engine_held_.size(); }

 private:
  enum class Owner { Engine, Ad };
  Vec2 to_reference(float x, float y) const { return viewport_.to_reference({x, y}); }
  void pointer(PointerEvent::Kind kind, int id, Vec2 at);
  void key(SDL_Scancode code, bool down);
  int finger_id(SDL_FingerID finger, bool press);
  // Lets go of every held pointer and key (the window lost focus).
  void release_all();

  Engine& engine_;
  render::UiViewport viewport_ = render::UiViewport::fit(1280, 720);
  std::map<SDL_FingerID, int> fingers_;
  std::map<int, Owner> owners_;      // pointers down, and who took the press
  std::map<int, Vec2> engine_held_;  // pointers the engine holds, at their last place
  std::vector<Key> keys_held_;
  bool mouse_down_ = false;
  bool screenshot_ = false;
  bool record_ = false;
};

}  // namespace kb::app
