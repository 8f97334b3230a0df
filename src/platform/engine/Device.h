#pragma once
// The device under the application services, one per platform (Device*.cpp): the desktop's
// opener program and network interfaces, or the browser page's.
#include <string>

namespace kb::device {

// Hands the address to the platform's opener without waiting; false when that fails.
bool open_url(const std::string& url);
// Collects what open_url started that has ended since.
void reap_openers();
// True when the device has a network connection beyond itself.
bool network_connected();

}  // namespace kb::device
