/*
 * Stores a material's look as plain fields plus a short list of named colours, and keeps a
 * process-wide map of shared materials by name. The map fills itself with the built-in ones on
 * first use; LoadFile and Register then add to it or replace entries. Get hands out the shared
 * object itself, so a change to it shows on each holder.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/core/ContentFailure.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/NodeLoader.h"

namespace ib {

Material::Material(std::string n, ShaderKind s, const glm::vec4& c) : name(std::move(n)), shader(s) {
  colors = {{"_Color", c}};
}

void Material::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("shader", shader);
  v.Field("blend", blend);
  v.Field("doubleSided", doubleSided);
  v.Field("outlineWidth", outlineWidth);
  v.Field("outlineColor", outlineColor);
  v.Field("rim", rim);
  v.Field("shading", shading);
  v.Field("texture", texture);
  v.Field("particleShape", particleShape);
  v.Field("renderQueue", renderQueue);
  v.Field("colors", colors);
}

bool Material::HasProperty(const std::string& property) const {
  return std::any_of(colors.begin(), colors.end(), [&](auto& c) { return c.name == property; });
}

glm::vec4 Material::GetColor(const std::string& property) const {
  for (auto& c : colors) {
    if (c.name == property) return c.value;
  }
  return glm::vec4(1.0f);
}

void Material::SetColor(const std::string& property, const glm::vec4& value) {
  for (auto& c : colors) {
    if (c.name == property) {
      c.value = value;
      return;
    }
  }
  // Reached only when no entry has the name, so repeated calls with one name never add a
  // duplicate.
  colors.push_back({property, value});
}

glm::vec4 Material::color() const {
  // Names are the outer loop, so "_Color" wins even when "_MainColor" comes first in the list.
  for (const char* p : {"_Color", "_MainColor"}) {
    for (auto& c : colors) {
      if (c.name == p) return c.value;
    }
  }
  return glm::vec4(1.0f);
}

void Material::SetColor(const glm::vec4& value) {
  // Mirrors the lookup order of color(), so the value set here is the one color() returns
  // afterwards.
  if (!HasProperty("_Color") && HasProperty("_MainColor")) {
    SetColor("_MainColor", value);
  } else {
    SetColor("_Color", value);
  }
}

bool Material::isTransparent() const {
  switch (blend) {
    case BlendMode::OPAQUE:
      return false;
    case BlendMode::TRANSPARENT:
    case BlendMode::ADDITIVE:
      return true;
    case BlendMode::AUTO:
      break;
  }
  // AUTO decides by shader first, then by alpha. The small margin absorbs float rounding, yet an
  // alpha of 254/255 (about 0.996) still counts as see-through.
  return shader == ShaderKind::PARTICLE || shader == ShaderKind::TEXT || color().a < 0.999f;
}

std::map<std::string, std::shared_ptr<Material>>& MaterialLibrary::All() {
  // The lambda runs once, on the first call, so the built-in materials exist before any lookup or
  // registration.
  static std::map<std::string, std::shared_ptr<Material>> all = [] {
    std::map<std::string, std::shared_ptr<Material>> m;
    auto add = [&](std::shared_ptr<Material> mat) { m[mat->name] = std::move(mat); };
    add(std::make_shared<Material>("Default", ShaderKind::LIT));
    add(std::make_shared<Material>("Lit", ShaderKind::LIT));
    auto fighter = std::make_shared<Material>("Fighter", ShaderKind::LIT, glm::vec4(0.1f, 0.1f, 0.12f, 1.0f));
    fighter->outlineWidth = 0.02f;
    add(fighter);
    add(std::make_shared<Material>("Unlit", ShaderKind::UNLIT));
    auto line = std::make_shared<Material>("Line", ShaderKind::UNLIT);
    line->doubleSided = true;
    add(line);
    auto particle = std::make_shared<Material>("Particle", ShaderKind::PARTICLE);
    particle->doubleSided = true;
    add(particle);
    auto text = std::make_shared<Material>("Text", ShaderKind::TEXT);
    text->doubleSided = true;
    add(text);
    auto ground = std::make_shared<Material>("Ground", ShaderKind::LIT, glm::vec4(0.55f, 0.82f, 0.45f, 1.0f));
    ground->rim = 0.0f;
    add(ground);
    return m;
  }();
  return all;
}

std::shared_ptr<Material> MaterialLibrary::Get(const std::string& name) {
  auto& all = All();
  // An empty name means "Default" and gives no warning; only a non-empty unknown name is logged.
  auto it = all.find(name.empty() ? "Default" : name);
  if (it != all.end()) return it->second;
  Log::Warning("Unknown material " + name + ": using Default");
  return all["Default"];
}

bool MaterialLibrary::Has(const std::string& name) { return All().count(name) > 0; }

void MaterialLibrary::Register(std::shared_ptr<Material> material) {
  if (!material) return;
  // Replacing an entry changes later lookups only. Whoever already holds the old material keeps it
  // alive and unchanged.
  All()[material->name] = std::move(material);
}

bool MaterialLibrary::LoadFile(const std::string& path) {
  nlohmann::json j;
  std::string error;
  if (!ReadJsonFile(path, j, error)) {
    ContentFailure::Report(error);
    return false;
  }
  if (!j.is_object() || !j.contains("materials") || !j["materials"].is_array()) {
    ContentFailure::Report(path + ": no \"materials\" list");
    return false;
  }
  int index = 0;
  for (auto& entry : j["materials"]) {
    auto m = std::make_shared<Material>();
    // The label carries the file and the position in the list, so a field error can be traced to
    // its entry.
    JsonFieldReader reader(entry, path + ": materials[" + std::to_string(index++) + "]");
    m->Fields(reader);
    // Field errors are logged but do not stop the load: the material is registered with whatever
    // was read, and the result is still true.
    for (auto& e : reader.errors) Log::Error(e);
    Register(m);
  }
  return true;
}

}  // namespace ib
