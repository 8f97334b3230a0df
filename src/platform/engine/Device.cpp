// The desktop under the application services: its opener program and network interfaces.
#include "platform/engine/Device.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/engine/Log.h"

extern char** environ;

namespace kb::device {
namespace {

// Children handed an address to; reaped without ever blocking the caller.
std::vector<pid_t>& opener_children() {
  static std::vector<pid_t> pids;
  return pids;
}

bool link_local(const sockaddr* addr) {
  if (addr->sa_family == AF_INET) {
    uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
    return (a >> 16) == 0xA9FE;  // 169.254/16
  }
  const auto* a6 = reinterpret_cast<const sockaddr_in6*>(addr);
  return IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr);
}

}  // namespace

void reap_openers() {
  auto& pids = opener_children();
  std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Hands the address to the desktop opener as a single argument and does not wait.
Status open_url(const std::string& url) {
  reap_openers();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener must not read our input or write into our output (the driver's protocol).
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Nor keep the save file's lock or any other descriptor of ours (the browser it starts
  // may outlive the game and would hold the lock).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::string e = std::string("Could not start xdg-open: ") + std::strerror(rc);
    log::warning(e);
    return Status::failure(e);
  }
  opener_children().push_back(pid);
  return {};
}

// True when some interface other than loopback is up, running and has a routable address.
bool network_connected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = i->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    if (link_local(i->ifa_addr)) continue;
    found = true;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace kb::device
