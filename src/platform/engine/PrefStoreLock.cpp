#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/PrefStore.h"

namespace kb {

// An advisory lock on a file beside the save. The kernel drops it when the process dies, however
// it dies, so a killed game never locks the player out.
void PrefStore::lock_file() {
  std::string lock_path = path_ + ".lock";
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw PrefStoreError("cannot create the lock file " + lock_path + ": " + std::strerror(errno));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      throw PrefStoreError("the save file " + path_ +
                           " is in use by another running copy of the game");
    }
    throw PrefStoreError("cannot lock the save file " + lock_path + ": " + std::strerror(err));
  }
  lock_fd_ = fd;
}

}  // namespace kb
