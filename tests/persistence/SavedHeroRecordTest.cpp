// The saved-hero record as text: its exact members and their order, and a reader that refuses
// everything that is not a record without crashing, whatever it is given.

#include <chrono>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persistence/SerializableCharacter.h"

namespace ib::test {
namespace {

using Json = nlohmann::ordered_json;

// A small armed hero: one body part, a drawn weapon holding a ready-made model.
SerializableCharacter SmallHero() {
  // Every test below starts from this hero. Material "2" and weapon model "1" are the highest
  // indices the reader accepts when called with 3 and 2, as the tests do. The body parts, their
  // points and the weapon parts must each keep at least one element: the spoiling cases index
  // element 0, and the generated long arrays are inserted in front of an existing first element.
  SerializableCharacter c;
  c.serializableTransform = {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}};
  c.serializableBoxCollider = {{0, 0.5f, 0}, {1, 2, 1}};
  c.characterMovementCollider = {{0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}};
  SerializableBodyPart part;
  part.parentName = "AttachPoint3";
  part.selfName = "Body Part 0";
  part.serializableTransform = {{0.5f, 0, 0}, {0, 0, 0}, {0.25f, 0.25f, 0.25f}};
  part.serializableTubeShape = {{{0, 0, 0}, {0, -1, 0}}, 0.5f};
  part.serializableMeshRenderer.materialName = "2";
  c.serializableBodyParts.push_back(part);
  SerializableWeapon& w = c.serializableWeapon;
  w.hasWeapon = true;
  w.parentName = "RightArmTip";
  w.selfName = "Weapon";
  w.current3DWeapon = "1";
  SerializableWeaponPart wp;
  wp.serializableTubeShape = {{{0, 0, 0}}, 0.2f};
  wp.serializableMeshRenderer.materialName = "0";
  w.weaponParts.push_back(wp);
  return c;
}

// Prints each number through the JSON library, so whole numbers get the same form as in the
// record: Vec(0, 0.5f, 0) gives {"x":0.0,"y":0.5,"z":0.0}.
std::string Vec(float x, float y, float z) {
  return R"({"x":)" + Json(x).dump() + R"(,"y":)" + Json(y).dump() + R"(,"z":)" + Json(z).dump() + "}";
}

TEST(SavedHeroRecord, WritesTheMembersByNameInTheirOrder) {
  const std::string unit = Vec(1, 1, 1), zero = Vec(0, 0, 0);
  // The comparison is on raw text, so member order, spacing and number form all count. The weapon
  // part's radius of 0.2f must come out as 0.2, although that float widened to a double would
  // print as 0.20000000298023224.
  const std::string golden =
      R"({"serializableTransform":{"transformPosition":)" + Vec(1, 2, 3) + R"(,"transformRotation":)" + Vec(0, 90, 0) +
      R"(,"transformScale":)" + unit + R"(},"serializableBoxCollider":{"center":)" + Vec(0, 0.5f, 0) + R"(,"size":)" +
      Vec(1, 2, 1) + R"(},"characterMovementCollider":{"center":)" + Vec(0, 0.25f, 0) + R"(,"size":)" +
      Vec(0.5f, 0.5f, 0.5f) +
      R"(},"serializableBodyParts":[{"parentName":"AttachPoint3","selfName":"Body Part 0","serializableTransform":{"transformPosition":)" +
      Vec(0.5f, 0, 0) + R"(,"transformRotation":)" + zero + R"(,"transformScale":)" + Vec(0.25f, 0.25f, 0.25f) +
      R"(},"serializableTubeShape":{"points":[)" + zero + "," + Vec(0, -1, 0) +
      R"(],"radius":0.5},"serializableMeshRenderer":{"materialName":"2"}}],"serializableWeapon":{"hasWeapon":true,"parentName":"RightArmTip","selfName":"Weapon","serializableTransform":{"transformPosition":)" +
      zero + R"(,"transformRotation":)" + zero + R"(,"transformScale":)" + unit +
      R"(},"current3DWeaponIsParent":false,"current3DWeapon":"1","current3DWeaponTransform":{"transformPosition":)" + zero +
      R"(,"transformRotation":)" + zero + R"(,"transformScale":)" + unit +
      R"(},"weaponParts":[{"serializableTransform":{"transformPosition":)" + zero + R"(,"transformRotation":)" + zero +
      R"(,"transformScale":)" + unit + R"(},"serializableTubeShape":{"points":[)" + zero +
      R"(],"radius":0.2},"serializableMeshRenderer":{"materialName":"0"}}]}})";
  EXPECT_EQ(WriteSerializableCharacter(SmallHero()), golden);
}

TEST(SavedHeroRecord, ReadsBackWhatItWrote) {
  std::string error;
  // The 3 and the 2 bound the material and weapon model indices: "0" to "2" and "0" to "1" are
  // accepted.
  auto back = ReadSerializableCharacter(WriteSerializableCharacter(SmallHero()), 3, 2, error);
  ASSERT_TRUE(back) << error;
  // Comparing the two texts covers every written member at once. The point checked after it shows
  // that a value also landed in its place in the structure.
  EXPECT_EQ(WriteSerializableCharacter(*back), WriteSerializableCharacter(SmallHero()));
  EXPECT_EQ(back->serializableBodyParts.at(0).serializableTubeShape.points.at(1), glm::vec3(0, -1, 0));
}

TEST(SavedHeroRecord, AnUnarmedHeroNeedsNoWeaponMembers) {
  std::string error;
  Json j = Json::parse(WriteSerializableCharacter(SmallHero()));
  // The nested braces build an object with the single pair hasWeapon: false, which replaces the
  // whole weapon. Names, transforms, model and parts are gone, and the reader must not ask for
  // them while the switch is off.
  j["serializableWeapon"] = Json{{"hasWeapon", false}};
  auto back = ReadSerializableCharacter(j.dump(), 3, 2, error);
  ASSERT_TRUE(back) << error;
  EXPECT_FALSE(back->serializableWeapon.hasWeapon);
  EXPECT_TRUE(back->serializableWeapon.weaponParts.empty());
}

// Each case spoils one thing of the small hero; the reason names where it is.
TEST(SavedHeroRecord, RefusesWhatIsNotARecordAndSaysWhere) {
  // The where text is only a piece of the expected message, so the wording around it may change as
  // long as the place is still named.
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* where;
  };
  const std::vector<Case> cases = {
      {"a number as a name", [](Json& j) { j["serializableBodyParts"][0]["selfName"] = 3; }, "serializableBodyParts[0].selfName"},
      {"a text as a coordinate", [](Json& j) { j["serializableTransform"]["transformPosition"]["y"] = "2"; }, "transformPosition.y"},
      {"a missing member", [](Json& j) { j.erase("characterMovementCollider"); }, "characterMovementCollider"},
      {"a material past the list", [](Json& j) { j["serializableBodyParts"][0]["serializableMeshRenderer"]["materialName"] = "3"; }, "materialName"},
      {"a material that is no index", [](Json& j) { j["serializableBodyParts"][0]["serializableMeshRenderer"]["materialName"] = "Ink_Red"; }, "materialName"},
      {"a negative index", [](Json& j) { j["serializableBodyParts"][0]["serializableMeshRenderer"]["materialName"] = "-1"; }, "materialName"},
      {"a weapon model past the list", [](Json& j) { j["serializableWeapon"]["current3DWeapon"] = "2"; }, "current3DWeapon"},
      {"a model root with no model", [](Json& j) { j["serializableWeapon"]["current3DWeaponIsParent"] = true; j["serializableWeapon"]["current3DWeapon"] = ""; }, "current3DWeapon"},
      {"a text as the weapon switch", [](Json& j) { j["serializableWeapon"]["hasWeapon"] = "true"; }, "hasWeapon"},
      {"a coordinate beyond any scene", [](Json& j) { j["serializableTransform"]["transformScale"]["x"] = 1e30; }, "transformScale.x"},
      {"a negative radius", [](Json& j) { j["serializableBodyParts"][0]["serializableTubeShape"]["radius"] = -1; }, "radius"},
      {"parts as an object", [](Json& j) { j["serializableBodyParts"] = Json::object(); }, "serializableBodyParts"},
      {"a million parts", [](Json& j) { j["serializableBodyParts"] = Json::array(); for (int i = 0; i < 1000000; ++i) j["serializableBodyParts"].push_back(0); }, "more than 256"},
      {"too many points", [](Json& j) { auto& pts = j["serializableBodyParts"][0]["serializableTubeShape"]["points"]; for (int i = 0; i < 5000; ++i) pts.push_back(pts[0]); }, "points"},
      {"an array as the record", [](Json& j) { j = Json::array({1, 2}); }, "not an object"},
  };
  for (const Case& c : cases) {
    // A fresh parse for each case keeps the damage of one case out of the next.
    Json j = Json::parse(WriteSerializableCharacter(SmallHero()));
    c.spoil(j);
    std::string error;
    EXPECT_FALSE(ReadSerializableCharacter(j.dump(), 3, 2, error)) << c.what;
    EXPECT_NE(error.find(c.where), std::string::npos) << c.what << ": " << error;
    // The message has to stay on one line, even when the refused value is large.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
  std::string error;
  // Text that breaks off in the middle fails in the parser, before any member is looked at, so the
  // message names no place and can be compared whole.
  EXPECT_FALSE(ReadSerializableCharacter("{\"serializableTransform\": ", 3, 2, error));
  EXPECT_EQ(error, "the saved hero is not JSON");
}

// Lists or objects opened `depth` times around the value, as raw text.
std::string Nested(std::size_t depth, const std::string& value, const std::string& key = "") {
  // The closing text is built alongside the opening one so that the result stays balanced.
  // Nested(2, "1") gives [[1]], while Nested(2, "0", "z") gives {"z": [{"z": [0]}]}: with a key
  // each step adds two levels, an object and a list.
  std::string open, close;
  for (std::size_t i = 0; i < depth; ++i) {
    open += key.empty() ? "[" : "{\"" + key + "\": [";
    close += key.empty() ? "]" : "]}";
  }
  return open + value + close;
}

// Records nested tens of thousands deep ran the reader out of stack while it parsed: growing
// an object copies the members it already holds, and each copy walks all the way down.
TEST(SavedHeroRecord, RefusesJunkNestedThousandsDeepBeforeReadingIt) {
  // The good record serves twice: buried inside 100000 lists it must be refused, and on its own it
  // must still pass. The cases place the nesting below a known member, ahead of other members and
  // around the whole record, so a depth check tied to one of these places would not be enough.
  const std::string record = WriteSerializableCharacter(SmallHero());
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a coordinate nested under its own name",
       "{\"serializableTransform\": {\"transformPosition\": {\"x\": 1, \"y\": " + Nested(34213, "0", "z") +
           ", \"z\": 0}}}"},
      {"a list of lists ahead of the members", "{\"serializableBodyParts\": " + Nested(60000, "1") + ", \"x\": 1}"},
      {"a record inside a list", Nested(100000, record)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadSerializableCharacter(c.text, 3, 2, error)) << c.what;
    // Matching the start of the message proves that the depth was the reason, not a wrong type
    // found after parsing.
    EXPECT_NE(error.find("the saved hero is refused: it nests"), std::string::npos) << c.what << ": " << error;
    // The inputs run to tens of thousands of characters and more, so this bound fails if the
    // message quotes the text it refuses.
    EXPECT_LT(error.size(), 200u) << c.what;
  }
  // A record as deep as the writer makes it is still read.
  std::string error;
  EXPECT_TRUE(ReadSerializableCharacter(record, 3, 2, error)) << error;
}

// Random JSON of bounded size: any type anywhere, sometimes deep, sometimes a long array.
Json RandomJson(std::mt19937& rng, int depth) {
  // Kinds 0 to 4 are plain values and 5 to 7 are containers. Past depth 6 only plain values can be
  // drawn, which ends the recursion: a container at depth 6 has children at depth 7, and those
  // have none.
  std::uniform_int_distribution<int> kind(0, depth > 6 ? 4 : 7);
  switch (kind(rng)) {
    case 0: return nullptr;
    case 1: return std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    case 2: return std::uniform_int_distribution<long long>(-1000000000000LL, 1000000000000LL)(rng);
    case 3: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    // Numbers as text, from "-5" to "20", resemble the material and model indices, so some fall
    // inside the accepted range and others on either side of it.
    case 4: return std::to_string(std::uniform_int_distribution<int>(-5, 20)(rng));
    case 5: {
      Json a = Json::array();
      const int n = std::uniform_int_distribution<int>(0, 5)(rng);
      for (int i = 0; i < n; ++i) a.push_back(RandomJson(rng, depth + 1));
      return a;
    }
    // Kinds 6 and 7 both land here, so objects are drawn twice as often as arrays. Using the
    // record's own member names gets random values past the lookup of a member and into the checks
    // of its content.
    default: {
      static const char* names[] = {"x", "y", "z", "points", "radius", "hasWeapon", "materialName", "parentName",
                                    "serializableTransform", "serializableBodyParts", "serializableWeapon"};
      Json o = Json::object();
      const int n = std::uniform_int_distribution<int>(0, 5)(rng);
      // A name drawn twice overwrites its earlier value, so the object may end up with fewer than
      // n members.
      for (int i = 0; i < n; ++i) o[names[std::uniform_int_distribution<int>(0, 10)(rng)]] = RandomJson(rng, depth + 1);
      return o;
    }
  }
}

// Replaces one value somewhere in the record by a random one.
void Mutate(Json& j, std::mt19937& rng) {
  // Walks down from the root, picking a random child at each step, and stops at a plain value, at
  // an empty container, after eight steps or by a one in four chance. The chance comes after the
  // descent, so a record with members never has its root replaced. The pointer stays valid because
  // nothing is changed until the final assignment.
  Json* at = &j;
  for (int step = 0; step < 8 && (at->is_object() || at->is_array()) && !at->empty(); ++step) {
    auto it = at->begin();
    std::advance(it, std::uniform_int_distribution<std::size_t>(0, at->size() - 1)(rng));
    at = &*it;
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) break;
  }
  *at = RandomJson(rng, 4);
}

TEST(SavedHeroRecord, SurvivesTenThousandGeneratedRecords) {
  // A fixed seed repeats the same records on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(20261224);
  const std::string good = WriteSerializableCharacter(SmallHero());
  const Json goodJson = Json::parse(good);
  int accepted = 0;
  const int kRecords = 10200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRecords; ++i) {
    std::string text;
    // One record in sixty carries a huge array: big enough to be refused or to test the limits.
    switch (i % 60 == 59 ? 5 : i % 5) {
      case 0: case 1: {  // the good record with a few values replaced
        // Works on a copy, so the replacements do not pile up from record to record. A later one
        // may hit a value that an earlier one put in.
        Json j = goodJson;
        const int n = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int k = 0; k < n; ++k) Mutate(j, rng);
        text = j.dump();
        break;
      }
      case 2: case 3:  // any JSON at all
        text = RandomJson(rng, 0).dump();
        break;
      // A cut at position 0 leaves an empty text. A replaced byte can be a control character or
      // break the UTF-8, which the reader must answer with an error rather than an exception.
      case 4: {  // the good text, cut or with a byte flipped
        text = good;
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
        if (rng() % 2) text.resize(at);
        else text[at] = static_cast<char>(rng() % 256);
        break;
      }
      // Reached when i % 60 is 59, which is 170 of the 10200 records. They come out of the share
      // of case 4, since 59 % 5 is 4.
      default: {  // a huge array where a small one belongs
        const std::string point = R"({"x":0,"y":0,"z":0})";
        std::string many = point;
        const int n = std::uniform_int_distribution<int>(200, 6000)(rng);
        for (int k = 1; k < n; ++k) many += "," + point;
        const std::string where = rng() % 2 ? R"("points":[)" : R"("weaponParts":[)";
        text = good;
        // The new elements go right after the opening bracket, and the trailing comma joins them
        // to the element already there. The elements are points even when they land in
        // weaponParts, where they are not valid parts.
        text.insert(text.find(where) + where.size(), many + ",");
        break;
      }
    }
    std::string error;
    auto record = ReadSerializableCharacter(text, 3, 2, error);
    if (record) {
      ++accepted;
      // Whatever is accepted is a record the writer reproduces and that stays within bounds.
      EXPECT_LE(record->serializableBodyParts.size(), SavedHeroLimits::kMaxParts);
      std::string again;
      // Reading the written text again shows that the writer makes nothing the reader would
      // refuse.
      EXPECT_TRUE(ReadSerializableCharacter(WriteSerializableCharacter(*record), 3, 2, again)) << again;
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  // The time is printed for information only; no check depends on it.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "[ fuzz     ] " << kRecords << " records, " << accepted << " accepted, " << seconds << " s\n";
  EXPECT_GT(accepted, 0);  // the mutations do not all spoil the record: the good paths are fuzzed too
}

}  // namespace
}  // namespace ib::test
