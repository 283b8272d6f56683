#pragma once
// What the UI asks the renderer to draw this frame, in order, on top of the 3D scene.
// Positions are screen pixels with the origin at the top left. The UI module fills the list;
// the render module draws it (shapes with smooth edges, text with the DejaVu font).

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ib {

// The procedural sprites an image can show.
enum class SpriteShape {
  Rect,
  RoundedRect,
  Circle,
  Ring,
  Star,
  Arrow,  // pointing right before rotation
  IconCoin,
  IconKey,
  IconChest,
  IconHeart,
  IconShield,
  IconBolt,
  IconPause,
  IconPlay,
};

enum class FillMethod { None, Horizontal, Vertical, Radial };
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct UiQuad {
  glm::vec2 min{0};  // top left, pixels
  glm::vec2 max{0};  // bottom right, pixels
  glm::vec4 color{1};
  SpriteShape shape = SpriteShape::Rect;
  float cornerRadius = 0;  // pixels, for RoundedRect
  float thickness = 0;     // pixels, for Ring (0: a tenth of the size)
  float rotation = 0;      // radians, about the centre
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;    // 0 to 1
  int fillOrigin = 0;      // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 top
  bool fillClockwise = true;
  unsigned texture = 0;    // a render texture's id to show instead of a shape (0: none)
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // min x, min y, max x, max y in pixels
};

struct UiText {
  std::string text;  // UTF-8; "\n" breaks lines
  glm::vec2 min{0};  // the box the text is laid out in
  glm::vec2 max{0};
  float size = 32;   // pixel height of a line
  glm::vec4 color{1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  float outline = 0;  // pixels
  glm::vec4 outlineColor{0, 0, 0, 1};
  glm::vec2 shadowOffset{0};  // pixels; zero: no shadow
  glm::vec4 shadowColor{0, 0, 0, 0.5f};
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
  bool wrap = false;  // also break lines between words to fit the box's width
};

struct UiDrawItem {
  bool isText = false;
  UiQuad quad;
  UiText text;
};

class UiDrawList {
 public:
  void AddQuad(const UiQuad& q) { items.push_back({false, q, {}}); }
  void AddText(const UiText& t) { items.push_back({true, {}, t}); }
  void Clear() { items.clear(); }
  std::vector<UiDrawItem> items;
};

// Something that fills the UI draw list each frame (the UI module's canvases).
class UiSource {
 public:
  virtual ~UiSource() = default;
  virtual void BuildDrawList(UiDrawList& list, int screenWidth, int screenHeight) = 0;
};

// Where UI sources register; the renderer asks each one in order after the 3D scene.
class UiSources {
 public:
  static void Add(UiSource* s);
  static void Remove(UiSource* s);
  static const std::vector<UiSource*>& All();
};

// Text measurement from the renderer's font, so the UI can size boxes around texts.
// Without a renderer it estimates from the size.
class TextMetrics {
 public:
  using Measure = glm::vec2 (*)(const std::string& text, float size, bool bold);
  static void SetMeasure(Measure m);
  static glm::vec2 MeasureText(const std::string& text, float size, bool bold = false);
};

}  // namespace ib
