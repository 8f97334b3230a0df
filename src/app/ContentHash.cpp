/*
 * Collects the relative paths of the regular files, sorts them, and feeds each path, its bytes and
 * its length into one Fnv64. Sorting is essential because directory iteration has no fixed order.
 */
#include "app/ContentHash.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "app/Fnv.h"

namespace kb::app {

std::string content_hash(const std::filesystem::path& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> files;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    error = "cannot read the content folder " + dir.string() + ": " + ec.message();
    return {};
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    // Editor and system leftovers (.swp, .DS_Store) are not content.
    if (p.filename().string().starts_with(".")) {
      // Without this the walk would still enter a hidden folder and hash the files in it.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // generic_string uses forward slashes on every platform, so the hashed names do not depend on
    // the separator.
    if (it->is_regular_file(ec)) files.push_back(p.lexically_relative(dir).generic_string());
  }
  if (ec) {
    error = "cannot read the content folder " + dir.string() + ": " + ec.message();
    return {};
  }
  std::sort(files.begin(), files.end());
  Fnv64 h;
  std::vector<char> buffer(1 << 16);
  for (const std::string& name : files) {
    h.text(name);
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) {
      error = "cannot read " + (dir / name).string();
      return {};
    }
    uint64_t size = 0;
    // The last read usually fails at the end of the file but still delivers bytes, hence the
    // gcount test: 100000 bytes arrive as 65536, then 34464.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      h.bytes(buffer.data(), static_cast<size_t>(in.gcount()));
      size += static_cast<uint64_t>(in.gcount());
    }
    h.value(size);
  }
  return hex64(h.digest());
}

}  // namespace kb::app
