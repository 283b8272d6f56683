#pragma once
// Maps component class names to factories, so templates name components by class, and holds
// the operations that templates' event lists may call by name.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ib {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  // An operation called from an event list, with the list entry's argument as text.
  using Method = std::function<void(Component*, const std::string& arg)>;

  static void Register(const std::string& typeName, Factory factory);
  // A fresh component of that class; null when the name is unknown.
  static std::unique_ptr<Component> Create(const std::string& typeName);
  static bool Has(const std::string& typeName);
  static std::vector<std::string> Names();

  static void RegisterMethod(const std::string& typeName, const std::string& method, Method m);
  // The operation, looked up on the class and then on its registered bases; null when absent.
  static const Method* FindMethod(const std::string& typeName, const std::string& method);
  // Declares that a class inherits the operations of a base class.
  static void RegisterBase(const std::string& typeName, const std::string& baseName);
};

namespace detail {
template <class Arg>
Arg ParseArg(const std::string& text);
template <>
inline bool ParseArg<bool>(const std::string& t) { return t == "true" || t == "1" || t == "True"; }
template <>
inline int ParseArg<int>(const std::string& t) { return t.empty() ? 0 : std::stoi(t); }
template <>
inline float ParseArg<float>(const std::string& t) { return t.empty() ? 0.f : std::stof(t); }
template <>
inline std::string ParseArg<std::string>(const std::string& t) { return t; }
}  // namespace detail

// Registers a component class at start-up, from its source file.
template <class T>
struct ComponentRegistration {
  ComponentRegistration() {
    ComponentRegistry::Register(T::kTypeName, [] { return std::make_unique<T>(); });
  }
};

// Registers an operation of a component class for event lists.
template <class T>
void RegisterMethod(const char* name, void (T::*fn)()) {
  ComponentRegistry::RegisterMethod(T::kTypeName, name,
                                    [fn](Component* c, const std::string&) { (static_cast<T*>(c)->*fn)(); });
}
template <class T, class Arg>
void RegisterMethod(const char* name, void (T::*fn)(Arg)) {
  using A = std::decay_t<Arg>;
  ComponentRegistry::RegisterMethod(T::kTypeName, name, [fn](Component* c, const std::string& a) {
    (static_cast<T*>(c)->*fn)(detail::ParseArg<A>(a));
  });
}

#define IB_CONCAT_INNER(a, b) a##b
#define IB_CONCAT(a, b) IB_CONCAT_INNER(a, b)
// In a component's source file: makes the class known to templates by its name.
#define IB_REGISTER_COMPONENT(T) \
  static const ::ib::ComponentRegistration<T> IB_CONCAT(ib_registration_, __LINE__)
// In a source file: runs the block once at start-up (to register operations or bases).
#define IB_AT_STARTUP(NAME)                                   \
  static void NAME();                                        \
  static const bool IB_CONCAT(NAME, _done) = (NAME(), true); \
  static void NAME()

}  // namespace ib
