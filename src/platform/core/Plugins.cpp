/*
 * Holds the process-wide lists of plug-ins and dump writers, which the Register functions fill and
 * InstallPlugins and WriteDump run through.
 */
#include "platform/core/Plugins.h"

#include <algorithm>

namespace ib {
namespace {

struct Plugin {
  std::string name;
  int order;
  PluginSetup setup;
};

// Built on first use, so registrations made during static initialization of other source files
// find a live list.
std::vector<Plugin>& AllPlugins() {
  static std::vector<Plugin> p;
  return p;
}

std::vector<DumpWriter>& AllDumpWriters() {
  static std::vector<DumpWriter> w;
  return w;
}

}  // namespace

void RegisterPlugin(const std::string& name, int order, PluginSetup setup) {
  AllPlugins().push_back({name, order, std::move(setup)});
}

void InstallPlugins(Engine& engine, const RunOptions& options) {
  auto plugins = AllPlugins();
  // Stable, so plug-ins of equal order run as registered. Sorting a copy leaves the list itself
  // untouched.
  std::stable_sort(plugins.begin(), plugins.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& p : plugins) p.setup(engine, options);
}

std::vector<std::string> PluginNames() {
  std::vector<std::string> out;
  for (auto& p : AllPlugins()) out.push_back(p.name);
  return out;
}

void RegisterDumpWriter(DumpWriter writer) { AllDumpWriters().push_back(std::move(writer)); }

void WriteDump(Engine& engine, nlohmann::json& out) {
  for (auto& w : AllDumpWriters()) w(engine, out);
}

}  // namespace ib
