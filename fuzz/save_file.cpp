// Fuzz target: the bytes of a save file. The store opens them (checks, loads, or moves them
// aside as not a store), reads and writes a few keys, commits and closes.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

namespace {

// In memory when the machine has a tmpfs: the store's checkpoint at close syncs the file.
std::filesystem::path folder() {
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "kb-fuzz-save-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = folder();
  kb::log::set_printing(false);
  std::filesystem::path save = dir / "prefs.sqlite3";
  std::ofstream(save, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    kb::PrefStore store(save.string());
    for (auto& e : store.dump()) {
      store.get_int(e.key);
      store.get_float(e.key);
    }
    store.set_int("Coins", store.get_int("Coins") + 1);
    store.set_float("SoundYes", 2.0f);
    store.end_frame(1);
    store.flush();
  } catch (const kb::PrefStoreError&) {
    // a file that cannot be used at all is refused with a reason; that is an answer too
  }
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove(entry.path(), ec);
  kb::log::clear_captured();
  return 0;
}
