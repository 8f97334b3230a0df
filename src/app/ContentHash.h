#pragma once
// The version of a content folder: a hash of every file's path and bytes, so a
// recording can tell the content it was made with from any other.
#include <filesystem>
#include <string>

namespace kb::app {

// 16 hex digits over the regular files below dir (hidden ones left out), in path order.
// Empty with the reason in error when the folder cannot be read.
std::string content_hash(const std::filesystem::path& dir, std::string& error);

}  // namespace kb::app
