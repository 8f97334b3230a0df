// TEMPORARY placeholder so main links until the real implementation lands; the
// branch that implements this part deletes this file.
#include "platform/engine/Application.h"
namespace kb {
Application::Application(std::string a, bool offline, bool l) : analytics_path_(a), launch_urls_(l) {
  if (offline) override_ = false;
}
Application::~Application() {}
bool Application::open_url(std::string_view url) {
  urls_.push_back({std::string(url), true});
  return true;
}
Application::Reachability Application::reachability() const {
  return override_ && !*override_ ? Reachability::NotReachable : Reachability::ViaLocalAreaNetwork;
}
void Application::set_sleep_timeout(int s) { sleep_timeout_ = s; }
void Application::analytics_event(std::string_view n) { analytics_.emplace_back(n); }
}  // namespace kb
