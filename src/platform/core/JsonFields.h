#pragma once
// Field visitors that read fields from JSON (templates, scenes, levels) and write them to
// JSON (the debugging dump and saved records).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldVisitor.h"

namespace ib {

using json = nlohmann::json;

// A JSON number as a whole number inside [min, max]: integers as written, floats when finite
// and whole (or cut to whole with dropFraction). False for anything else and out of range, so a
// big number is refused instead of being cut to its low bits.
bool ReadWholeNumber(const json& j, long long min, long long max, long long& out, bool dropFraction = false);

// A value as a message shows it: a number, text or flag as written, a list or an object by its
// kind only, so a message about a value nested thousands deep stays one short line (and
// writing it out never walks the nesting).
std::string ShownValue(const json& j);

// How deep the lists and objects of a JSON text nest (0 for a bare number), counted on the raw
// text so it can be asked before parsing: some readers build, copy or walk a document
// recursively and would run out of stack on junk nested tens of thousands deep.
std::size_t JsonNestingDepth(std::string_view text);

// A reference read from a file, found once the whole file is built.
struct PendingRef {
  ObjectRef* ref;
  std::string path;
  std::string where;
};

// Reads fields out of a JSON object. Node references are collected for a second pass;
// problems are collected as messages naming the place ("components[2].health").
class JsonFieldReader : public FieldVisitor {
 public:
  JsonFieldReader(const json& object, std::string where);

  bool IsLoading() const override { return true; }
  void Visit(const char* name, bool& v) override;
  void Visit(const char* name, int& v) override;
  void Visit(const char* name, float& v) override;
  void Visit(const char* name, double& v) override;
  void Visit(const char* name, std::string& v) override;
  void Visit(const char* name, glm::vec2& v) override;
  void Visit(const char* name, glm::vec3& v) override;
  void Visit(const char* name, glm::vec4& v) override;
  void Visit(const char* name, glm::quat& v) override;
  void Visit(const char* name, ObjectRef& v) override;
  void Visit(const char* name, TemplateRef& v) override;
  void VisitEnum(const char* name, int& v, EnumTable table) override;
  bool BeginStruct(const char* name) override;
  void EndStruct() override;
  bool BeginList(const char* name, std::size_t& count) override;
  void EndList() override;

  // Keys of the top object that no field read (likely typos), checked against the skip list.
  std::vector<std::string> UnreadKeys(const std::vector<std::string>& skip) const;

  std::vector<std::string> errors;
  std::vector<PendingRef> refs;
  std::vector<std::string> templates;  // template names read, checked after loading

 private:
  struct Frame {
    const json* value;
    std::size_t index = 0;
    std::string where;
  };
  const json* Next(const char* name, std::string& where);
  void Error(const std::string& where, const std::string& what);
  template <int N>
  void ReadFloats(const char* name, float* out);
  std::vector<Frame> stack_;
  std::vector<std::string> readTop_;
};

// Writes fields into a JSON object. References are written as node paths.
class JsonFieldWriter : public FieldVisitor {
 public:
  JsonFieldWriter();
  bool IsLoading() const override { return false; }
  void Visit(const char* name, bool& v) override { Put(name, v); }
  void Visit(const char* name, int& v) override { Put(name, v); }
  void Visit(const char* name, float& v) override { Put(name, v); }
  void Visit(const char* name, double& v) override { Put(name, v); }
  void Visit(const char* name, std::string& v) override { Put(name, v); }
  void Visit(const char* name, glm::vec2& v) override { Put(name, json::array({v.x, v.y})); }
  void Visit(const char* name, glm::vec3& v) override { Put(name, json::array({v.x, v.y, v.z})); }
  void Visit(const char* name, glm::vec4& v) override { Put(name, json::array({v.x, v.y, v.z, v.w})); }
  void Visit(const char* name, glm::quat& v) override { Put(name, json::array({v.x, v.y, v.z, v.w})); }
  void Visit(const char* name, ObjectRef& v) override;
  void Visit(const char* name, TemplateRef& v) override { Put(name, v.name); }
  void VisitEnum(const char* name, int& v, EnumTable table) override;
  bool BeginStruct(const char* name) override;
  void EndStruct() override;
  bool BeginList(const char* name, std::size_t& count) override;
  void EndList() override;

  // The JSON written so far.
  json Result() const { return stack_.front(); }

 private:
  void Put(const char* name, json value);
  std::vector<json> stack_;
  std::vector<std::string> names_;
};

// Writes every field of a record (anything with Fields) to JSON.
template <class T>
json FieldsToJson(T& record) {
  JsonFieldWriter w;
  record.Fields(w);
  return w.Result();
}

}  // namespace ib
