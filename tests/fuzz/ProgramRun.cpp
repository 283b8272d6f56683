/*
 * Forks and executes a program in a given folder, waits for it up to a deadline, and hands back
 * how it ended together with what it printed. RunProgram sends both streams to files in that
 * folder, polls for the end, then reads and deletes the files; the result's two methods judge the
 * record it fills. The sanitizer statuses tie the two halves together: the child gets them through
 * its environment and SanitizerReport looks for the same numbers. The file names are fixed, so
 * runs that overlap need separate folders.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "FuzzInput.h"

namespace ib::fuzz {

namespace {
// Sanitizer exits with these statuses in the child, so a report is never taken for the game's own 1.
constexpr int kAsanExit = 86;
constexpr int kUbsanExit = 87;
constexpr int kLsanExit = 88;
}  // namespace

bool ProgramResult::SanitizerReport() const {
  if (exitCode == kAsanExit || exitCode == kUbsanExit || exitCode == kLsanExit) return true;
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer"}) {
    if (err.find(mark) != std::string::npos || out.find(mark) != std::string::npos) return true;
  }
  return false;
}

std::string ProgramResult::Headline() const {
  // Marks are tried in this order, not in the order they appear in the text, so an
  // AddressSanitizer line wins over an earlier "runtime error:" line.
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "terminate called"}) {
    if (auto at = err.find(mark); at != std::string::npos) {
      std::size_t begin = err.rfind('\n', at);
      begin = begin == std::string::npos ? 0 : begin + 1;
      // When the line is the last one and has no newline, find gives npos; the count is then huge
      // and substr stops at the end of the text.
      return err.substr(begin, err.find('\n', at) - begin);
    }
  }
  if (signal) return "killed by signal " + std::to_string(signal);
  return "exit status " + std::to_string(exitCode);
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& cwd, double seconds) {
  ProgramResult r;
  const std::string outPath = cwd + "/.fuzz-stdout", errPath = cwd + "/.fuzz-stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(cwd.c_str()) != 0) _exit(125);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(125);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("HOME", cwd.c_str(), 1);
    setenv("XDG_DATA_HOME", cwd.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Copied before setenv replaces it. The caller's leak options are kept and ours goes last,
    // because a later exitcode overrides an earlier one.
    const std::string lsan = std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", ("exitcode=" + std::to_string(kAsanExit) + ":detect_leaks=1:abort_on_error=0").c_str(), 1);
    setenv("UBSAN_OPTIONS", ("exitcode=" + std::to_string(kUbsanExit) + ":print_stacktrace=1:halt_on_error=1").c_str(), 1);
    setenv("LSAN_OPTIONS", (lsan + (lsan.empty() ? "" : ":") + "exitcode=" + std::to_string(kLsanExit)).c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) {
    r.err = "fork failed";
    return r;
  }
  // Set here as well as in the child, so the group exists whichever process runs first and
  // kill(-pid) can reach it.
  setpgid(pid, pid);
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Sleeps 1, 2, 4, 8, 16, then 20 ms each time, so short runs return quickly and long ones cost
  // little.
  for (int nap = 1;; nap = std::min(nap * 2, 20)) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      // The status of a killed run is not decoded: exitCode stays -1 and signal 0, so our own
      // SIGKILL is not reported as a crash.
      r.timedOut = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(nap));
  }
  if (!r.timedOut) {
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  }
  kill(-pid, SIGKILL);  // anything the program left behind in its group
  r.out = ReadWholeFile(outPath);
  r.err = ReadWholeFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

}  // namespace ib::fuzz
