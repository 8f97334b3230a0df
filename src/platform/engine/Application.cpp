/*
 * Keeps the game's dealings with the device in one object. An address request is checked by its
 * scheme, handed to the device while launching is on, and recorded with its outcome. Reachability
 * is settled in layers: the override first, then the pinned value, then a look at the machine. An
 * analytics event is stored in memory before the file is touched, so a file error costs a warning
 * and not the event.
 */
#include "platform/engine/Application.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace kb {
namespace {

// Plain ranges, because the standard character tests depend on the locale and are undefined for
// negative char values.
bool ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The lower-cased scheme of a URL: a letter, then letters, digits, '+', '-' or '.',
// ended by ':'. Empty when the text does not start with a well-formed scheme.
std::string scheme_of(std::string_view url) {
  if (url.empty() || !ascii_alpha(url[0])) return {};
  std::string scheme;
  for (char c : url) {
    if (c == ':') return scheme;
    if (!ascii_alpha(c) && !ascii_digit(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += ascii_lower(c);
  }
  return {};  // no ':'
}

bool has_control_bytes(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// The address as it can be shown on one log line.
std::string printable(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    // A newline (0x0A) becomes the four characters \x0a. Bytes from 0x80 up pass unchanged, so
    // UTF-8 text stays readable; the unsigned loop variable keeps them from comparing as negative.
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string utc_now_iso() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  // The part of the second that time_t cannot hold: a count ending in 2123 ms leaves 123.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace

Application::Application(std::string analytics_path, bool offline, bool launch_urls)
    : analytics_path_(std::move(analytics_path)), launch_urls_(launch_urls) {
  // Without offline the override stays empty and the machine's state decides.
  if (offline) override_ = false;
}

Application::~Application() { device::reap_openers(); }

Status Application::open_url(std::string_view url) {
  std::string scheme = scheme_of(url);
  bool allowed =
      (scheme == "http" || scheme == "https" || scheme == "mailto") && !has_control_bytes(url);
  if (!allowed) {
    std::string e =
        "Refused to open an address that is not http, https or mailto: \"" + printable(url) + "\"";
    log::warning(e);
    urls_.push_back({std::string(url), false});
    return Status::failure(e);
  }
  Status opened;
  // With launching off nothing is called, and the default Status is both recorded and returned.
  if (launch_urls_) opened = device::open_url(std::string(url));
  urls_.push_back({std::string(url), opened.ok()});
  return opened;
}

Application::Reachability Application::reachability() const {
  bool on = override_ ? *override_ : machine_reachable();
  return on ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

bool Application::machine_reachable() const { return pinned_ ? *pinned_ : look_at_machine(); }

bool Application::look_at_machine() const { return device::network_connected(); }

void Application::set_sleep_timeout(int seconds) { sleep_timeout_ = seconds; }

void Application::analytics_event(std::string_view name) {
  analytics_.emplace_back(name);
  if (analytics_path_.empty()) return;
  nlohmann::json line = {{"event", std::string(name)}, {"time", utc_now_iso()}};
  // Without the replace handler, dump() throws on a name that is not valid UTF-8. The indent of -1
  // keeps the object on one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // One append-mode write per line, so lines never interleave or overwrite earlier ones.
  int fd = ::open(analytics_path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::warning("Could not open the analytics file " + analytics_path_ + ": " +
                 std::strerror(errno));
    return;
  }
  // A short count is reported just like an error (-1); the rest is not retried, which would take a
  // second write.
  ssize_t written = ::write(fd, text.data(), text.size());
  if (written != static_cast<ssize_t>(text.size()))
    log::warning("Could not write the analytics file " + analytics_path_);
  ::close(fd);
}

}  // namespace kb
