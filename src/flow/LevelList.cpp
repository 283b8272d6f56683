/*
 * Turns a level list file into layout templates, keeping the file's order. Read checks the JSON's
 * shape, then each entry, and returns on the first problem through Unusable, which reports the
 * reason and hands back an empty list, so a caller gets a complete list or none.
 */
#include "flow/LevelList.h"

#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/NodeLoader.h"

namespace ib {

std::string LevelList::DefaultFile() { return Application::contentPath + "/levels/levels.json"; }

std::vector<TemplateRef> LevelList::Read(const std::string& file) {
  nlohmann::json j;
  std::string error;
  if (!ReadJsonFile(file, j, error)) return Unusable(error);
  // Order matters here: indexing a non-object by key would throw, and indexing an object without
  // the key would insert a null.
  if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array()) {
    return Unusable(file + ": expected { \"levels\": [ layout names ] }");
  }
  std::vector<TemplateRef> out;
  const auto& list = j["levels"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A wrong entry would shift every later level to another layout: the list is refused.
    if (!list[i].is_string() || list[i].get<std::string>().empty()) {
      return Unusable(file + ": levels[" + std::to_string(i) + "] is not a layout name");
    }
    out.push_back({list[i].get<std::string>()});
  }
  if (out.empty()) return Unusable(file + ": the list holds no layout");
  return out;
}

std::vector<TemplateRef> LevelList::Unusable(const std::string& why) {
  ContentFailure::Report(why);
  return {};
}

}  // namespace ib
