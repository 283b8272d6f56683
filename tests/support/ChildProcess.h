#pragma once
// Runs a piece of a test in a child process: another program working on the same files, or a
// program that is killed at a chosen instant (raise(SIGKILL) inside the body).

#include <functional>
#include <string>

namespace ib::test {

struct ChildResult {
  int status = 0;    // as waitpid gives it
  std::string said;  // what the body passed to say
  bool Killed() const;
};

// Runs the body in a forked child, which ends when the body returns (exit status 0) or is
// killed; the body may pass text back through say.
ChildResult RunInChild(const std::function<void(const std::function<void(const std::string&)>& say)>& body);

}  // namespace ib::test
