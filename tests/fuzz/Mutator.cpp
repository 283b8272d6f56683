/*
 * Makes broken inputs out of a sample in one to three steps, each applied to the result of the one
 * before. With jsonAware set, about half the steps try to parse the text and change the document
 * tree through JsonStep; the others, and those whose text does not parse, go to TextStep, which
 * edits raw bytes. The choices are drawn from the caller's FuzzRandom, so the same sample and
 * generator state give the same mutation, and adding or moving a draw changes the cases that
 * existing seeds make.
 */
#include "Mutator.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace ib::fuzz {

using json = nlohmann::json;

namespace {

// Texts that can upset number parsing, Unicode decoding, path handling or quoting.
// 18446744073709551616 is 2 to the 64th, one more than an unsigned 64-bit integer holds.
const std::vector<std::string> kOddTexts = {
    "",
    " ",
    "0",
    "-1",
    "-0",
    "1e999",
    "NaN",
    "nan",
    "inf",
    "-inf",
    "Infinity",
    "0x10",
    "+5",
    "1.5",
    "2147483648",
    "-2147483649",
    "9223372036854775808",
    "18446744073709551616",
    "99999999999999999999999999999999",
    "\xC0\x80",
    "\xED\xA0\x80",
    "\xF4\x90\x80\x80",
    "\xFF\xFE",
    "\xEF\xBB\xBF",
    "caf\xC3\xA9",
    "\xE6\x97\xA5\xE6\x9C\xAC",
    "\xF0\x9F\x98\x80",
    "a\nb",
    "tab\there",
    "\x01\x02\x7F",
    "%s%n%x",
    "../../etc",
    "'; DROP TABLE x; --",
    "\\",
    "\"",
    "null",
    "true",
};

const std::vector<std::string> kBrokenUnicode = {"\xC0\x80",        "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF",
                                                 "\xEF\xBB\xBF",    "\xC3",         "\\ud800",          "\\udc00\\ud800",
                                                 "\\u0000",         "\x00",         "\xE2\x80\xAE",     "\xF0\x9F\x98"};

const char kInteresting[] = {'\0', '\xff', '"', '{', '}', '[', ']', ',', ':', '\\', '-', '.', 'e', '9', '0', '\n'};

// Returns 1 to 256 bytes and stays inside the text: from offset 7 of a 10-byte text it takes at
// most 3.
std::string Chunk(const std::string& s, FuzzRandom& rng) {
  if (s.empty()) return "";
  const std::size_t at = rng.Below(s.size());
  const std::size_t len = 1 + rng.Below(std::min<std::size_t>(s.size() - at, 256));
  return s.substr(at, len);
}

// One text-level step; returns its name.
std::string TextStep(std::string& s, FuzzRandom& rng) {
  switch (rng.Below(9)) {
    case 0: {
      const std::size_t n = 1 + rng.Below(8);
      // The same bit can be drawn twice and so flip back; the note counts draws, not changed bits.
      for (std::size_t i = 0; i < n && !s.empty(); ++i) s[rng.Below(s.size())] ^= static_cast<char>(1u << rng.Below(8));
      return "flip " + std::to_string(n) + " bits";
    }
    case 1: {
      const std::size_t n = 1 + rng.Below(4);
      for (std::size_t i = 0; i < n && !s.empty(); ++i) s[rng.Below(s.size())] = kInteresting[rng.Below(sizeof kInteresting)];
      return "set " + std::to_string(n) + " bytes";
    }
    case 2: {
      // The extra 1 lets the cut fall at the very end, which leaves the text whole, and gives 0
      // for an empty text.
      const std::size_t at = rng.Below(s.size() + 1);
      s.resize(at);
      return "truncate at " + std::to_string(at);
    }
    case 3: {
      const std::string piece = Chunk(s, rng);
      s.insert(rng.Below(s.size() + 1), piece);
      return "splice " + std::to_string(piece.size()) + " bytes";
    }
    case 4: {
      if (s.empty()) return "delete nothing";
      const std::size_t at = rng.Below(s.size());
      const std::size_t len = 1 + rng.Below(std::min<std::size_t>(s.size() - at, 512));
      s.erase(at, len);
      return "delete " + std::to_string(len) + " bytes";
    }
    case 5: {
      const std::string piece = Chunk(s, rng);
      // At most 2001 copies of 256 bytes, so about half a megabyte is added.
      const std::size_t times = 2 + rng.Below(2000);
      std::string many;
      for (std::size_t i = 0; i < times; ++i) many += piece;
      s.insert(rng.Below(s.size() + 1), many);
      return "repeat a chunk " + std::to_string(times) + " times";
    }
    case 6: {
      s.insert(rng.Below(s.size() + 1), rng.Pick(kBrokenUnicode));
      return "broken unicode";
    }
    case 7: {
      s.clear();
      return "empty";
    }
    default: {
      // A number token swapped for an odd one (NaN, infinities, huge values) in the raw text.
      static const std::vector<std::string> kTokens = {"NaN", "Infinity", "-Infinity", "1e999", "-1e999", "1e-999",
                                                       "18446744073709551616", "-9223372036854775809", "00", "1.",
                                                       "-", "0x1F", "1e400000"};
      // Starts of digit runs: in 12.5 both the 1 and the 5 qualify. From the 1 the whole number is
      // replaced, from the 5 only the fraction, giving for instance 12.NaN. A minus sign in front
      // stays, and digits inside strings count too.
      std::vector<std::size_t> digits;
      for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] >= '0' && s[i] <= '9' && (i == 0 || !(s[i - 1] >= '0' && s[i - 1] <= '9'))) digits.push_back(i);
      if (digits.empty()) return "no number to swap";
      std::size_t at = rng.Pick(digits), end = at;
      while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.' || s[end] == 'e')) ++end;
      s.replace(at, end - at, rng.Pick(kTokens));
      return "raw odd number";
    }
  }
}

// Every value in the document, as pointers (root first).
void Collect(json& j, std::vector<json*>& out) {
  // The pointers lead into the tree itself and can dangle once a value is overwritten, so a step
  // picks its targets before it changes anything.
  out.push_back(&j);
  if (j.is_structured()) {
    for (auto& v : j) Collect(v, out);
  }
}

void CollectKeys(const json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // A key used by many objects is listed once for each, so common keys are picked more often.
      out.push_back(it.key());
      CollectKeys(it.value(), out);
    }
  } else if (j.is_array()) {
    for (auto& v : j) CollectKeys(v, out);
  }
}

json OddValue(FuzzRandom& rng) {
  switch (rng.Below(16)) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return 0;
    case 3: return -1;
    case 4: return 1.0e308;
    case 5: return -1.0e308;
    case 6: return std::numeric_limits<std::uint64_t>::max();
    case 7: return std::numeric_limits<std::int64_t>::min();
    case 8: return 0.5;
    case 9: return 4.9e-324;
    case 10: return json::array();
    case 11: return json::object();
    case 12: return OddText(rng);
    case 13: return 2147483648ll;
    // From 1024 to 1048576 characters, always a power of two.
    case 14: return std::string(1 << (10 + rng.Below(11)), 'x');
    default: return json::array({OddText(rng), 1, nullptr});
  }
}

const char* const kNestMarker = "\x01nest-here\x01";

// One JSON step; a deep nesting comes back in nest, to be put where the marker stands.
std::string JsonStep(json& doc, FuzzRandom& rng, std::string& nest) {
  std::vector<json*> all;
  Collect(doc, all);
  json& target = *rng.Pick(all);
  std::vector<std::string> keys;
  CollectKeys(doc, keys);
  switch (rng.Below(9)) {
    case 0:
    case 1: {
      target = OddValue(rng);
      // Read after the assignment, so the note names the new type, not the old one.
      return "swap a value for " + std::string(target.type_name());
    }
    case 2: {
      std::vector<json*> numbers;
      for (json* j : all)
        if (j->is_number()) numbers.push_back(j);
      if (numbers.empty()) return "no number";
      // 3.5e38 is past the largest float and 9.3e18 past the largest signed 64-bit integer. The
      // entries are doubles, so a swapped integer becomes floating-point: 2147483647 is written as
      // 2147483647.0.
      static const double kNumbers[] = {1e9, -1e9, 1e38, 3.5e38, -3.5e38, 1e300, 2147483647, -2147483648.0,
                                        9.3e18, -9.3e18, 0.0, -0.0, 1e-45, 1e-300, 0.999999, 12345678.9};
      *rng.Pick(numbers) = kNumbers[rng.Below(sizeof kNumbers / sizeof kNumbers[0])];
      return "huge or odd number";
    }
    case 3: {
      // Deep nesting: the value wrapped in itself (under a key the file uses) thousands of times.
      // Written as text around a marker, so the fuzzer never walks the deep tree itself.
      const std::size_t depth = rng.OneIn(2) ? 100 + rng.Below(900) : 10000 + rng.Below(90000);
      // Mostly under a key that holds a list in the sample (children, events, parts): the
      // nesting a recursive reader follows.
      std::vector<std::string> listKeys;
      for (json* j : all)
        if (j->is_object())
          for (auto it = j->begin(); it != j->end(); ++it)
            if (it.value().is_array()) listKeys.push_back(it.key());
      const bool asList = keys.empty() || rng.OneIn(3);
      const std::string key = !listKeys.empty() && rng.OneIn(2) ? rng.Pick(listKeys) : keys.empty() ? "" : rng.Pick(keys);
      std::string open, close;
      // With the key events and depth 2 a value v becomes {"events":[{"events":[v]}]}; as a plain
      // list it becomes [[v]]. dump quotes and escapes the key.
      const std::string opening = asList ? "[" : "{" + json(key).dump() + ":[";
      const std::string closing = asList ? "]" : "]}";
      for (std::size_t i = 0; i < depth; ++i) {
        open += opening;
        close += closing;
      }
      // The value must be dumped before the marker takes its place in the tree.
      nest = {open + target.dump(-1, ' ', false, json::error_handler_t::ignore) + close};
      target = kNestMarker;
      return "nest " + std::to_string(depth) + " deep" + (asList ? "" : " under " + key);
    }
    case 4: {
      std::vector<json*> objects;
      for (json* j : all)
        if (j->is_object() && !j->empty()) objects.push_back(j);
      if (objects.empty()) return "no member to remove";
      json& o = *rng.Pick(objects);
      auto it = o.begin();
      std::advance(it, rng.Below(o.size()));
      const std::string k = it.key();
      o.erase(k);
      return "remove " + k;
    }
    case 5: {
      std::vector<json*> objects;
      for (json* j : all)
        if (j->is_object() && !j->empty()) objects.push_back(j);
      if (objects.empty()) return "no member to rename";
      json& o = *rng.Pick(objects);
      auto it = o.begin();
      std::advance(it, rng.Below(o.size()));
      const std::string k = it.key();
      // Copied before erase destroys it. The new name may already be taken, and then the other
      // member's value is replaced.
      json v = it.value();
      o.erase(k);
      o[rng.OneIn(2) ? OddText(rng) : k + "_"] = std::move(v);
      return "rename " + k;
    }
    case 6: {
      std::vector<json*> lists;
      for (json* j : all)
        if (j->is_array() && !j->empty()) lists.push_back(j);
      if (lists.empty()) return "no list to grow";
      json& l = *rng.Pick(lists);
      // A copy rather than a reference, as push_back can move the list's elements while it grows.
      const json item = l[rng.Below(l.size())];
      // For an item of 9999 bytes the limit below is 4194304 / 10000 = 419 copies; 100 stay
      // allowed however large the item is.
      std::size_t times = rng.OneIn(2) ? 100 + rng.Below(1000) : 10000 + rng.Below(40000);
      // At most a few megabytes more: past that the case costs the fuzzer more than the reader.
      times = std::min(times, std::max<std::size_t>(100, (4u << 20) / (item.dump().size() + 1)));
      // A thousand copies of a node or a record say what ten thousand would, at a tenth of the time.
      if (item.is_structured()) times = std::min<std::size_t>(times, 1000);
      for (std::size_t i = 0; i < times; ++i) l.push_back(item);
      return "grow a list by " + std::to_string(times);
    }
    case 7: {
      std::vector<json*> texts;
      for (json* j : all)
        if (j->is_string()) texts.push_back(j);
      if (texts.empty()) return "no text";
      *rng.Pick(texts) = OddText(rng);
      return "odd text";
    }
    // The source is copied in full before the assignment, which matters when one of the two values
    // lies inside the other.
    default: {
      // One element of a list or member swapped with another of the document.
      *rng.Pick(all) = json(*rng.Pick(all));
      return "copy a value over another";
    }
  }
}

}  // namespace

std::string Mutation::Describe() const {
  std::string out;
  for (const auto& s : steps) out += (out.empty() ? "" : ", ") + s;
  return out.empty() ? "the sample itself" : out;
}

// One draw in eight gives a long run of a single letter, 1000 to 100999 characters, instead of a
// listed text.
std::string OddText(FuzzRandom& rng) {
  if (rng.OneIn(8)) return std::string(1000 + rng.Below(100000), static_cast<char>('a' + rng.Below(26)));
  return rng.Pick(kOddTexts);
}

Mutation MutateText(const std::string& sample, FuzzRandom& rng, bool jsonAware) {
  Mutation m;
  m.text = sample;
  const std::size_t steps = 1 + rng.Below(3);
  for (std::size_t i = 0; i < steps; ++i) {
    json doc;
    bool parsed = false;
    if (jsonAware && rng.OneIn(2)) {
      // With exceptions off, bad text gives a discarded value instead of a throw, and the step
      // then goes to TextStep.
      doc = json::parse(m.text, nullptr, false);
      parsed = !doc.is_discarded();
    }
    if (parsed) {
      std::string nest;
      // Even a step that finds nothing to change can alter the text, since dump sets its own
      // spacing and writes object keys in sorted order.
      m.steps.push_back(JsonStep(doc, rng, nest));
      // Invalid UTF-8 from an odd text is written as it is: the reader must face it.
      m.text = doc.dump(rng.OneIn(4) ? 2 : -1, ' ', false, json::error_handler_t::ignore);
      if (!nest.empty()) {
        const std::string marker = json(kNestMarker).dump();
        if (auto at = m.text.find(marker); at != std::string::npos) m.text.replace(at, marker.size(), nest);
        jsonAware = false;  // the deep text is not walked again
      }
    } else {
      m.steps.push_back(TextStep(m.text, rng));
    }
  }
  return m;
}

// With jsonAware false no step parses the sample, which suits binary files.
Mutation MutateBytes(const std::string& sample, FuzzRandom& rng) { return MutateText(sample, rng, false); }

}  // namespace ib::fuzz
