/*
 * Forks a child for the body, gathers through a pipe what it says and then reaps it, so that even
 * a killed child yields its text and its wait status.
 */
#include "ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ib::test {

bool ChildResult::Killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

ChildResult RunInChild(const std::function<void(const std::function<void(const std::string&)>& say)>& body) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return {-1, "no pipe"};
  const pid_t child = fork();
  if (child < 0) return {-1, "no fork"};
  if (child == 0) {
    close(fds[0]);
    body([&](const std::string& text) {
      if (write(fds[1], text.data(), text.size()) < 0) _exit(2);
    });
    _exit(0);  // no exit handlers: the parent's state is not the child's to tear down
  }
  // The parent's write end must be closed, or read never sees the end. Reading comes before
  // waitpid, as a child blocked on a full pipe could not exit.
  close(fds[1]);
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    result.said.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  waitpid(child, &result.status, 0);
  return result;
}

}  // namespace ib::test
