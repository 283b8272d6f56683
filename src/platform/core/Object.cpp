/*
 * Numbers objects and ties each to a shared record that outlives it, nulled on destruction for
 * remaining references.
 */
#include "platform/core/Object.h"

#include "platform/core/Node.h"

namespace ib {
namespace {
unsigned long long g_nextId = 1;
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(g_nextId++) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

Object* ObjectRef::PickFrom(Node* node) const { return node; }

}  // namespace ib
