// The saved-hero record (the "SavedMonster" preference): a record of a drawn hero with body
// parts and a drawn weapon, mutated and read by the record's reader with the lists the
// developer tool has. A refusal is the reader's one line saying why.

#include "FuzzInput.h"
#include "Mutator.h"
#include "persistence/SerializableCharacter.h"

namespace ib::fuzz {
namespace {

// The sample's names stay below these counts: materials "0", "1", "2" and "3", weapon "1".
// Lowering a count means changing the names in SampleRecord too.
constexpr std::size_t kMaterials = 4;
constexpr std::size_t kWeapons = 2;

// Points lie on a straight line from the origin: Tube(5, 0.05f, 0.1f) ends at about (0.4, 0.4,
// 0.08). With lean 0 the x stays 0.
SerializableTubeShape Tube(int points, float radius, float lean) {
  SerializableTubeShape t;
  for (int i = 0; i < points; ++i) t.points.push_back({lean * i, 0.1f * i, 0.02f * i});
  t.radius = radius;
  return t;
}

std::string SampleRecord() {
  SerializableCharacter c;
  c.serializableTransform = {{1.0f, 0.0f, -2.0f}, {0.0f, 90.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
  c.serializableBoxCollider = {{0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}};
  c.characterMovementCollider = {{0.0f, 0.5f, 0.0f}, {0.8f, 1.0f, 0.8f}};
  const char* parents[] = {"Head Attach", "Body", "Left Arm Attach"};
  for (int i = 0; i < 3; ++i) {
    SerializableBodyPart p;
    p.parentName = parents[i];
    p.selfName = "Body Part " + std::to_string(i);
    p.serializableTransform = {{0.0f, 1.0f + i, 0.0f}, {0.0f, 0.0f, 10.0f * i}, {1.0f, 1.0f, 1.0f}};
    // The three parts get 4, 7 and 10 points with leans 0, 0.05 and 0.1, so the lists in the
    // record differ in length and content.
    p.serializableTubeShape = Tube(4 + 3 * i, 0.1f, 0.05f * i);
    p.serializableMeshRenderer.materialName = std::to_string(i % kMaterials);
    c.serializableBodyParts.push_back(p);
  }
  SerializableWeapon& w = c.serializableWeapon;
  w.hasWeapon = true;
  w.parentName = "Right Hand";
  w.selfName = "Weapon";
  w.serializableTransform = {{0.5f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
  w.current3DWeapon = "1";
  w.current3DWeaponTransform = {{0.0f, 0.0f, 0.2f}, {0.0f, 45.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
  SerializableWeaponPart wp;
  wp.serializableTransform = w.serializableTransform;
  wp.serializableTubeShape = Tube(5, 0.05f, 0.1f);
  wp.serializableMeshRenderer.materialName = "3";
  w.weaponParts.push_back(wp);
  return WriteSerializableCharacter(c);
}

// Builds the record once and derives each case from it. Run and WriteCase both go through Make,
// which is what lets a reported case be written out again exactly as it was run.
class SavedHeroInput : public FuzzInput {
 public:
  SavedHeroInput() : sample_(SampleRecord()) {}
  std::string Name() const override { return "saved-hero"; }

  Mutation Make(std::uint64_t seed, std::uint64_t index) const {
    // The stream depends on the name, the seed and the index alone, not on the cases run before,
    // so a case can be made on its own and in any order.
    FuzzRandom rng = FuzzRandom::ForCase(Name(), seed, index);
    // Case 0 is the record unchanged, with no steps listed.
    if (index == 0) return {sample_, {}};
    return MutateText(sample_, rng);
  }

  Outcome Run(std::uint64_t seed, std::uint64_t index) override {
    const Mutation m = Make(seed, index);
    std::string error;
    if (ReadSerializableCharacter(m.text, kMaterials, kWeapons, error)) return {Verdict::Accepted, m.Describe()};
    // One line that says it is the saved hero and what is wrong with it.
    if (error.rfind("the saved hero ", 0) == 0 && error.size() > 24) return {Verdict::Refused, m.Describe()};
    // Reached when the reader refuses without a usable reason. The prefix is 15 characters long
    // and the text must exceed 24, so at least 10 characters have to follow "the saved hero "; a
    // bare prefix ends up here, with the message quoted in the note.
    return {Verdict::Unclear, m.Describe() + ": refused with \"" + Shown(error) + "\""};
  }

  std::string WriteCase(std::uint64_t seed, std::uint64_t index, const std::string& dir) override {
    // The name is the same for every case, so cases that should be kept side by side need
    // different folders.
    const std::string path = dir + "/saved-hero-case.json";
    const Mutation m = Make(seed, index);
    WriteWholeFile(path, m.text);
    return path + " (" + m.Describe() + "): the text of the \"SavedMonster\" preference, read with " +
           std::to_string(kMaterials) + " materials and " + std::to_string(kWeapons) + " weapons";
  }

 private:
  std::string sample_;
};

}  // namespace

std::unique_ptr<FuzzInput> MakeSavedHeroInput() { return std::make_unique<SavedHeroInput>(); }

}  // namespace ib::fuzz
