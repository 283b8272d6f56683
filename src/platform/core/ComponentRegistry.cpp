/*
 * Keeps three process-wide tables: factories by class name, operations by class and operation
 * name, and one base name per class. Create uses the first; FindMethod climbs the third to find
 * operations that a base class registered.
 */
#include "platform/core/ComponentRegistry.h"

#include <map>

#include "platform/core/Log.h"

namespace ib {
namespace {

struct RegistryData {
  std::map<std::string, ComponentRegistry::Factory> factories;
  std::map<std::string, std::map<std::string, ComponentRegistry::Method>> methods;
  std::map<std::string, std::string> bases;
};

RegistryData& Data() {
  // Built on first use, so registrations run by static initialisers in other source files find it
  // ready, whatever their order.
  static RegistryData d;
  return d;
}

}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
  // A second registration under the same name replaces the first.
  Data().factories[typeName] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
  auto& f = Data().factories;
  auto it = f.find(typeName);
  if (it == f.end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) { return Data().factories.count(typeName) > 0; }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Data().factories) out.push_back(k);
  return out;
}

void ComponentRegistry::RegisterMethod(const std::string& typeName, const std::string& method, Method m) {
  Data().methods[typeName][method] = std::move(m);
}

void ComponentRegistry::RegisterBase(const std::string& typeName, const std::string& baseName) {
  Data().bases[typeName] = baseName;
}

const ComponentRegistry::Method* ComponentRegistry::FindMethod(const std::string& typeName,
                                                              const std::string& method) {
  std::string t = typeName;
  // At most 16 classes are searched, so a loop such as A -> B -> A ends with null instead of
  // hanging.
  for (int guard = 0; guard < 16 && !t.empty(); ++guard) {
    auto it = Data().methods.find(t);
    if (it != Data().methods.end()) {
      auto m = it->second.find(method);
      if (m != it->second.end()) return &m->second;
    }
    auto b = Data().bases.find(t);
    if (b == Data().bases.end()) break;
    t = b->second;
  }
  return nullptr;
}

}  // namespace ib
