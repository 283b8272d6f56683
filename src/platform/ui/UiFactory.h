#pragma once
// Builders for screens made in code (the sandbox, tests, tools). The game's own screens are laid
// out in scene files with the same components.
//
//   Canvas* canvas = CreateCanvas(engine, "HUD");
//   Button* ok = CreateButton(canvas->node(), "OkButton", "OK", {0.5f, 1.0f}, {0, -200}, {400, 140},
//                             {0.2f, 0.7f, 0.3f, 1});
//   ok->onClick.AddListener([] { ... });

#include <glm/glm.hpp>
#include <string>

#include "platform/render/UiDrawList.h"

namespace ib {

class Engine;
class Node;
class Canvas;
class RectTransform;
class Image;
class Text;
class Button;
class ScrollRect;
class TouchJoystick;

// A root canvas (at the scene root, or under parent) with the reference resolution 1080x1920.
Canvas* CreateCanvas(Engine& engine, const std::string& name, int sortOrder = 0, Node* parent = nullptr);
// A fixed-size widget hung on one anchor point of its parent.
RectTransform* CreateWidget(Node* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 anchoredPosition, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
// A widget stretched over its parent with margins (left, top, right, bottom).
RectTransform* CreateStretched(Node* parent, const std::string& name, glm::vec4 margins = glm::vec4(0.0f));
Image* AddImage(RectTransform* widget, glm::vec4 color, SpriteShape shape = SpriteShape::Rect,
                float cornerRadius = 0.0f);
Text* AddText(RectTransform* widget, const std::string& text, float fontSize,
              glm::vec4 color = glm::vec4(1.0f), TextAlign align = TextAlign::Center);
// A rounded button with a soft shadow and a label (its child "Label").
Button* CreateButton(Node* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                     glm::vec2 anchoredPosition, glm::vec2 size, glm::vec4 color);

struct ScrollView {
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;  // add the items here; size it to hold them
};
// A clipped scroll view with a rounded background; its content hangs from the top (vertical)
// or the left (horizontal).
ScrollView CreateScrollView(Node* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 anchoredPosition, glm::vec2 size, bool vertical = true);

// A floating joystick whose touch area is stretched over parent with margins (left, top, right,
// bottom); its base (a ring) rests at the area's centre.
TouchJoystick* CreateJoystick(Node* parent, const std::string& name, glm::vec4 areaMargins = glm::vec4(0.0f),
                              float baseSize = 260.0f);

}  // namespace ib
