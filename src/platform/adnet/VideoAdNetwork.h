#pragma once
// Client of the video ad network: platform support, consent metadata, initialisation,
// placement readiness and showing with a result. Results reach the handler on the main
// thread.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb::adnet {

enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

// A metadata record of one category ("gdpr") with text entries ("consent" = "true").
struct MetaData {
  std::string category;
  std::vector<std::pair<std::string, std::string>> entries;
  void set(std::string key, std::string value) {
    for (auto& [k, v] : entries)
      if (k == key) {
        v = std::move(value);
        return;
      }
    entries.emplace_back(std::move(key), std::move(value));
  }
};

class VideoAdNetwork {
 public:
  using ResultHandler = std::function<void(ShowResult)>;
  virtual ~VideoAdNetwork() = default;
  // False on platforms the network does not serve.
  virtual bool is_supported() const = 0;
  // Taken before the network is initialised.
  virtual void set_metadata(const MetaData& record) = 0;
  // Placements become ready some time later.
  virtual void initialize(std::string_view game_id, bool test_mode) = 0;
  virtual bool is_ready(std::string_view placement_id) const = 0;
  // Calls the handler once with the result.
  virtual void show(std::string_view placement_id, ResultHandler handler) = 0;
};

}  // namespace kb::adnet
