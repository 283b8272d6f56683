/*
 * Claims a folder with an exclusive flock on a descriptor of the folder itself. Acquire drops any
 * earlier claim, then polls until it succeeds or times out; Release closes the descriptor.
 */
#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/store/StoreFault.h"

namespace ib {

DataFolderLock::~DataFolderLock() { Release(); }

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
  Release();
  // Close-on-exec keeps a program started from this one from inheriting the descriptor and holding
  // the lock after Release.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the data folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStoreBusyTimeoutMs);
  for (;;) {
    // Non-blocking, so the loop keeps its own deadline, which is tested only after an attempt.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = "cannot lock the data folder " + folder + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (std::chrono::steady_clock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::close(fd);
  error = LockedMessage("the data folder " + folder);
  return false;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing drops the lock
  fd_ = -1;
}

}  // namespace ib
