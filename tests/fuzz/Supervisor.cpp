/*
 * Runs a range of fuzz cases in forked worker processes, so that a crash or a hang costs one case
 * and not the whole run. Each worker reports over a pipe, one line before a case and one after it,
 * and the parent polls the pipes, tallies the verdicts and watches the time. When a pipe ends or a
 * case runs too long, the parent reaps the worker, charges the case under way, and starts a new
 * worker in the same slot at that slot's next case. A slot keeps its state across these restarts,
 * and the run ends when no slot has a worker left.
 */
#include "Supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace ib::fuzz {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Tally::Count(Verdict v) {
  ++cases;
  switch (v) {
    case Verdict::Accepted: ++accepted; break;
    case Verdict::Refused: ++refused; break;
    case Verdict::Unclear: ++unclear; break;
    case Verdict::Crash: ++crashes; break;
    case Verdict::Hang: ++hangs; break;
  }
}

namespace {

// The parent's record of one slot, which outlives the processes that fill it. Slot k owns the
// cases first + k, first + k + jobs and so on: with first 0 and 4 jobs, slot 1 runs 1, 5, 9.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string errFile;
  std::string buffer;
  std::uint64_t next = 0;     // the next case this worker has to run
  bool inCase = false;
  std::uint64_t current = 0;  // the case under way
  Clock::time_point began;
  bool finished = false;      // all its cases are done
};

// Uses write directly, not stdio, so a line is already in the pipe when the case starts and a
// crash cannot lose it. The loop finishes partial writes; an error drops the rest of the line.
void Say(int fd, const std::string& line) {
  std::string s = line + "\n";
  const char* p = s.data();
  std::size_t left = s.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// A newline inside a note would split the report into two lines and the parent would read the
// second as a new message.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// The worker: runs its cases one after another and says how each went.
[[noreturn]] void WorkerMain(FuzzInput& input, std::uint64_t seed, std::uint64_t from, std::uint64_t end, int stride,
                             int fd, const std::string& workDir) {
  Log::SetQuiet(true);
  fs::create_directories(workDir);
  input.Prepare(workDir);
  for (std::uint64_t i = from; i < end; i += static_cast<std::uint64_t>(stride)) {
    // Sent before the run, so the parent knows which case to blame if no "E" line follows.
    Say(fd, "B " + std::to_string(i));
    const Outcome o = input.Run(seed, i);
    Say(fd, "E " + std::to_string(i) + " " + std::to_string(static_cast<int>(o.verdict)) + " " + OneLine(o.note));
  }
  close(fd);
  std::exit(0);  // through exit, so the leak checker looks at the worker
}

// Returns the first line holding any of the marks, else the first line that is not empty, else an
// empty string, as when the file cannot be opened.
std::string SanitizerHeadline(const std::string& errFile) {
  std::ifstream in(errFile);
  std::string line, first;
  while (std::getline(in, line)) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "terminate called",
                             "SUMMARY:"}) {
      if (line.find(mark) != std::string::npos) return line;
    }
    if (first.empty() && !line.empty()) first = line;
  }
  return first;
}

}  // namespace

Tally RunCases(FuzzInput& input, std::uint64_t seed, std::uint64_t first, std::uint64_t count, int jobs,
               const std::string& workRoot) {
  Tally tally;
  tally.input = input.Name();
  const std::uint64_t end = first + count;
  jobs = std::max(1, jobs);
  std::vector<Worker> workers(static_cast<std::size_t>(jobs));
  const auto bound = std::chrono::duration<double>(input.TimeBound());

  auto start = [&](std::size_t k) {
    Worker& w = workers[k];
    // With more jobs than cases the extra slots end here at once: 2 cases and 4 jobs leave slots 2
    // and 3 without a worker.
    if (w.next >= end) {
      w.finished = true;
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      perror("pipe");
      std::exit(3);
    }
    // One file per worker started, so the report of a crash outlives the worker that follows.
    w.errFile = workRoot + "/" + input.Name() + "-worker" + std::to_string(k) + "-from" + std::to_string(w.next) + ".stderr";
    const std::string workDir = workRoot + "/" + input.Name() + "-worker" + std::to_string(k);
    // Output still buffered at the fork would be copied into the child and written a second time
    // when it exits.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const int err = open(w.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 1);
      WorkerMain(input, seed, w.next, end, jobs, fds[1], workDir);
    }
    // The parent must drop its write end, or read would never report the end of the pipe after the
    // worker is gone. Closing it now also keeps it out of workers forked later.
    close(fds[1]);
    w.pid = pid;
    w.fd = fds[0];
    w.buffer.clear();
    w.inCase = false;
  };

  // A worker gone: whatever case it was in is its fault.
  auto lost = [&](std::size_t k, Verdict v, const std::string& why) {
    Worker& w = workers[k];
    if (w.fd >= 0) close(w.fd);
    w.fd = -1;
    int status = 0;
    // A hung worker has to be killed before the wait below, which would otherwise block. For a
    // pipe that ended, Crash is only provisional: a normal finish arrives the same way and is told
    // apart by its exit status.
    if (v == Verdict::Hang) kill(w.pid, SIGKILL);
    waitpid(w.pid, &status, 0);
    std::string note = why;
    if (v == Verdict::Crash) {
      note = SanitizerHeadline(w.errFile);
      if (WIFSIGNALED(status)) note = "signal " + std::to_string(WTERMSIG(status)) + (note.empty() ? "" : ": " + note);
      if (WIFEXITED(status)) note = "exit " + std::to_string(WEXITSTATUS(status)) + (note.empty() ? "" : ": " + note);
    }
    if (w.inCase) {
      tally.Count(v);
      tally.failures.push_back({w.current, v, note});
      // Steps over the failed case, so the next worker does not run into it again: with 4 jobs, a
      // crash in case 9 resumes at 13.
      w.next = w.current + static_cast<std::uint64_t>(jobs);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && v == Verdict::Crash) {
      // Finished all its cases and left cleanly.
      std::error_code ec;
      fs::remove(w.errFile, ec);
      w.finished = true;
      w.pid = -1;
      return;
    } else {
      // Died between cases or at exit (a leak report): charged to the last case it ran.
      tally.failures.push_back({w.current, Verdict::Crash, "after its cases: " + note});
      // Raised directly and not through Count, because the case was already counted when it ended.
      // The verdict counters can therefore add up to more than cases.
      ++tally.crashes;
    }
    w.pid = -1;
    w.inCase = false;
    start(k);
  };

  for (std::size_t k = 0; k < workers.size(); ++k) {
    workers[k].next = first + k;
    start(k);
  }
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::size_t> who;
    for (std::size_t k = 0; k < workers.size(); ++k) {
      if (workers[k].finished || workers[k].fd < 0) continue;
      fds.push_back({workers[k].fd, POLLIN, 0});
      who.push_back(k);
    }
    if (fds.empty()) break;
    // The 100 ms limit wakes the loop even when all workers are silent, so a hang is noticed soon
    // after its bound.
    poll(fds.data(), fds.size(), 100);
    for (std::size_t f = 0; f < fds.size(); ++f) {
      const std::size_t k = who[f];
      Worker& w = workers[k];
      if (fds[f].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        const ssize_t n = read(w.fd, buf, sizeof buf);
        // Lines still in the pipe are read before its end is reported, so the last results of a
        // worker that has exited are not lost.
        if (n <= 0) {
          lost(k, Verdict::Crash, "");
          continue;
        }
        w.buffer.append(buf, static_cast<std::size_t>(n));
        // A read may stop in the middle of a line; the incomplete tail stays in the buffer until
        // the rest arrives.
        for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
          const std::string line = w.buffer.substr(0, nl);
          w.buffer.erase(0, nl + 1);
          std::istringstream in(line);
          char kind = 0;
          std::uint64_t index = 0;
          in >> kind >> index;
          if (kind == 'B') {
            w.inCase = true;
            w.current = index;
            w.began = Clock::now();
          } else if (kind == 'E') {
            int v = 0;
            in >> v;
            std::string note;
            std::getline(in, note);
            if (!note.empty() && note[0] == ' ') note.erase(0, 1);
            const auto verdict = static_cast<Verdict>(v);
            tally.Count(verdict);
            if (IsFailure(verdict)) tally.failures.push_back({index, verdict, note});
            w.inCase = false;
            w.next = index + static_cast<std::uint64_t>(jobs);
          }
        }
      }
      // Checked after the pipe is read, so a case whose "E" line has just been handled is not
      // killed. The clock counts only between "B" and "E", from when the parent read the "B".
      if (w.fd >= 0 && w.inCase && Clock::now() - w.began > bound) lost(k, Verdict::Hang, "past the time bound");
    }
  }
  return tally;
}

}  // namespace ib::fuzz
