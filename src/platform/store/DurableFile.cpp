/*
 * Copies files and swaps them into place with POSIX calls. CopyWholeFile wraps Copy and removes
 * the target when the copy fails; RenameOver puts one file in the place of another and can then
 * sync the folder that holds the name. A durable replacement runs them in that order, both with
 * sync. Failures come back as false with a text built from errno.
 */
#include "platform/store/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ib {

namespace {

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// Closes the descriptor when it goes.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// write may take fewer bytes than offered, so the loop goes on where it stopped: with 40000 of
// 65536 bytes taken, the next call offers the last 25536.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SyncFolderOf(const std::string& path, std::string& error) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path; its entry lives in the current folder.
  if (folder.empty()) folder = std::filesystem::current_path();
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
    error = Reason(folder.string());
    return false;
  }
  return true;
}

bool Copy(const std::string& from, const std::string& to, bool sync, std::string& error) {
  Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) {
    error = Reason(from);
    return false;
  }
  Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (out.fd < 0) {
    error = Reason(to);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason(from);
      return false;
    }
    if (n == 0) break;
    if (!WriteAll(out.fd, buffer, static_cast<std::size_t>(n))) {
      error = Reason(to);
      return false;
    }
  }
  if (sync && ::fsync(out.fd) != 0) {
    error = Reason(to);
    return false;
  }
  // Closed by hand because close can report a late write error, which ~Fd would drop. out.fd is
  // set to -1 first so the destructor does not close the number again.
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) {
    error = Reason(to);
    return false;
  }
  return true;
}

}  // namespace

bool CopyWholeFile(const std::string& from, const std::string& to, bool sync, std::string& error) {
  if (Copy(from, to, sync, error)) return true;
  ::unlink(to.c_str());
  return false;
}

bool RenameOver(const std::string& from, const std::string& to, bool sync, std::string& error) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
    return false;
  }
  return !sync || SyncFolderOf(to, error);
}

}  // namespace ib
