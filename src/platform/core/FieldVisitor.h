#pragma once
// Every component lists its serialisable fields once, in Fields(FieldVisitor&). The same list
// serves loading from JSON, cloning, and the debugging dump.

#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"

namespace ib {

struct EnumEntry {
  int value;
  const char* name;
};
using EnumTable = std::span<const EnumEntry>;

// Declares the names of an enumeration's values, found by the field visitor through ADL.
#define IB_ENUM_NAMES(E, ...)                                  \
  inline ::ib::EnumTable EnumNames(E) {                        \
    static const ::ib::EnumEntry table[] = {__VA_ARGS__};      \
    return table;                                              \
  }                                                            \
  inline const char* EnumName(E e) { return ::ib::NameOfEnum(EnumNames(e), static_cast<int>(e)); }

// The name of a value, or "?" when it has none.
const char* NameOfEnum(EnumTable table, int value);
// The value of a name; false when the table has no such name.
bool ParseEnum(EnumTable table, const std::string& name, int& value);

// A template named in a field; the template library finds it when it is used.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

template <class T>
concept HasFields = requires(T& t, class FieldVisitor& v) { t.Fields(v); };

template <class T>
concept IsEnumWithNames = std::is_enum_v<T> && requires(T e) { EnumNames(e); };

template <class T>
concept IsEventList = requires(T& t) { t.calls; typename T::IsEvent; };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // True when the visitor writes into the fields (loading, cloning into a copy).
  virtual bool IsLoading() const = 0;

  // Plain values: every visitor deals with these.
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, double& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void VisitEnum(const char* name, int& v, EnumTable table) = 0;

  // The rest is passed over unless a visitor takes it on (an SQL row has only plain values):
  // vectors, rotations and references are left as they are, records and lists are skipped.
  virtual void Visit(const char*, glm::vec2&) {}
  virtual void Visit(const char*, glm::vec3&) {}
  virtual void Visit(const char*, glm::vec4&) {}
  virtual void Visit(const char*, glm::quat&) {}
  virtual void Visit(const char*, ObjectRef&) {}
  virtual void Visit(const char*, TemplateRef&) {}
  // A nested record; false skips it (absent in the source).
  virtual bool BeginStruct(const char*) { return false; }
  virtual void EndStruct() {}
  // A list; a loading visitor sets count to the number of elements it holds. Elements are
  // visited with a null name. False skips it.
  virtual bool BeginList(const char*, std::size_t&) { return false; }
  virtual void EndList() {}

  // Visits one field of any supported type.
  template <class T>
  void Field(const char* name, T& value) {
    if constexpr (IsEnumWithNames<T>) {
      int tmp = static_cast<int>(value);
      VisitEnum(name, tmp, EnumNames(value));
      value = static_cast<T>(tmp);
    } else if constexpr (IsVector<T>::value) {
      std::size_t n = value.size();
      if (BeginList(name, n)) {
        if (IsLoading()) value.resize(n);
        for (std::size_t i = 0; i < n && i < value.size(); ++i) Field(nullptr, value[i]);
        EndList();
      }
    } else if constexpr (IsEventList<T>) {
      Field(name, value.calls);
    } else if constexpr (HasFields<T>) {
      if (BeginStruct(name)) {
        value.Fields(*this);
        EndStruct();
      }
    } else if constexpr (std::is_base_of_v<ObjectRef, T>) {
      Visit(name, static_cast<ObjectRef&>(value));
    } else {
      Visit(name, value);
    }
  }
};

}  // namespace ib
