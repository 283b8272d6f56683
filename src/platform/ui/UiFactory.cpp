/*
 * Assembles widgets from nodes and components in code. CreateWidget and CreateStretched make a
 * node with its rectangle, AddImage and AddText put a graphic on it, and the button, scroll view
 * and joystick builders combine these. The rectangle is needed on every level, because the UI walk
 * skips a child without one together with all that lies below it.
 */
#include "platform/ui/UiFactory.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/UiEffects.h"

namespace ib {

Canvas* CreateCanvas(Engine& engine, const std::string& name, int sortOrder, Node* parent) {
  Node* n = engine.CreateNode(name, parent);
  n->AddComponent<RectTransform>();
  auto* c = n->AddComponent<Canvas>();
  c->sortOrder = sortOrder;
  // The UI passes apply the layout too; doing it here gives the caller a laid-out canvas before
  // the first of them runs.
  c->ApplyLayout();
  return c;
}

RectTransform* CreateWidget(Node* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 anchoredPosition, glm::vec2 size, glm::vec2 pivot) {
  Node* n = parent->AddChild(name);
  auto* rt = n->AddComponent<RectTransform>();
  // The same point serves as both anchors, so the widget does not stretch with its parent.
  rt->Set(anchor, anchor, anchoredPosition, size, pivot);
  return rt;
}

RectTransform* CreateStretched(Node* parent, const std::string& name, glm::vec4 margins) {
  Node* n = parent->AddChild(name);
  auto* rt = n->AddComponent<RectTransform>();
  rt->Stretch(margins);
  return rt;
}

Image* AddImage(RectTransform* widget, glm::vec4 color, SpriteShape shape, float cornerRadius) {
  auto* img = widget->node()->AddComponent<Image>();
  img->color = color;
  img->sprite = shape;
  img->cornerRadius = cornerRadius;
  return img;
}

Text* AddText(RectTransform* widget, const std::string& text, float fontSize, glm::vec4 color,
              TextAlign align) {
  auto* t = widget->node()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  return t;
}

Button* CreateButton(Node* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                     glm::vec2 anchoredPosition, glm::vec2 size, glm::vec4 color) {
  RectTransform* rt = CreateWidget(parent, name, anchor, anchoredPosition, size);
  // The radius follows the shorter side: a 400 x 140 button gets 140 * 0.3 = 42.
  AddImage(rt, color, SpriteShape::RoundedRect, std::min(size.x, size.y) * 0.3f);
  auto* shadow = rt->node()->AddComponent<Shadow>();
  shadow->effectDistance = {0.0f, 8.0f};
  auto* button = rt->node()->AddComponent<Button>();
  // The label has its own node because effects apply to the graphics of their node: the shadow
  // falls from the button's image and not from the text.
  RectTransform* labelRt = CreateStretched(rt->node(), "Label", {16, 8, 16, 8});
  // A height of 140 asks for a font size of 58.8; bestFit below shrinks it for a label too long
  // for the margins.
  Text* t = AddText(labelRt, label, size.y * 0.42f, glm::vec4(1.0f));
  t->bold = true;
  t->bestFit = true;
  return button;
}

ScrollView CreateScrollView(Node* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 anchoredPosition, glm::vec2 size, bool vertical) {
  RectTransform* rt = CreateWidget(parent, name, anchor, anchoredPosition, size);
  AddImage(rt, {0.0f, 0.0f, 0.0f, 0.12f}, SpriteShape::RoundedRect, 28.0f);
  rt->node()->AddComponent<RectMask2D>();
  auto* scroll = rt->node()->AddComponent<ScrollRect>();
  scroll->vertical = vertical;
  scroll->horizontal = !vertical;
  Node* cn = rt->node()->AddChild("Content");
  auto* content = cn->AddComponent<RectTransform>();
  if (vertical) {
    // Anchored along the whole top edge, so the width follows the view. The height starts as the
    // view's own until the caller sizes it, and the pivot on the top edge makes it grow downward.
    content->Set({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, size.y}, {0.5f, 0.0f});
  } else {
    // The same turned sideways: full height, with the pivot on the left edge so that added width
    // runs to the right.
    content->Set({0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {size.x, 0.0f}, {0.0f, 0.5f});
  }
  scroll->content = content;
  // The masked node is its own viewport, so clipping and scrolling share one rectangle.
  scroll->viewport = rt;
  return {scroll, content};
}

TouchJoystick* CreateJoystick(Node* parent, const std::string& name, glm::vec4 areaMargins, float baseSize) {
  RectTransform* area = CreateStretched(parent, name, areaMargins);
  // The area catches presses without showing anything.
  AddImage(area, glm::vec4(0.0f));
  RectTransform* base = CreateWidget(area->node(), "Base", {0.5f, 0.5f}, {0.0f, 0.0f}, {baseSize, baseSize});
  // TouchJoystick fades the base through this group; without it the idle and pressed alphas have
  // no effect.
  base->node()->AddComponent<CanvasGroup>();
  Image* ring = AddImage(base, {1.0f, 1.0f, 1.0f, 0.9f}, SpriteShape::Ring);
  ring->thickness = baseSize * 0.06f;
  // The ring, disc and knob let presses through, so that the hit falls on the area, whose node
  // carries the joystick.
  ring->raycastTarget = false;
  RectTransform* fill = CreateStretched(base->node(), "Disc", glm::vec4(baseSize * 0.06f));
  Image* disc = AddImage(fill, {1.0f, 1.0f, 1.0f, 0.18f}, SpriteShape::Circle);
  disc->raycastTarget = false;
  RectTransform* knob =
      CreateWidget(base->node(), "Knob", {0.5f, 0.5f}, {0.0f, 0.0f}, {baseSize * 0.42f, baseSize * 0.42f});
  Image* k = AddImage(knob, {1.0f, 1.0f, 1.0f, 1.0f}, SpriteShape::Circle);
  k->raycastTarget = false;
  auto* ks = knob->node()->AddComponent<Shadow>();
  ks->effectDistance = {0.0f, 6.0f};
  // It sits on the area and not on the base, because the base may be hidden while idle and a
  // hidden node receives no hits.
  auto* js = area->node()->AddComponent<TouchJoystick>();
  js->background = base;
  js->handle = knob;
  // For a base of 260 the range is 109.2. The knob is as wide, so at full pull its far edge is
  // 163.8 from the centre, outside the base's radius of 130.
  js->handleRange = baseSize * 0.42f;
  return js;
}

}  // namespace ib
