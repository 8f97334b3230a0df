#pragma once
// The device under the application services, one per platform (Device*.cpp): the desktop's
// opener program and network interfaces, or the browser page's.
#include <string>

#include "platform/engine/Status.h"

namespace kb::device {

// Hands the address to the platform's opener without waiting; fails when it cannot start.
Status open_url(const std::string& url);
// Collects what open_url started that has ended since.
void reap_openers();
// True when the device has a network connection beyond itself.
bool network_connected();

}  // namespace kb::device
