/*
 * Moves fields between JSON and memory through the visitor interface. Both visitors keep a stack
 * of open containers: the reader's frames point into the caller's document, the writer's hold
 * values still being built. On reading, a lookup through Next finds the value; a missing or null
 * one leaves the field as it was, and one of the wrong type adds a message to errors while reading
 * goes on. A BeginStruct or BeginList that returned true must be matched by its End call, because
 * names and list positions are resolved against the top of the stack.
 */
#include "platform/core/JsonFields.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/core/Node.h"

namespace ib {

JsonFieldReader::JsonFieldReader(const json& object, std::string where) {
  // Only a pointer is kept, so the object must outlive the reader.
  stack_.push_back({&object, 0, std::move(where)});
}

void JsonFieldReader::Error(const std::string& where, const std::string& what) {
  errors.push_back(where + ": " + what);
}

// Fills where even when nothing is found, so callers can name the place in an error. A null name
// asks for the next list element: in a frame placed at "a" with index 2 the place is "a[2]".
const json* JsonFieldReader::Next(const char* name, std::string& where) {
  Frame& f = stack_.back();
  if (name) {
    where = f.where.empty() ? name : f.where + "." + name;
    if (!f.value->is_object()) return nullptr;
    auto it = f.value->find(name);
    if (it == f.value->end()) return nullptr;
    // Noted at the top level only, which is all that UnreadKeys compares.
    if (stack_.size() == 1) readTop_.push_back(name);
    return &*it;
  }
  where = f.where + "[" + std::to_string(f.index) + "]";
  if (!f.value->is_array() || f.index >= f.value->size()) return nullptr;
  // The index moves on before the element's type is checked, so a bad element does not shift the
  // ones after it.
  return &(*f.value)[f.index++];
}

void JsonFieldReader::Visit(const char* name, bool& v) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (j->is_boolean()) {
    v = j->get<bool>();
  } else if (j->is_number_integer()) {
    v = j->get<int>() != 0;
  } else {
    Error(w, "expected true or false");
  }
}

std::string ShownValue(const json& j) {
  if (j.is_array()) return "a list";
  if (j.is_object()) return "an object";
  // Invalid UTF-8 is replaced, because the default handler would throw while a message is being
  // built.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Brackets inside quoted text do not count: [[1],{"b":"[["}] has depth 2.
std::size_t JsonNestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inText = false, escaped = false;
  for (char c : text) {
    if (inText) {
      if (escaped) {
        // The character after a backslash is passed over, so an escaped quote does not end the
        // text.
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Reached only above depth 0; a stray closing bracket would otherwise wrap the unsigned
      // counter.
      --depth;
    }
  }
  return deepest;
}

// The value in out counts only when the result is true: it may already be written when the final
// range check fails.
bool ReadWholeNumber(const json& j, long long min, long long max, long long& out, bool dropFraction) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    // Compared as unsigned before the cast, so a huge value cannot turn negative. A negative max
    // is treated as 0 here and the final check settles it.
    if (v > static_cast<std::uint64_t>(std::max(max, 0LL))) return false;
    out = static_cast<long long>(v);
  } else if (j.is_number_integer()) {
    out = j.get<std::int64_t>();
  } else if (j.is_number_float()) {
    double d = j.get<double>();
    if (dropFraction) d = std::trunc(d);
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined.
    if (!std::isfinite(d) || std::floor(d) != d || d < static_cast<double>(min) || d > static_cast<double>(max))
      return false;
    out = static_cast<long long>(d);
  } else {
    return false;
  }
  return out >= min && out <= max;
}

void JsonFieldReader::Visit(const char* name, int& v) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (j->is_number()) {
    // A number past int would be cut to its low bits (or worse, from a float): refused.
    long long n = 0;
    // Fractions are cut toward zero: 2.9 loads as 2 and -2.9 as -2.
    if (ReadWholeNumber(*j, INT_MIN, INT_MAX, n, true)) {
      v = static_cast<int>(n);
    } else {
      Error(w, "expected a whole number from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) +
                   ", not " + j->dump());
    }
  } else if (j->is_boolean()) {
    v = j->get<bool>() ? 1 : 0;
  } else {
    Error(w, "expected a whole number");
  }
}

void JsonFieldReader::Visit(const char* name, float& v) {
  // Starts from the current value, so a missing or refused entry writes the same number back.
  double d = v;
  Visit(name, d);
  v = static_cast<float>(d);
}

void JsonFieldReader::Visit(const char* name, double& v) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (j->is_number()) {
    v = j->get<double>();
  } else {
    Error(w, "expected a number");
  }
}

void JsonFieldReader::Visit(const char* name, std::string& v) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (j->is_string()) {
    v = j->get<std::string>();
  } else if (j->is_boolean()) {
    v = j->get<bool>() ? "true" : "false";
  } else if (j->is_number()) {
    v = j->dump();
  } else {
    Error(w, "expected a text");
  }
}

// All elements are checked before the first is written, so a bad list leaves the vector untouched.
// Writing on from x relies on glm storing the components side by side.
template <int N>
void JsonFieldReader::ReadFloats(const char* name, float* out) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (!j->is_array() || j->size() != N ||
      !std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_number(); })) {
    Error(w, "expected a list of " + std::to_string(N) + " numbers");
    return;
  }
  for (int i = 0; i < N; ++i) out[i] = (*j)[i].get<float>();
}

void JsonFieldReader::Visit(const char* name, glm::vec2& v) { ReadFloats<2>(name, &v.x); }
void JsonFieldReader::Visit(const char* name, glm::vec3& v) { ReadFloats<3>(name, &v.x); }
void JsonFieldReader::Visit(const char* name, glm::vec4& v) { ReadFloats<4>(name, &v.x); }

void JsonFieldReader::Visit(const char* name, glm::quat& v) {
  // Written as Euler angles in degrees [x, y, z], or as a quaternion [x, y, z, w].
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (j->is_array() && j->size() == 3) {
    glm::vec3 e((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>());
    v = glm::quat(glm::radians(e));
  } else if (j->is_array() && j->size() == 4) {
    // The file puts w last, while glm's constructor takes it first.
    v = glm::normalize(glm::quat((*j)[3].get<float>(), (*j)[0].get<float>(), (*j)[1].get<float>(),
                                 (*j)[2].get<float>()));
  } else {
    Error(w, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  }
}

void JsonFieldReader::Visit(const char* name, ObjectRef& v) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (!j->is_string()) {
    Error(w, "expected a node path");
    return;
  }
  std::string path = j->get<std::string>();
  // Keeps the field's address for the second pass, so the record must not move before then, for
  // instance by a resize of the vector holding it.
  if (!path.empty()) refs.push_back({&v, path, w});
}

void JsonFieldReader::Visit(const char* name, TemplateRef& v) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (!j->is_string()) {
    Error(w, "expected a template name");
    return;
  }
  v.name = j->get<std::string>();
  // An empty name still overwrites the field, but there is nothing to check later.
  if (!v.name.empty()) templates.push_back(v.name);
}

void JsonFieldReader::VisitEnum(const char* name, int& v, EnumTable table) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return;
  if (j->is_number_integer()) {
    // The writer stores nameless values as numbers, so a number is taken without a table lookup.
    v = j->get<int>();
  } else if (j->is_string()) {
    if (!ParseEnum(table, j->get<std::string>(), v)) Error(w, "unknown value " + j->get<std::string>());
  } else {
    Error(w, "expected a name or a number");
  }
}

bool JsonFieldReader::BeginStruct(const char* name) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return false;
  if (!j->is_object()) {
    Error(w, "expected an object");
    return false;
  }
  stack_.push_back({j, 0, w});
  return true;
}

void JsonFieldReader::EndStruct() { stack_.pop_back(); }

bool JsonFieldReader::BeginList(const char* name, std::size_t& count) {
  std::string w;
  const json* j = Next(name, w);
  if (!j || j->is_null()) return false;
  if (!j->is_array()) {
    Error(w, "expected a list");
    return false;
  }
  // Field resizes the vector to this count: two elements in the file cut a vector of five to two.
  count = j->size();
  stack_.push_back({j, 0, w});
  return true;
}

void JsonFieldReader::EndList() { stack_.pop_back(); }

// Meaningful only after the record's fields were visited. A key whose value was null or of the
// wrong type still counts as read.
std::vector<std::string> JsonFieldReader::UnreadKeys(const std::vector<std::string>& skip) const {
  std::vector<std::string> out;
  const json& top = *stack_.front().value;
  if (!top.is_object()) return out;
  for (auto it = top.begin(); it != top.end(); ++it) {
    const std::string& k = it.key();
    if (std::find(readTop_.begin(), readTop_.end(), k) != readTop_.end()) continue;
    if (std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
    out.push_back(k);
  }
  return out;
}

// This bottom object is the result and stays on the stack throughout.
JsonFieldWriter::JsonFieldWriter() { stack_.push_back(json::object()); }

void JsonFieldWriter::Put(const char* name, json value) {
  json& top = stack_.back();
  if (name) {
    top[name] = std::move(value);
  } else {
    top.push_back(std::move(value));
  }
}

void JsonFieldWriter::Visit(const char* name, ObjectRef& v) {
  Object* o = v.GetObject();
  if (!o) {
    Put(name, nullptr);
  } else if (auto* n = dynamic_cast<Node*>(o)) {
    Put(name, n->Path());
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    // A component is written as its node's path. Without a node the text is empty, which the
    // reader takes as no reference.
    Put(name, c->node() ? c->node()->Path() : std::string());
  } else {
    Put(name, nullptr);
  }
}

void JsonFieldWriter::VisitEnum(const char* name, int& v, EnumTable table) {
  const char* n = NameOfEnum(table, v);
  // A value without a name is written as its number, so it survives a reload.
  if (std::string(n) == "?") {
    Put(name, v);
  } else {
    Put(name, n);
  }
}

bool JsonFieldWriter::BeginStruct(const char* name) {
  stack_.push_back(json::object());
  names_.push_back(name ? name : "");
  return true;
}

void JsonFieldWriter::EndStruct() {
  json v = std::move(stack_.back());
  stack_.pop_back();
  std::string n = names_.back();
  names_.pop_back();
  // The finished value was popped first, so the top is now its parent: a nameless value is
  // appended to a list, otherwise it is stored under its key.
  Put(n.empty() && stack_.back().is_array() ? nullptr : n.c_str(), std::move(v));
}

bool JsonFieldWriter::BeginList(const char* name, std::size_t& count) {
  (void)count;
  stack_.push_back(json::array());
  names_.push_back(name ? name : "");
  return true;
}

void JsonFieldWriter::EndList() { EndStruct(); }

}  // namespace ib
