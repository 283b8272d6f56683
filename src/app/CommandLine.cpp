/*
 * Turns the argument list into run options, a wish for help or version, or one usage error,
 * without printing or touching the disk. A single loop walks the arguments, and two lambdas share
 * its index, so taking a flag's value also steps over it. The first error ends the walk; checks on
 * combinations of options come last, when the whole line has been read. Options read before an
 * error stay filled in, so the error has to be looked at before the options are used.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <type_traits>

namespace ib {
namespace {

// Every number on the command line goes through here: plain decimal digits (no spaces, no
// hex, no "+"), finite, and inside the option's range. What does not fit is refused, never
// wrapped or cut to size.
template <typename T>
bool ReadNumber(const std::string& text, T min, T max, T& out) {
  T v{};
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and reports overflow through ec. It stops at the first character
  // that does not fit, so "12abc" yields 12 with ptr on the "a"; comparing ptr with end refuses
  // that.
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) return false;
  // from_chars reads "inf" and "nan" as floating-point values. NaN is neither below min nor above
  // max, so the range test alone would let it through.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) return false;
  }
  if (v < min || v > max) return false;
  // Written only on success: after a refusal the caller's variable keeps the value it had.
  out = v;
  return true;
}

// Used for whole numbers only: to_string gives a float six decimals, so 0.0001 would read
// "0.000100" in a message. --fixed-dt therefore spells out its own range.
template <typename T>
std::string RangeText(T min, T max) {
  return " from " + std::to_string(min) + " to " + std::to_string(max);
}

// The longest name one folder may have on the file systems the game runs on.
constexpr std::size_t kMaxNameLength = 255;

// The limit holds for each part between separators, not for the path as a whole: two nested
// folders of 200 characters pass, one of 256 does not.
bool NamesFit(const std::string& path) {
  for (const auto& part : std::filesystem::path(path)) {
    if (part.native().size() > kMaxNameLength) return false;
  }
  return true;
}

}  // namespace

std::string UsageText() {
  // A raw string: line breaks and indentation print exactly as they stand here. The ranges are
  // typed by hand and must be changed together with the limits in ParseCommandLine.
  return R"(Usage: inkbrawl [options]

Draw a hero, send it into the level, beat the stickmen.

  --headless               render offscreen (no window)
  --no-render              no rendering at all (pure game logic)
  --data-dir DIR           where progress lives (default $XDG_DATA_HOME/inkbrawl,
                           else ~/.local/share/inkbrawl)
  --window WxH             window size, each side 64 to 8192 (default 720x1280)
  --seed N                 seed of the game's random generator (default 1)
  --fixed-dt S             seconds per frame in headless runs, 0.0001 to 1 (default 1/60)
  --frames N               quit after N frames
  --script FILE            play an input script
  --autoplay N             the bot plays N levels (1 to 2147483647) from the stored
                           progress through the touch screen, one line per level
  --screenshot FILE[@N]    write a PNG at frame N (at exit without @N);
                           with --every N, every N frames (FILE gets the frame number)
  --every N                see --screenshot
  --dump FILE              at exit, write a JSON snapshot of the run
  --level N                start at shown level N (1 to 2147483647), as N-1 wins from a
                           fresh start leave it
  --log FILE               also write the log to a file
  --ads MODE               ad availability: ready (a video and an interstitial are
                           always there), none (never) or flaky (at random, from
                           --seed); default ready. Headless runs close ads by
                           themselves; the --dump snapshot lists them under "ads"
  --language NAME          play in this language and keep it: en, es, fr, de, it, pt,
                           cat, ru, ja, zhs (simplified Chinese), zhh (traditional
                           Chinese), or a locale such as ja_JP.UTF-8; default: the
                           stored choice, on the first start the system's language
  --remote-config URL      fetch remote settings from this http(s) address (a JSON
                           object of name -> text); default: content/settings.json's
                           remoteConfigUrl, none when it is empty
  --analytics              send analytics events (to analytics.jsonl in the data
                           folder) whatever the game's settings say
  --sandbox                the platform sandbox instead of the game
  --no-open                do not open shared pictures or store links with the desktop
  --dev                    a developer run: the developer panel (F1 or the hidden
                           button top left) and the editor keys (R restart, N next,
                           B back, T fast, Y slow, S save the hero, L build the saved
                           hero); ads and remote settings behave as in the editor
  --help                   this text
  --version                the game's version
)";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  RunOptions& o = cl.options;
  std::size_t i = 0;
  // Takes the next argument whatever it looks like, even one that starts with dashes: "--dump
  // --dev" names a snapshot file "--dev" and does not turn on the developer run.
  auto value = [&](const std::string& flag, std::string& out) {
    if (i + 1 >= args.size()) {
      cl.error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  // T is deduced from out, min and max together, so the three must have the same type; hence
  // literals such as 0ull and 1ll at the calls. Callers may ignore the result, because a failure
  // has already set cl.error.
  auto whole = [&]<typename T>(const std::string& flag, T& out, T min, T max) {
    std::string v;
    if (!value(flag, v)) return false;
    if (!ReadNumber(v, min, max, out)) {
      cl.error = flag + " takes a whole number" + RangeText(min, max) + ", not " + v;
      return false;
    }
    return true;
  };
  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr long long kFrameMax = std::numeric_limits<long long>::max();

  for (i = 0; i < args.size() && cl.error.empty(); ++i) {
    // Still names the flag after value() has moved i on, since it refers to the element and not to
    // the index.
    const std::string& a = args[i];
    std::string v;
    if (a == "--help" || a == "-h") {
      // Reading goes on after this, so a bad option later in the line still sets an error next to
      // showHelp.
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
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--analytics") {
      o.analytics = true;
    } else if (a == "--ads") {
      // value() has set the error by now; break leaves the for loop, not just this branch.
      if (!value(a, v)) break;
      if (v != "ready" && v != "none" && v != "flaky") {
        cl.error = "--ads takes ready, none or flaky, not " + v;
      } else {
        o.ads = v;
      }
    } else if (a == "--language") {
      if (!value(a, v)) break;
      if (v.empty()) {
        cl.error = "--language takes a language name";
      } else {
        o.language = v;
      }
    } else if (a == "--remote-config") {
      if (!value(a, v)) break;
      // rfind with position 0 tests only the start of the text, and the match is case-sensitive.
      if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
        cl.error = "--remote-config takes an http:// or https:// address, not " + v;
      } else {
        o.remoteConfig = v;
      }
    } else if (a == "--data-dir") {
      if (!value(a, v)) break;
      if (v.empty()) {
        cl.error = "--data-dir needs a folder";
      } else if (!NamesFit(v)) {
        cl.error = "--data-dir has a folder name longer than " + std::to_string(kMaxNameLength) +
                   " characters: " + v;
      } else {
        o.dataDir = v;
      }
    } else if (a == "--window") {
      if (!value(a, v)) break;
      auto x = v.find('x');
      // Both sides go into locals first, so a bad height does not leave a new width behind.
      // "720x1280" splits at index 3 into "720" and "1280"; "720x" leaves an empty height, which
      // ReadNumber refuses.
      int w = 0, h = 0;
      if (x == std::string::npos || !ReadNumber(v.substr(0, x), 64, 8192, w) ||
          !ReadNumber(v.substr(x + 1), 64, 8192, h)) {
        cl.error = "--window takes WIDTHxHEIGHT, each from 64 to 8192, such as 720x1280, not " + v;
      } else {
        o.windowWidth = w;
        o.windowHeight = h;
      }
    } else if (a == "--seed") {
      whole(a, o.seed, 0ull, std::numeric_limits<unsigned long long>::max());
    } else if (a == "--fixed-dt") {
      // Below a ten-thousandth of a second the game clock would hardly move at all.
      if (!value(a, v)) break;
      // The text is parsed as a float like the limits, so "0.0001" gives the same value as 0.0001f
      // and passes.
      if (!ReadNumber(v, 0.0001f, 1.0f, o.fixedDt)) {
        cl.error = "--fixed-dt takes seconds from 0.0001 to 1, not " + v;
      }
    } else if (a == "--frames") {
      // RunApp takes a negative count as "no limit"; starting at 1 keeps that meaning out of reach
      // of the command line.
      whole(a, o.frames, 1ll, kFrameMax);
    } else if (a == "--autoplay") {
      whole(a, o.autoplay, 1, kIntMax);
    } else if (a == "--script") {
      value(a, o.script);
    } else if (a == "--screenshot") {
      if (!value(a, v)) break;
      ScreenshotRequest r;
      auto at = v.rfind('@');
      if (at != std::string::npos) {
        if (!ReadNumber(v.substr(at + 1), 0ll, kFrameMax, r.frame)) {
          cl.error = "--screenshot takes FILE or FILE@FRAME (a whole frame number from 0), not " + v;
          break;
        }
        r.file = v.substr(0, at);
      } else {
        r.file = v;
      }
      if (r.file.empty()) {
        cl.error = "--screenshot needs a file name";
      } else {
        // Repeating this option adds another request, whereas repeating one that stores a single
        // value replaces the earlier one.
        o.screenshots.push_back(r);
      }
    } else if (a == "--every") {
      whole(a, o.every, 1, kIntMax);
    } else if (a == "--dump") {
      // An empty name passes here, and RunApp then writes no snapshot.
      value(a, o.dump);
    } else if (a == "--level") {
      whole(a, o.level, 1, kIntMax);
    } else if (a == "--log") {
      value(a, o.logFile);
    } else {
      cl.error = "unknown option " + a + " (see --help)";
    }
  }
  // Each check needs an empty error, so the first problem found is the one reported. Running after
  // the loop makes the order of flags irrelevant: --every may stand before its --screenshot.
  if (cl.error.empty() && o.headless && o.noRender) cl.error = "--headless and --no-render exclude each other";
  if (cl.error.empty() && o.autoplay > 0 && !o.script.empty()) cl.error = "--autoplay and --script exclude each other";
  if (cl.error.empty() && o.every > 0 && o.screenshots.empty()) cl.error = "--every goes with --screenshot";
  return cl;
}

}  // namespace ib
