#pragma once
// Application services: quit, opening an address on the device, network
// reachability, the screen sleep setting and analytics custom events.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Status.h"

namespace kb {

class Application {
 public:
  enum class Reachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };
  struct UrlRecord {
    std::string url;
    bool opened;
  };

  // analytics_path: JSON lines file for custom events; empty keeps them in memory only.
  // launch_urls: hand addresses to the platform opener (windowed runs); otherwise only
  // record them.
  Application(std::string analytics_path, bool offline, bool launch_urls);
  ~Application();

  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Only http, https and mailto addresses are opened, never through a shell.
  // Every request is recorded, refused or failed ones with opened = false.
  Status open_url(std::string_view url);
  const std::vector<UrlRecord>& urls() const { return urls_; }
  void set_launch_urls(bool on) { launch_urls_ = on; }

  // The machine's own state unless overridden (--offline, the driver).
  Reachability reachability() const;
  bool network_reachable() const { return reachability() != Reachability::NotReachable; }
  void set_network_override(std::optional<bool> reachable) { override_ = reachable; }
  const std::optional<bool>& network_override() const { return override_; }
  // The machine's own state: a look at its interfaces, or the value pinned in its place
  // (a recorded session samples the machine now and then; a replay pins the samples).
  bool machine_reachable() const;
  bool look_at_machine() const;
  void pin_machine_reachability(std::optional<bool> reachable) { pinned_ = reachable; }

  // Seconds before the screen sleeps; -1 never.
  void set_sleep_timeout(int seconds);
  int sleep_timeout() const { return sleep_timeout_; }

  void analytics_event(std::string_view name);
  const std::vector<std::string>& analytics_events() const { return analytics_; }

 private:
  std::string analytics_path_;
  bool launch_urls_;
  std::optional<bool> override_;
  std::optional<bool> pinned_;
  bool quit_requested_ = false;
  int sleep_timeout_ = 0;  // the platform default
  std::vector<UrlRecord> urls_;
  std::vector<std::string> analytics_;
};

}  // namespace kb
