#pragma once
// One copy of the game per data folder. Two copies writing the same preference store and
// working copy would undo each other's progress, so the program claims the folder before it
// opens either: an exclusive lock on the folder itself (it adds no file), held while this
// object lives and dropped by the system if the program dies.

#include <string>

namespace ib {

class DataFolderLock {
 public:
  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Claims the folder, waiting briefly for a copy that is just quitting; false with the reason
  // when another copy keeps it.
  bool Acquire(const std::string& folder, std::string& error);
  // Gives the folder back.
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace ib
