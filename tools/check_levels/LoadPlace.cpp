#include "check_levels/LoadPlace.h"

#include <cctype>

#include "platform/core/NodeLoader.h"

namespace ib {
namespace {

using json = nlohmann::json;

// The name a node of the file gets: its own, else its template's, as the loader gives it.
std::string NodeName(const json& node) {
  if (node.is_object()) {
    if (auto n = node.find("name"); n != node.end() && n->is_string()) return n->get<std::string>();
    if (auto t = node.find("template"); t != node.end() && t->is_string()) return t->get<std::string>();
  }
  return "Node";
}

// Reads "[N]" at pos; false when the text holds no index there.
bool ReadIndex(const std::string& s, std::size_t& pos, std::size_t& index) {
  if (pos >= s.size() || s[pos] != '[') return false;
  std::size_t end = s.find(']', pos);
  if (end == std::string::npos || end == pos + 1) return false;
  for (std::size_t i = pos + 1; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  index = std::stoul(s.substr(pos + 1, end - pos - 1));
  pos = end + 1;
  return true;
}

}  // namespace

LoadPlace LoadPlace::FromMessage(const std::string& text) {
  LoadPlace out;
  out.message = text;
  // The loader's places start at "root" (a template or layout file).
  const std::size_t at = text.find(": root");
  if (at == std::string::npos) {
    // A message about a whole file ("FILE: not valid JSON (...)").
    const std::size_t colon = text.find(".json: ");
    if (colon != std::string::npos) {
      out.file = text.substr(0, colon + 5);
      out.message = text.substr(colon + 7);
    }
    return out;
  }
  const std::size_t placeEnd = text.find(": ", at + 2);
  if (placeEnd == std::string::npos) return out;
  out.file = text.substr(0, at);
  const std::string place = text.substr(at + 2, placeEnd - at - 2);
  out.message = text.substr(placeEnd + 2);
  // Each problem is listed on its own: the count the one-line summary adds is not needed.
  if (const std::size_t more = out.message.rfind(" (and "); more != std::string::npos &&
      (out.message.ends_with(" more problem)") || out.message.ends_with(" more problems)"))) {
    out.message.erase(more);
  }

  json doc;
  std::string error;
  const bool haveDoc = ReadJsonFile(out.file, doc, error);
  const json* node = haveDoc ? &doc : nullptr;
  out.node = haveDoc ? NodeName(doc) : "root";
  std::size_t pos = 4;  // past "root"
  while (pos < place.size()) {
    std::size_t index = 0;
    std::size_t p = pos;
    if (place.compare(p, 9, ".children") == 0) {
      p += 9;
      if (!ReadIndex(place, p, index)) break;
      const json* child = nullptr;
      if (node && node->is_object() && node->contains("children") && (*node)["children"].is_array() &&
          index < (*node)["children"].size()) {
        child = &(*node)["children"][index];
      }
      out.node += "/" + (child ? NodeName(*child) : "children[" + std::to_string(index) + "]");
      node = child;
      pos = p;
      continue;
    }
    if (place.compare(p, 11, ".components") == 0) {
      p += 11;
      if (!ReadIndex(place, p, index)) break;
      std::string type = "components[" + std::to_string(index) + "]";
      if (node && node->is_object() && node->contains("components") && (*node)["components"].is_array() &&
          index < (*node)["components"].size()) {
        const json& c = (*node)["components"][index];
        if (c.is_object() && c.contains("type") && c["type"].is_string()) type = c["type"].get<std::string>();
      }
      out.field = type + place.substr(p);
      return out;
    }
    break;
  }
  // A key of the node itself (".template", ".layer").
  if (pos < place.size()) out.field = place.substr(pos + (place[pos] == '.' ? 1 : 0));
  return out;
}

std::string LoadPlace::Line() const {
  std::string line;
  for (const std::string* part : {&file, &node, &field}) {
    if (!part->empty()) line += *part + ": ";
  }
  return line + message;
}

}  // namespace ib
