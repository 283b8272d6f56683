#include "flow/LevelList.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/NodeLoader.h"

namespace ib {

std::string LevelList::DefaultFile() { return Application::contentPath + "/levels/levels.json"; }

std::vector<TemplateRef> LevelList::Read(const std::string& file) {
  std::vector<TemplateRef> out;
  nlohmann::json j;
  std::string error;
  if (!ReadJsonFile(file, j, error)) {
    Log::Error(error);
    return out;
  }
  if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array()) {
    Log::Error(file + ": expected { \"levels\": [ layout names ] }");
    return out;
  }
  const auto& list = j["levels"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || list[i].get<std::string>().empty()) {
      Log::Error(file + ": levels[" + std::to_string(i) + "] is not a layout name; skipped");
      continue;
    }
    out.push_back({list[i].get<std::string>()});
  }
  if (out.empty()) Log::Error(file + ": the list holds no layout");
  return out;
}

}  // namespace ib
