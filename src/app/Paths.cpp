/*
 * Locates the content folder and the save file, asking SDL for the program's own folder and the
 * per-user one.
 */
#include <SDL.h>

#include <filesystem>

#include "app/Launch.h"

namespace kb::app {

std::string find_content_dir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto has_scenes = [&](const fs::path& dir) {
    return fs::is_regular_file(dir / "scenes" / "index.json", ec);
  };
  if (has_scenes("content")) return "content";
  if (char* base = SDL_GetBasePath()) {
    fs::path exe_dir(base);
    SDL_free(base);
    for (fs::path candidate : {exe_dir / "content", exe_dir / ".." / ".." / "content"})
      if (has_scenes(candidate)) return candidate.lexically_normal().string();
  }
  // With no scenes/index.json in any candidate the relative name is still returned, so the result
  // alone does not tell that nothing was found.
  return "content";
}

std::string default_prefs_path() {
  char* dir = SDL_GetPrefPath("Kerbside", "Kerbside");
  if (!dir) return {};
  std::string path = std::string(dir) + "prefs.sqlite3";
  SDL_free(dir);
  return path;
}

}  // namespace kb::app
