// TEMPORARY placeholder so main links until the real implementation lands; the
// branch that implements this part deletes this file.
#include "platform/engine/Application.h"
namespace kb {
Application::Application(std::string a, bool offline, bool l)
Application::~Application() {}
bool Application::open_url(std::string_view url) {
Application::Reachability Application::reachability() const {
void Application::set_sleep_timeout(int s) { sleep_timeout_ = s; }
void Application::analytics_event(std::string_view n) { analytics_.emplace_back(n); }
}
