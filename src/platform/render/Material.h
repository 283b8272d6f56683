#pragma once
// Materials: a shader, named colour properties ("_Color", "_MainColor", …) with their alpha,
// a few look settings (outline, rim, texture), and the library of named shared materials
// that templates refer to by name.
//
// The shaders draw bright flat colours: LIT is a soft wrapped lambert with a sky/ground
// ambient and a rim light; UNLIT shows the colour as it is; PARTICLE draws soft sprites;
// TEXT draws font glyphs. A colour with alpha below 1 is drawn see-through, back to front.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"

namespace ib {

enum class ShaderKind { LIT, UNLIT, PARTICLE, TEXT };
IB_ENUM_NAMES(ShaderKind, {0, "LIT"}, {1, "UNLIT"}, {2, "PARTICLE"}, {3, "TEXT"});

// How the colour meets what is behind it. AUTO is opaque unless the alpha is below 1.
enum class BlendMode { AUTO, OPAQUE, TRANSPARENT, ADDITIVE };
IB_ENUM_NAMES(BlendMode, {0, "AUTO"}, {1, "OPAQUE"}, {2, "TRANSPARENT"}, {3, "ADDITIVE"});

// The sprite a particle material draws.
enum class ParticleShape { CIRCLE, SQUARE, STAR, SPARK, RING };
IB_ENUM_NAMES(ParticleShape, {0, "CIRCLE"}, {1, "SQUARE"}, {2, "STAR"}, {3, "SPARK"}, {4, "RING"});

struct MaterialColor {
  std::string name;
  glm::vec4 value{1.0f};
  void Fields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("value", value);
  }
};

class Material {
 public:
  Material() = default;
  explicit Material(std::string n, ShaderKind s = ShaderKind::LIT, const glm::vec4& color = glm::vec4(1.0f));

  std::string name = "Material";
  ShaderKind shader = ShaderKind::LIT;
  BlendMode blend = BlendMode::AUTO;
  bool doubleSided = false;
  // An inverted-hull outline around the shape, in world units (0: none).
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.08f, 0.07f, 0.12f, 1.0f};
  // Rim light strength (negative: the scene's default).
  float rim = -1.0f;
  // How strongly the light shades the colour (0: flat, 1: full lambert).
  float shading = 1.0f;
  // A render texture shown on the surface, by name (empty: none).
  std::string texture;
  ParticleShape particleShape = ParticleShape::CIRCLE;
  // Drawn later within its pass (higher is later).
  int renderQueue = 0;
  std::vector<MaterialColor> colors{{"_Color", glm::vec4(1.0f)}};

  void Fields(FieldVisitor& v);

  bool HasProperty(const std::string& property) const;
  // The colour property's value; white when the material has no such property.
  glm::vec4 GetColor(const std::string& property) const;
  // Sets a colour property (adds it when the material lacks it).
  void SetColor(const std::string& property, const glm::vec4& value);
  // The main colour: "_Color", else "_MainColor", else white.
  glm::vec4 color() const;
  // Sets the main colour (the property the material has, "_Color" when it has neither).
  void SetColor(const glm::vec4& value);
  // True when it is drawn in the see-through pass.
  bool isTransparent() const;
};

// The named shared materials. Built-in names: "Default" and "Lit" (white, lit), "Fighter"
// (lit with an outline), "Unlit", "Line" (unlit, two-sided), "Particle", "Text", "Ground".
class MaterialLibrary {
 public:
  // The shared material of that name; the default one, with a warning, for an unknown name.
  static std::shared_ptr<Material> Get(const std::string& name);
  static bool Has(const std::string& name);
  // Adds or replaces a named material.
  static void Register(std::shared_ptr<Material> material);
  // Reads { "materials": [ { "name": …, "shader": "LIT", "colors": [ {"name": "_Color",
  // "value": [r, g, b, a]} ], … } ] }; false (logged) when the file cannot be read.
  static bool LoadFile(const std::string& path);

 private:
  static std::map<std::string, std::shared_ptr<Material>>& All();
};

}  // namespace ib
