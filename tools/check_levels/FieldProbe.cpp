/*
 * Records what a component's fields hold by passing itself as the visitor to the component's own
 * Fields method. Each visit appends to a flat list under a place, a path such as "rows[0].spot",
 * built from the structs and lists open on stack_. The lookups search those lists afterwards, and
 * the visits change nothing in the component.
 */
#include "check_levels/FieldProbe.h"

#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace ib {

FieldProbe FieldProbe::Of(Component& component) {
  FieldProbe probe;
  component.Fields(probe);
  return probe;
}

// Matches the bare field name at any depth; the first one visited wins.
bool FieldProbe::FlagOr(const std::string& name, bool fallback) const {
  for (const Flag& f : flags) {
    if (f.name == name) return f.value;
  }
  return fallback;
}

// The first reference of that name decides, even when its target is null. A component stands for
// the node it sits on.
Node* FieldProbe::ReferencedNode(const std::string& name) const {
  for (const Reference& r : references) {
    if (r.name != name) continue;
    if (auto* n = dynamic_cast<Node*>(r.target)) return n;
    if (auto* c = dynamic_cast<Component*>(r.target)) return c->node();
    return nullptr;
  }
  return nullptr;
}

// Inside a list the name is ignored and each call uses up an index, so call this exactly once per
// element.
std::string FieldProbe::Place(const char* name) {
  if (stack_.empty()) return name ? name : "";
  Level& top = stack_.back();
  if (top.list) return top.place + "[" + std::to_string(top.index++) + "]";
  return top.place.empty() ? std::string(name ? name : "") : top.place + "." + (name ? name : "");
}

void FieldProbe::Visit(const char* name, bool& v) {
  flags.push_back({Place(name), name ? name : "", v});
}

void FieldProbe::Visit(const char* name, ObjectRef& v) {
  references.push_back({Place(name), name ? name : "", v.GetObject()});
}

void FieldProbe::Visit(const char* name, TemplateRef& v) {
  // Unset references are kept here too, so TemplateAt can tell an empty field from an absent one,
  // which gives null.
  templateFields.push_back({Place(name), v.name});
  if (!v.empty()) templates.push_back(v.name);
}

void FieldProbe::Visit(const char* name, glm::vec3& v) { points.push_back({Place(name), v}); }

long FieldProbe::ListLength(const std::string& place) const {
  for (const List& l : lists) {
    if (l.place == place) return static_cast<long>(l.count);
  }
  // Sets a list that was never visited apart from an empty one, which gives 0.
  return -1;
}

std::vector<glm::vec3> FieldProbe::PointsOf(const std::string& place) const {
  std::vector<glm::vec3> out;
  for (const Point& p : points) {
    // The bracket keeps "way" from matching "wayEnd[0]".
    if (p.place.starts_with(place + "[")) out.push_back(p.value);
  }
  return out;
}

const std::string* FieldProbe::TemplateAt(const std::string& place) const {
  for (const NamedTemplate& t : templateFields) {
    if (t.place == place) return &t.value;
  }
  return nullptr;
}

std::size_t FieldProbe::SetReferencesIn(const std::string& place) const {
  std::size_t n = 0;
  for (const Reference& r : references) {
    if (r.place.starts_with(place + "[") && r.target) ++n;
  }
  return n;
}

bool FieldProbe::BeginStruct(const char* name) {
  stack_.push_back({Place(name), false, 0});
  return true;
}

void FieldProbe::EndStruct() { stack_.pop_back(); }

bool FieldProbe::BeginList(const char* name, std::size_t& count) {
  stack_.push_back({Place(name), true, 0});
  // Reads the stored place, as a second call to Place would advance an enclosing list's index.
  lists.push_back({stack_.back().place, count});
  return true;
}

void FieldProbe::EndList() { stack_.pop_back(); }

}  // namespace ib
