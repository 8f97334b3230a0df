// The browser page under the application services: a new tab for an address, the browser's
// online state.
#include "platform/engine/Device.h"
#include "platform/engine/PageWeb.h"

namespace kb::device {

Status open_url(const std::string& url) {
  if (page::open_url(url)) return {};
  return Status::failure("the page did not open the address");
}
void reap_openers() {}
bool network_connected() { return page::online(); }

}  // namespace kb::device
