// The browser page under the application services: a new tab for an address, the browser's
// online state.
#include "platform/engine/Device.h"
#include "platform/engine/PageWeb.h"

namespace kb::device {

bool open_url(const std::string& url) { return page::open_url(url); }
void reap_openers() {}
bool network_connected() { return page::online(); }

}  // namespace kb::device
