#pragma once
// Reads a component's fields by name, whatever its class: the level checker recognises spawn
// points, triggers and finish lines by their class names and reads what it needs through the
// same field list that loads them, so it needs no header of those classes.

#include <string>
#include <vector>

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

  // The fields of one component.
  static FieldProbe Of(Component& component);
  // The value of the first true/false field with this name; fallback when there is none.
  bool FlagOr(const std::string& name, bool fallback) const;
  // The node the first reference field with this name points at (the component's node for a
  // component reference); null when it is empty or absent.
  Node* ReferencedNode(const std::string& name) const;

  bool IsLoading() const override { return false; }
  void Visit(const char* name, bool& v) override;
  void Visit(const char*, int&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, double&) override {}
  void Visit(const char*, std::string&) override {}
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
