/*
 * Turns a drawn hero into JSON text and back, refusing text that does not hold one.
 * WriteSerializableCharacter nests small builders for transforms, boxes, tubes and materials, then
 * dumps the tree. ReadSerializableCharacter bounds the nesting, parses, and hands the tree to
 * ReadCharacter, whose helpers check a value before taking it. The first wrong value throws
 * Refused with its path, which ReadSerializableCharacter turns into the error text, so a caller
 * gets a whole hero or nothing. Both directions must use the same member names, since the reader
 * refuses a record that lacks one it asks for.
 */
#include "persistence/SerializableCharacter.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFields.h"

namespace ib {
namespace {

using Json = nlohmann::ordered_json;

// A float as the shortest decimal that reads back as the same float (0.2, not 0.20000000298).
double Short(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  // Stays as the plain widened value if the conversion to text fails; otherwise the text "0.2" is
  // read back as the double nearest 0.2, which the JSON writer prints as 0.2.
  double d = f;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}

Json Vec(const glm::vec3& v) { return Json{{"x", Short(v.x)}, {"y", Short(v.y)}, {"z", Short(v.z)}}; }

Json Transform(const SerializableTransform& t) {
  return Json{{"transformPosition", Vec(t.transformPosition)},
              {"transformRotation", Vec(t.transformRotation)},
              {"transformScale", Vec(t.transformScale)}};
}

Json Box(const SerializableBoxCollider& b) { return Json{{"center", Vec(b.center)}, {"size", Vec(b.size)}}; }

Json Tube(const SerializableTubeShape& s) {
  // Starts as an array because a default Json is null: a tube without points must be written as
  // [], or Array would refuse it on reading.
  Json points = Json::array();
  for (const glm::vec3& p : s.points) points.push_back(Vec(p));
  return Json{{"points", points}, {"radius", Short(s.radius)}};
}

Json Renderer(const SerializableMeshRenderer& r) { return Json{{"materialName", r.materialName}}; }

// Reading: the first thing wrong stops the reader with its place in the record.
struct Refused {
  // Path and reason, such as "serializableBoxCollider.size.x: is out of range".
  std::string why;
};

[[noreturn]] void Refuse(const std::string& where, const std::string& what) { throw Refused{where + ": " + what}; }

// Gives a reference into the parsed tree, so the tree must outlive it; ReadSerializableCharacter
// keeps it alive through the whole read. The object check comes first because the value may be a
// list or a number, which has no members to search.
const Json& Member(const Json& object, const char* name, const std::string& where) {
  if (!object.is_object()) Refuse(where, "is not an object");
  auto it = object.find(name);
  if (it == object.end()) Refuse(where, std::string("has no member \"") + name + "\"");
  return *it;
}

// A coordinate or size; the place is named (where + suffix) only when it is refused.
float Number(const Json& j, const std::string& where, const char* suffix = "") {
  if (!j.is_number()) Refuse(where + suffix, "is not a number");
  const double d = j.get<double>();
  // Checked as a double, before narrowing, so a number beyond the float range such as 1e300 is
  // refused and never converted. The limit itself passes: 100000 is taken, 100001 is not.
  if (!std::isfinite(d) || std::fabs(d) > SavedHeroLimits::kMaxCoordinate) Refuse(where + suffix, "is out of range");
  return static_cast<float>(d);
}

bool Flag(const Json& j, const std::string& where) {
  if (!j.is_boolean()) Refuse(where, "is not true or false");
  return j.get<bool>();
}

std::string Text(const Json& j, const std::string& where) {
  if (!j.is_string()) Refuse(where, "is not a text");
  std::string s = j.get<std::string>();
  if (s.size() > SavedHeroLimits::kMaxNameLength) Refuse(where, "is too long");
  return s;
}

// An index text ("0", "1", ...) below count.
std::string Index(const Json& j, std::size_t count, const std::string& where) {
  std::string s = Text(j, where);
  std::size_t value = 0;
  // Takes digits only, and the whole text must be used: "-1" and "2x" are refused, as is a number
  // too large for size_t. The text is returned as written, so "02" stays "02".
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) Refuse(where, "is not an index: \"" + s + "\"");
  // With a count of 3, "2" passes and "3" is refused; with an empty list every index is.
  if (value >= count) Refuse(where, "is index " + s + " of a list of " + std::to_string(count));
  return s;
}

glm::vec3 ReadVec(const Json& j, const std::string& where) {
  // Braces evaluate left to right, so when several coordinates are wrong, x is reported first.
  return {Number(Member(j, "x", where), where, ".x"), Number(Member(j, "y", where), where, ".y"),
          Number(Member(j, "z", where), where, ".z")};
}

// Bounds the length before an entry is read, so callers may reserve and loop by the size of the
// list. Returns the same array.
const Json& Array(const Json& j, std::size_t max, const std::string& where) {
  if (!j.is_array()) Refuse(where, "is not an array");
  if (j.size() > max) Refuse(where, "has " + std::to_string(j.size()) + " entries, more than " + std::to_string(max));
  return j;
}

SerializableTransform ReadTransform(const Json& j, const std::string& where) {
  SerializableTransform t;
  t.transformPosition = ReadVec(Member(j, "transformPosition", where), where + ".transformPosition");
  t.transformRotation = ReadVec(Member(j, "transformRotation", where), where + ".transformRotation");
  t.transformScale = ReadVec(Member(j, "transformScale", where), where + ".transformScale");
  return t;
}

SerializableBoxCollider ReadBox(const Json& j, const std::string& where) {
  return {ReadVec(Member(j, "center", where), where + ".center"), ReadVec(Member(j, "size", where), where + ".size")};
}

SerializableTubeShape ReadTube(const Json& j, const std::string& where) {
  SerializableTubeShape s;
  const Json& points = Array(Member(j, "points", where), SavedHeroLimits::kMaxPoints, where + ".points");
  s.points.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Points are read with an empty place so that no path is built for good ones, of which a tube
    // may have 4096. On refusal r.why begins at the coordinate, as in ".x: is not a number", and
    // the catch puts the path in front, ending in ".points[3].x: is not a number".
    try {
      s.points.push_back(ReadVec(points[i], ""));
    } catch (const Refused& r) {
      throw Refused{where + ".points[" + std::to_string(i) + "]" + r.why};
    }
  }
  s.radius = Number(Member(j, "radius", where), where, ".radius");
  if (s.radius < 0.0f) Refuse(where + ".radius", "is negative");
  return s;
}

SerializableMeshRenderer ReadRenderer(const Json& j, std::size_t materials, const std::string& where) {
  return {Index(Member(j, "materialName", where), materials, where + ".materialName")};
}

// Fills the hero in a fixed order, so the first fault met is the one reported; members it does not
// ask for are ignored. materials and weapons are list lengths that bound the indices. A throw
// drops the half-filled hero, so it never reaches the caller.
SerializableCharacter ReadCharacter(const Json& j, std::size_t materials, std::size_t weapons) {
  SerializableCharacter c;
  const std::string root = "the record";
  c.serializableTransform = ReadTransform(Member(j, "serializableTransform", root), "serializableTransform");
  c.serializableBoxCollider = ReadBox(Member(j, "serializableBoxCollider", root), "serializableBoxCollider");
  c.characterMovementCollider = ReadBox(Member(j, "characterMovementCollider", root), "characterMovementCollider");
  const Json& parts = Array(Member(j, "serializableBodyParts", root), SavedHeroLimits::kMaxParts, "serializableBodyParts");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string at = "serializableBodyParts[" + std::to_string(i) + "]";
    SerializableBodyPart p;
    p.parentName = Text(Member(parts[i], "parentName", at), at + ".parentName");
    p.selfName = Text(Member(parts[i], "selfName", at), at + ".selfName");
    p.serializableTransform = ReadTransform(Member(parts[i], "serializableTransform", at), at + ".serializableTransform");
    p.serializableTubeShape = ReadTube(Member(parts[i], "serializableTubeShape", at), at + ".serializableTubeShape");
    p.serializableMeshRenderer =
        ReadRenderer(Member(parts[i], "serializableMeshRenderer", at), materials, at + ".serializableMeshRenderer");
    c.serializableBodyParts.push_back(std::move(p));
  }

  const std::string wAt = "serializableWeapon";
  const Json& w = Member(j, "serializableWeapon", root);
  // A reference into c, so the early return below hands back the default weapon with hasWeapon
  // false.
  SerializableWeapon& weapon = c.serializableWeapon;
  weapon.hasWeapon = Flag(Member(w, "hasWeapon", wAt), wAt + ".hasWeapon");
  if (!weapon.hasWeapon) return c;  // nothing else of an unarmed hero's weapon is read
  weapon.parentName = Text(Member(w, "parentName", wAt), wAt + ".parentName");
  weapon.selfName = Text(Member(w, "selfName", wAt), wAt + ".selfName");
  weapon.serializableTransform = ReadTransform(Member(w, "serializableTransform", wAt), wAt + ".serializableTransform");
  weapon.current3DWeaponIsParent = Flag(Member(w, "current3DWeaponIsParent", wAt), wAt + ".current3DWeaponIsParent");
  const Json& model = Member(w, "current3DWeapon", wAt);
  // An empty text means no model and has to bypass Index, which refuses it. A value that is not a
  // text does go to Index, so that it is refused with its path.
  weapon.current3DWeapon = model.is_string() && model.get<std::string>().empty()
                               ? std::string()
                               : Index(model, weapons, wAt + ".current3DWeapon");
  // The opposite mix is accepted: a model index may be present while the flag is false.
  if (weapon.current3DWeaponIsParent && weapon.current3DWeapon.empty())
    Refuse(wAt + ".current3DWeapon", "is empty although the weapon is a ready-made model");
  weapon.current3DWeaponTransform =
      ReadTransform(Member(w, "current3DWeaponTransform", wAt), wAt + ".current3DWeaponTransform");
  const Json& wparts = Array(Member(w, "weaponParts", wAt), SavedHeroLimits::kMaxParts, wAt + ".weaponParts");
  for (std::size_t i = 0; i < wparts.size(); ++i) {
    const std::string at = wAt + ".weaponParts[" + std::to_string(i) + "]";
    SerializableWeaponPart p;
    p.serializableTransform = ReadTransform(Member(wparts[i], "serializableTransform", at), at + ".serializableTransform");
    p.serializableTubeShape = ReadTube(Member(wparts[i], "serializableTubeShape", at), at + ".serializableTubeShape");
    p.serializableMeshRenderer =
        ReadRenderer(Member(wparts[i], "serializableMeshRenderer", at), materials, at + ".serializableMeshRenderer");
    weapon.weaponParts.push_back(std::move(p));
  }
  return c;
}

}  // namespace

// Members come out in the order they are listed here, since ordered_json keeps insertion order.
// Limits and indices are checked on reading only. Names must be valid UTF-8, or dump throws.
std::string WriteSerializableCharacter(const SerializableCharacter& c) {
  Json parts = Json::array();
  for (const SerializableBodyPart& p : c.serializableBodyParts) {
    parts.push_back(Json{{"parentName", p.parentName},
                         {"selfName", p.selfName},
                         {"serializableTransform", Transform(p.serializableTransform)},
                         {"serializableTubeShape", Tube(p.serializableTubeShape)},
                         {"serializableMeshRenderer", Renderer(p.serializableMeshRenderer)}});
  }
  const SerializableWeapon& w = c.serializableWeapon;
  Json weaponParts = Json::array();
  for (const SerializableWeaponPart& p : w.weaponParts) {
    weaponParts.push_back(Json{{"serializableTransform", Transform(p.serializableTransform)},
                               {"serializableTubeShape", Tube(p.serializableTubeShape)},
                               {"serializableMeshRenderer", Renderer(p.serializableMeshRenderer)}});
  }
  // Written in full even when hasWeapon is false; the reader then stops at that flag.
  Json weapon{{"hasWeapon", w.hasWeapon},
              {"parentName", w.parentName},
              {"selfName", w.selfName},
              {"serializableTransform", Transform(w.serializableTransform)},
              {"current3DWeaponIsParent", w.current3DWeaponIsParent},
              {"current3DWeapon", w.current3DWeapon},
              {"current3DWeaponTransform", Transform(w.current3DWeaponTransform)},
              {"weaponParts", weaponParts}};
  Json record{{"serializableTransform", Transform(c.serializableTransform)},
              {"serializableBoxCollider", Box(c.serializableBoxCollider)},
              {"characterMovementCollider", Box(c.characterMovementCollider)},
              {"serializableBodyParts", parts},
              {"serializableWeapon", weapon}};
  return record.dump();
}

std::optional<SerializableCharacter> ReadSerializableCharacter(const std::string& text, std::size_t materialCount,
                                                               std::size_t weaponCount, std::string& error) {
  error.clear();
  // A record nests four deep. Junk nested far deeper is refused before parsing: the parser of
  // ordered members copies what an object already holds as it grows, recursively, so deep junk
  // would exhaust the stack before any member is checked.
  if (const std::size_t depth = JsonNestingDepth(text); depth > SavedHeroLimits::kMaxNesting) {
    error = "the saved hero is refused: it nests " + std::to_string(depth) + " deep, more than " +
            std::to_string(SavedHeroLimits::kMaxNesting);
    return std::nullopt;
  }
  // The last argument turns off exceptions for bad syntax: the parser returns a discarded value
  // instead, tested next.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "the saved hero is not JSON";
    return std::nullopt;
  }
  try {
    return ReadCharacter(j, materialCount, weaponCount);
  } catch (const Refused& r) {
    error = "the saved hero is refused: " + r.why;
  } catch (const nlohmann::json::exception& e) {
    error = std::string("the saved hero is refused: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace ib
