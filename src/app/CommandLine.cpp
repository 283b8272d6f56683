#include "app/CommandLine.h"

#include <charconv>

namespace ib {
namespace {

bool ToLong(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string UsageText() {
  return R"(Usage: inkbrawl [options]

Draw a hero, send it into the level, beat the stickmen.

  --headless               render offscreen (no window)
  --no-render              no rendering at all (pure game logic)
  --data-dir DIR           where progress lives (default $XDG_DATA_HOME/inkbrawl,
                           else ~/.local/share/inkbrawl)
  --window WxH             window size (default 720x1280)
  --seed N                 seed of the game's random generator (default 1)
  --fixed-dt S             seconds per frame in headless runs (default 1/60)
  --frames N               quit after N frames
  --script FILE            play an input script
  --screenshot FILE[@N]    write a PNG at frame N (at exit without @N);
                           with --every N, every N frames (FILE gets the frame number)
  --every N                see --screenshot
  --dump FILE              at exit, write a JSON snapshot of the run
  --level N                start at shown level N, as N-1 wins from a fresh start leave it
  --log FILE               also write the log to a file
  --sandbox                the platform sandbox instead of the game
  --no-open                do not open shared pictures with the desktop
  --help                   this text
  --version                the game's version
)";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  RunOptions& o = cl.options;
  std::size_t i = 0;
  auto value = [&](const std::string& flag, std::string& out) {
    if (i + 1 >= args.size()) {
      cl.error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  auto whole = [&](const std::string& flag, long long& out, long long min) {
    std::string v;
    if (!value(flag, v)) return false;
    if (!ToLong(v, out) || out < min) {
      cl.error = flag + " takes a whole number" + (min > 0 ? " from " + std::to_string(min) : "") +
                 ", not " + v;
      return false;
    }
    return true;
  };

  for (i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& a = args[i];
    long long n = 0;
    std::string v;
    if (a == "--help" || a == "-h") {
      cl.showHelp = true;
    } else if (a == "--version") {
      cl.showVersion = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-render") {
      o.noRender = true;
    } else if (a == "--sandbox") {
      o.sandbox = true;
    } else if (a == "--no-open") {
      o.noOpen = true;
    } else if (a == "--data-dir") {
      value(a, o.dataDir);
    } else if (a == "--window") {
      if (!value(a, v)) break;
      auto x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ToLong(v.substr(0, x), w) || !ToLong(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        cl.error = "--window takes WIDTHxHEIGHT, such as 720x1280, not " + v;
      } else {
        o.windowWidth = static_cast<int>(w);
        o.windowHeight = static_cast<int>(h);
      }
    } else if (a == "--seed") {
      if (whole(a, n, 0)) o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--fixed-dt") {
      if (!value(a, v)) break;
      float f = 0;
      if (!ToFloat(v, f) || !(f > 0.0f) || f > 1.0f) {
        cl.error = "--fixed-dt takes seconds above 0 and at most 1, not " + v;
      } else {
        o.fixedDt = f;
      }
    } else if (a == "--frames") {
      if (whole(a, n, 1)) o.frames = n;
    } else if (a == "--script") {
      value(a, o.script);
    } else if (a == "--screenshot") {
      if (!value(a, v)) break;
      ScreenshotRequest r;
      auto at = v.rfind('@');
      if (at != std::string::npos) {
        long long f = 0;
        if (!ToLong(v.substr(at + 1), f) || f < 0) {
          cl.error = "--screenshot takes FILE or FILE@FRAME, not " + v;
          break;
        }
        r.file = v.substr(0, at);
        r.frame = f;
      } else {
        r.file = v;
      }
      if (r.file.empty()) {
        cl.error = "--screenshot needs a file name";
      } else {
        o.screenshots.push_back(r);
      }
    } else if (a == "--every") {
      if (whole(a, n, 1)) o.every = static_cast<int>(n);
    } else if (a == "--dump") {
      value(a, o.dump);
    } else if (a == "--level") {
      if (whole(a, n, 1)) o.level = static_cast<int>(n);
    } else if (a == "--log") {
      value(a, o.logFile);
    } else {
      cl.error = "unknown option " + a + " (see --help)";
    }
  }
  if (cl.error.empty() && o.headless && o.noRender) cl.error = "--headless and --no-render exclude each other";
  if (cl.error.empty() && o.every > 0 && o.screenshots.empty()) cl.error = "--every goes with --screenshot";
  return cl;
}

}  // namespace ib
