#pragma once
// The placement of a UI node inside its parent's rectangle, as designers lay out screens.
//
// Screen space is pixels with the origin at the top left and y pointing down; so is every UI
// node's own space. Anchors and pivots are fractions of a rectangle with (0, 0) at its top left
// and (1, 1) at its bottom right; a positive anchored y moves a widget down.
//
//   anchorMin, anchorMax  where the widget's corners hang on the parent's rectangle
//   pivot                 the widget's own reference point (and the centre of scale/rotation)
//   anchoredPosition      the pivot's offset from the anchors' reference point
//   sizeDelta             the size beyond the stretch between the anchors (the plain size when
//                         both anchors coincide)
//
// The node's local position follows the anchored position (it is the pivot's place in the
// parent's space), so tweens and code that move the node move the widget too: setting the node's
// position updates the anchored position the next time it is read. The node's local scale and
// rotation about z turn and scale the widget around its pivot. Under a canvas at the scene root
// a UI node's world position is its screen position in pixels.

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiGeometry.h"

namespace ib {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class Shadow;
class Outline;

// The UI components on a widget's node, sorted by role (kept by its RectTransform and refreshed
// whenever the node's components change).
struct UiParts {
  std::vector<Graphic*> graphics;
  std::vector<CanvasGroup*> groups;
  RectMask2D* mask = nullptr;
  Shadow* shadow = nullptr;
  Outline* outline = nullptr;
};

class RectTransform : public Component {
  IB_COMPONENT(RectTransform)
 public:
  void Fields(FieldVisitor& v) override;
  void OnCloned(const Component& source) override;

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  // The pivot's offset from the anchors' reference point (follows moves of the node).
  glm::vec2 anchoredPosition();
  void SetAnchorMin(glm::vec2 a);
  void SetAnchorMax(glm::vec2 a);
  // Sets both anchors at once (the same point for a fixed-size widget).
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 p);
  void SetSizeDelta(glm::vec2 s);
  void SetAnchoredPosition(glm::vec2 p);
  // Places, sizes and anchors in one call.
  void Set(glm::vec2 anchorMinValue, glm::vec2 anchorMaxValue, glm::vec2 anchoredPositionValue,
           glm::vec2 sizeDeltaValue, glm::vec2 pivotValue = {0.5f, 0.5f});
  // Stretches the widget over its whole parent with the given margins (left, top, right, bottom).
  void Stretch(glm::vec4 margins = glm::vec4(0.0f));

  // The widget's rectangle in its own space (relative to its pivot).
  UiRect rect();
  // The size of the rectangle; setting it keeps the anchors and changes sizeDelta.
  glm::vec2 size() { return rect().size; }
  void SetSize(glm::vec2 size);

  // The map from the widget's own space to screen pixels.
  Affine2 LocalToScreen();
  // The four corners in screen pixels: top left, top right, bottom right, bottom left.
  std::array<glm::vec2, 4> GetWorldCorners();
  // The smallest screen rectangle holding the widget (its corners when it is not rotated).
  UiRect ScreenRect();
  // The pivot's screen position in pixels.
  glm::vec2 ScreenPosition();
  // Moves the widget so its pivot sits on a screen point.
  void SetScreenPosition(glm::vec2 screenPoint);
  // A screen point in the widget's own space; false when the widget is squashed to nothing.
  bool ScreenToLocal(glm::vec2 screenPoint, glm::vec2& local);
  // True when the screen point lies inside the widget's rectangle.
  bool ContainsScreenPoint(glm::vec2 screenPoint);
  // The screen size of one unit of the widget's own space (the canvas scale times node scales).
  glm::vec2 ScreenScale();

  // The nearest RectTransform above this one; null at a canvas or a loose UI tree.
  RectTransform* ParentRectTransform() const;
  // The canvas this widget is drawn by (the topmost canvas above it); null outside any canvas.
  Canvas* RootCanvas() const;

  // The layout step the UI runs top-down each frame: the rectangle from the parent's one, and
  // the pivot's place in the parent's space (which the node's local position is made to follow).
  struct Layout {
    UiRect rect;
    glm::vec2 pivotPosition{0.0f};
  };
  Layout LayoutIn(const UiRect& parentRect);
  // This node's own 2D map (translation to the pivot, rotation about z, scale).
  Affine2 LocalMatrix(glm::vec2 pivotPosition) const;
  // The UI components on this node (check enabled() before using one).
  const UiParts& Parts();

 private:
  UiRect ParentRect();
  glm::vec2 PivotPositionIn(const UiRect& parentRect);
  void WriteNodePosition(glm::vec2 local);
  Canvas* OwnRootCanvas() const;

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  // The local position last written to the node, to notice when someone else moves it.
  glm::vec2 written_{0.0f};
  bool hasWritten_ = false;
  UiParts parts_;
  std::vector<unsigned long long> partsSeen_;  // instance ids: a new component never matches
};

// Screen-point tests on widgets, usable on any RectTransform (null reads as outside).
struct RectTransformUtility {
  static bool RectangleContainsScreenPoint(RectTransform* rt, glm::vec2 screenPoint);
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rt, glm::vec2 screenPoint, glm::vec2& local);
};

}  // namespace ib
