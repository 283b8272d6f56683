#pragma once
// Reads a component's fields by name, whatever its class: the level checker recognises spawn
// points, triggers and finish lines by their class names and reads what it needs through the
// same field list that loads them, so it needs no header of those classes.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/FieldVisitor.h"

namespace ib {

class Component;
class Node;

class FieldProbe : public FieldVisitor {
 public:
  // Every true/false field, named by its place ("enemyGroups[1].isMarked").
  struct Flag {
    std::string place;
    std::string name;
    bool value = false;
  };
  // Every reference field and where it points (null when it is empty).
  struct Reference {
    std::string place;
    std::string name;
    Object* target = nullptr;
  };
  std::vector<Flag> flags;
  std::vector<Reference> references;
  std::vector<std::string> templates;  // template names, in field order, empty ones left out
  // Every template field by its place, empty ones included.
  struct NamedTemplate {
    std::string place;
    std::string value;
  };
  std::vector<NamedTemplate> templateFields;
  // Every point (3D vector) field, and every list with its length.
  struct Point {
    std::string place;
    glm::vec3 value{0.0f};
  };
  std::vector<Point> points;
  struct List {
    std::string place;
    std::size_t count = 0;
  };
  std::vector<List> lists;

  // The fields of one component.
  static FieldProbe Of(Component& component);
  // The value of the first true/false field with this name; fallback when there is none.
  bool FlagOr(const std::string& name, bool fallback) const;
  // The node the first reference field with this name points at (the component's node for a
  // component reference); null when it is empty or absent.
  Node* ReferencedNode(const std::string& name) const;
  // The length of the list at this place; -1 when there is none.
  long ListLength(const std::string& place) const;
  // The points of the list at this place, in order.
  std::vector<glm::vec3> PointsOf(const std::string& place) const;
  // The template named at this place ("" when empty); null when the field is absent.
  const std::string* TemplateAt(const std::string& place) const;
  // How many references of the list at this place point at something.
  std::size_t SetReferencesIn(const std::string& place) const;

  bool IsLoading() const override { return false; }
  void Visit(const char* name, bool& v) override;
  void Visit(const char*, int&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, double&) override {}
  void Visit(const char*, std::string&) override {}
  void Visit(const char* name, glm::vec3& v) override;
  void VisitEnum(const char*, int&, EnumTable) override {}
  void Visit(const char* name, ObjectRef& v) override;
  void Visit(const char* name, TemplateRef& v) override;
  bool BeginStruct(const char* name) override;
  void EndStruct() override;
  bool BeginList(const char* name, std::size_t& count) override;
  void EndList() override;

 private:
  std::string Place(const char* name);
  struct Level {
    std::string place;
    bool list = false;
    std::size_t index = 0;
  };
  std::vector<Level> stack_;
};

}  // namespace ib
