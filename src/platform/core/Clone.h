#pragma once
// Copies a node subtree with its components. References that point inside the subtree are
// remapped to the copy; references to anything outside keep pointing where they pointed.

#include <memory>

#include "platform/core/Node.h"

namespace ib {

// A copy of the node and everything below it, not yet in the scene.
std::unique_ptr<Node> CloneTree(const Node& source);

}  // namespace ib
