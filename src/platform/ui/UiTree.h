#pragma once
// Walks the UI trees of the root canvases in drawing order: parents before children, siblings
// in order, canvases by sort order. Inactive nodes are skipped with everything below them; a
// canvas group at alpha 0 draws nothing below it (but still catches touches unless it stops
// blocking raycasts). Nodes without a RectTransform are not part of the UI.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/UiDrawList.h"

namespace ib {

class Node;
class Graphic;
class RectTransform;

struct UiRaycastHit {
  Node* node = nullptr;
  Graphic* graphic = nullptr;
  int sortOrder = 0;
};

class UiTree {
 public:
  // Appends every canvas's drawing to the list.
  static void Draw(UiDrawList& list);
  // Every raycast-target widget under a screen point, topmost first.
  static std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint);
  // The topmost raycast-target widget under a screen point; null when the point is free.
  static Node* RaycastTopmost(glm::vec2 screenPoint);
  // The active widget with this name (or this path of names from a root node, "Canvas/Panel/Ok")
  // under an enabled canvas; null when there is none.
  static RectTransform* FindWidget(const std::string& nameOrPath);
  // Puts every root canvas node at the screen origin with its current scale.
  static void ApplyCanvasLayouts();
};

}  // namespace ib
