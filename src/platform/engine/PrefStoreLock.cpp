#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/PrefStore.h"

namespace kb {

// An advisory lock on the save file itself: flock on a descriptor of the file locks its inode,
// so every name for it (a symbolic or hard link) meets the same lock, and SQLite's own byte-range
// locks, a separate kind, are untouched. The kernel drops it when the process dies, however it
// dies, so a killed game never locks the player out.
void PrefStore::lock_file() {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; anything but a regular file is refused.
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    // A read-only save still opens; its commits fail and are reported as for a full disk.
    fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) {
    throw PrefStoreError("cannot open the save file " + path_ + ": " + std::strerror(errno));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw PrefStoreError("the save file " + path_ + " is not a regular file");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      throw PrefStoreError("the save file " + path_ +
                           " is in use by another running copy of the game");
    }
    throw PrefStoreError("cannot lock the save file " + path_ + ": " + std::strerror(err));
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = fd;
}

}  // namespace kb
