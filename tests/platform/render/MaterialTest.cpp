// Materials and their colour properties; renderers' own copies against shared materials.

#include <fstream>

#include <gtest/gtest.h>

#include "MeshChecks.h"
#include "TestEngine.h"
#include "platform/core/Clone.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace ib::test {
namespace {

// Checks which colour a material reports, when it counts as see-through, and who sees a change to
// it. The first two tests use bare materials; the rest put them on renderers, where material()
// gives a renderer a copy of its own and sharedMaterial() returns the one in use, shared or not.
// Changing a colour through either and reading it back from the other holders shows which of them
// share an object. The last tests look materials up by name in the library and load new ones from
// a file.
TEST(Material, ColourPropertiesByName) {
  Material m("Brush");
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_FALSE(m.HasProperty("_MainColor"));
  EXPECT_EQ(m.GetColor("_MainColor"), glm::vec4(1.0f)) << "a missing property reads white";
  m.SetColor("_MainColor", {0, 1, 0, 1});
  EXPECT_TRUE(m.HasProperty("_MainColor"));
  EXPECT_EQ(m.GetColor("_MainColor"), glm::vec4(0, 1, 0, 1));
  m.SetColor("_Color", {1, 0, 0, 0.35f});
  EXPECT_EQ(m.color(), glm::vec4(1, 0, 0, 0.35f)) << "_Color is the main colour when present";
  Material toon("Toon");
  // Replacing the whole list drops the _Color a new material starts with, which leaves _MainColor
  // as the main colour.
  toon.colors = {{"_MainColor", {0, 0, 1, 1}}};
  EXPECT_EQ(toon.color(), glm::vec4(0, 0, 1, 1));
  // Without a name, the colour is written to the property that color() reads, so no second colour
  // property appears.
  toon.SetColor(glm::vec4(1, 1, 0, 1));
  EXPECT_FALSE(toon.HasProperty("_Color")) << "the main colour goes to the property it has";
  EXPECT_EQ(toon.GetColor("_MainColor"), glm::vec4(1, 1, 0, 1));
}

TEST(Material, SeeThroughWhenItsAlphaOrModeSaysSo) {
  struct Case {
    ShaderKind shader;
    BlendMode blend;
    float alpha;
    bool transparent;
  };
  // An explicit mode beats alpha: OPAQUE stays solid at 0.35 and TRANSPARENT is see-through at 1.
  // Under AUTO a lit material goes by its alpha, while particles and text are see-through even at
  // 1.
  const Case cases[] = {{ShaderKind::LIT, BlendMode::AUTO, 1.0f, false},
                        {ShaderKind::LIT, BlendMode::AUTO, 0.35f, true},
                        {ShaderKind::LIT, BlendMode::OPAQUE, 0.35f, false},
                        {ShaderKind::UNLIT, BlendMode::TRANSPARENT, 1.0f, true},
                        {ShaderKind::PARTICLE, BlendMode::AUTO, 1.0f, true},
                        {ShaderKind::TEXT, BlendMode::AUTO, 1.0f, true}};
  for (auto& c : cases) {
    Material m("M", c.shader, {1, 1, 1, c.alpha});
    m.blend = c.blend;
    EXPECT_EQ(m.isTransparent(), c.transparent) << EnumName(c.shader) << " " << EnumName(c.blend) << " " << c.alpha;
  }
}

class RendererMaterials : public EngineTest {
 protected:
  // The pointer is taken by value and moved on, so a caller that passes its own keeps a share and
  // can watch the material afterwards.
  MeshRenderer* Make(const char* name, std::shared_ptr<Material> shared) {
    Node* n = engine->CreateNode(name);
    n->AddComponent<MeshFilter>()->meshName = "Sphere";
    auto* r = n->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(shared));
    return r;
  }
};

TEST_F(RendererMaterials, OwnCopyChangesOneRendererSharedChangesAll) {
  auto brush = std::make_shared<Material>("Brush", ShaderKind::LIT, glm::vec4(0, 0, 0, 1));
  MeshRenderer* a = Make("A", brush);
  MeshRenderer* b = Make("B", brush);
  // The first call to material() takes a out of the sharing, so red reaches neither b nor brush.
  a->material()->SetColor({1, 0, 0, 1});
  EXPECT_EQ(a->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(b->sharedMaterial()->color(), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(brush->color(), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(a->material(), a->material()) << "the copy is made once";
  // This writes to brush itself, so b and brush turn blue while a keeps the red of its copy.
  b->sharedMaterial()->SetColor({0, 0, 1, 1});
  EXPECT_EQ(brush->color(), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(a->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
}

TEST_F(RendererMaterials, ACloneSharesUntilItTakesACopy) {
  MeshRenderer* a = Make("A", std::make_shared<Material>("Brush"));
  // The copy is taken before cloning, so the clone starts out sharing a's green copy and not the
  // material passed in.
  a->material()->SetColor({0, 1, 0, 1});
  Node* copy = engine->AddToScene(CloneTree(*a->node()));
  auto* c = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(c->sharedMaterial(), a->sharedMaterial());
  // The clone now gets its own copy in turn; without that, yellow would show on a as well.
  c->material()->SetColor({1, 1, 0, 1});
  EXPECT_EQ(a->sharedMaterial()->color(), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(c->sharedMaterial()->color(), glm::vec4(1, 1, 0, 1));
}

TEST_F(RendererMaterials, NamedMaterialsAndAColourOfItsOwn) {
  Node* n = engine->CreateNode("Crate");
  auto* r = n->AddComponent<MeshRenderer>();
  r->materialName = "Fighter";
  // Comparing addresses shows that a name alone gives the library's own object, not a copy.
  EXPECT_EQ(r->sharedMaterial(), MaterialLibrary::Get("Fighter").get());
  EXPECT_GT(r->sharedMaterial()->outlineWidth, 0.0f);
  Node* m = engine->CreateNode("Tinted");
  auto* t = m->AddComponent<MeshRenderer>();
  t->materialName = "Lit";
  // A colour on the renderer needs a material apart from the library's, or everything else using
  // Lit would be tinted too.
  t->color = {0.2f, 0.4f, 0.6f, 1.0f};
  EXPECT_EQ(t->sharedMaterial()->color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(MaterialLibrary::Get("Lit")->color(), glm::vec4(1.0f)) << "the library's material is untouched";
  Node* u = engine->CreateNode("Unknown");
  auto* x = u->AddComponent<MeshRenderer>();
  x->materialName = "NoSuchMaterial";
  // An unknown name falls back to a usable material and leaves a line in the log, so the caller
  // never gets null here.
  EXPECT_EQ(x->sharedMaterial(), MaterialLibrary::Get("Default").get());
  EXPECT_TRUE(log.Has("Unknown material NoSuchMaterial: using Default"));
}

TEST_F(RendererMaterials, LibraryReadsMaterialsFromAFile) {
  TempDir dir;
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before it is loaded.
  std::ofstream(dir.File("materials.json")) << R"({ "materials": [
    { "name": "TestLava", "shader": "UNLIT", "blend": "ADDITIVE",
      "colors": [ { "name": "_Color", "value": [1, 0.4, 0, 1] }, { "name": "_MainColor", "value": [1, 1, 0, 1] } ] },
    { "name": "TestBad", "shader": "SHINY" } ] })";
  // One entry with an unknown shader doesn't fail the load; the other entry still arrives and the
  // bad name costs one logged error.
  EXPECT_TRUE(MaterialLibrary::LoadFile(dir.File("materials.json")));
  ASSERT_TRUE(MaterialLibrary::Has("TestLava"));
  auto lava = MaterialLibrary::Get("TestLava");
  EXPECT_EQ(lava->shader, ShaderKind::UNLIT);
  EXPECT_EQ(lava->blend, BlendMode::ADDITIVE);
  EXPECT_EQ(lava->GetColor("_MainColor"), glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(CapturedCount(LogLevel::Error), 1) << "the unknown shader name is reported";
  std::ofstream(dir.File("broken.json")) << "{ not json";
  // Text that isn't JSON and a file that doesn't exist both end in false, unlike a single bad
  // entry.
  EXPECT_FALSE(MaterialLibrary::LoadFile(dir.File("broken.json")));
  EXPECT_FALSE(MaterialLibrary::LoadFile(dir.File("missing.json")));
}

}  // namespace
}  // namespace ib::test
