#pragma once
// Runs the real game on hostile input: command lines fed to the driver, and a copy of the real
// content folder with one file changed.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/KerbsideProcess.h"
#include "platform/engine/Log.h"

namespace kbtest {

// Every line to the driver, one answer per line back; the program's exit code and stderr too.
inline ProcessResult drive(const std::vector<std::string>& args,
                           const std::vector<std::string>& lines) {
  TempDir dir;
  std::string input = (dir.path / "in").string();
  {
    std::ofstream in(input, std::ios::binary);
    for (auto& l : lines) in << l << '\n';
  }
  std::vector<std::string> all = {"--headless", "--drive"};
  all.insert(all.end(), args.begin(), args.end());
  return run_kerbside(all, input);
}

inline nlohmann::json answer_at(const ProcessResult& r, size_t i) {
  auto lines = r.out_lines();
  if (i >= lines.size()) return {{"ok", false}, {"error", "no answer " + std::to_string(i)}};
  return nlohmann::json::parse(lines[i], nullptr, false);
}

// `depth` nested arrays: "[[[...]]]".
inline std::string nested_arrays(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// Runs fn in this process with the log quiet; true when a line it logged holds piece.
template <class F>
bool logs(const std::string& piece, F&& fn) {
  kb::log::set_printing(false);
  kb::log::take_captured();
  fn();
  kb::log::set_printing(true);
  bool said = false;
  for (auto& l : kb::log::take_captured()) said |= l.text.find(piece) != std::string::npos;
  return said;
}

// A copy of the real content folder to change one file of.
class ContentCopy {
 public:
  ContentCopy() {
    std::filesystem::copy(std::filesystem::path(KB_SOURCE_DIR) / "content", dir_.path,
                          std::filesystem::copy_options::recursive);
  }
  const std::filesystem::path& path() const { return dir_.path; }
  std::string text(const std::string& rel) const { return read_text(dir_.path / rel); }
  void write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories((dir_.path / rel).parent_path());
    std::ofstream(dir_.path / rel, std::ios::binary) << text;
  }
  void edit_json(const std::string& rel, const std::function<void(nlohmann::ordered_json&)>& fn) {
    auto j = nlohmann::ordered_json::parse(text(rel));
    fn(j);
    write(rel, j.dump(1));
  }

 private:
  TempDir dir_;
};

}  // namespace kbtest
