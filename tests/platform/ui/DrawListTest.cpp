// What the canvases hand the renderer: drawing order, what inactive nodes and faded groups
// leave out, colours after groups and button tints, clipping, effects and scaled texts.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiTree.h"

namespace ib {
namespace {

using test::UiTest;

// Builds small widget trees, lets UiTree::Draw turn them into a flat list and checks its items,
// which are quads for images and effects and separate entries for texts. The tests on order and
// visibility mark their images with different red values through Box and read the sequence back
// with Reds. The others look into single items by index, so they depend on the drawing order as
// well as on the values, and check the item count before they index.
class DrawListTest : public UiTest {
 protected:
  // Every quad's red channel, in drawing order: each test image gets its own red value.
  std::vector<float> Reds() {
    UiDrawList list;
    UiTree::Draw(list);
    std::vector<float> out;
    for (auto& it : list.items) {
      if (!it.isText) out.push_back(it.quad.color.r);
    }
    return out;
  }
  Image* Box(Node* parent, const char* name, float red, glm::vec2 pos = {0, 0}) {
    return AddImage(CreateWidget(parent, name, {0.5f, 0.5f}, pos, {100, 100}), {red, 0.5f, 0.5f, 1});
  }
};

TEST_F(DrawListTest, ParentsBeforeChildrenSiblingsInOrderCanvasesBySortOrder) {
  // Made before the bottom canvas, so its place at the end can come only from its sort order of 5
  // against 0.
  Canvas* top = CreateCanvas(*engine, "Top", 5);
  Canvas* bottom = CreateCanvas(*engine, "Bottom", 0);
  Box(top->node(), "T", 0.9f);
  Image* a = Box(bottom->node(), "A", 0.1f);
  Box(a->node(), "A1", 0.2f);
  Box(a->node(), "A2", 0.3f);
  Box(bottom->node(), "B", 0.4f);
  std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.4f, 0.9f};
  EXPECT_EQ(Reds(), expected);
  // Reordering siblings reorders the drawing.
  a->node()->SetAsLastSibling();
  // A takes its children along: the whole group 0.1, 0.2, 0.3 now follows B.
  expected = {0.4f, 0.1f, 0.2f, 0.3f, 0.9f};
  EXPECT_EQ(Reds(), expected);
}

TEST_F(DrawListTest, InactiveNodesFadedGroupsAndDisabledCanvasesDrawNothing) {
  Canvas* c = CreateCanvas(*engine, "C");
  Image* a = Box(c->node(), "A", 0.1f);
  Box(a->node(), "A1", 0.2f);
  Image* b = Box(c->node(), "B", 0.3f);
  Box(b->node(), "B1", 0.4f);
  // Switching off the node hides A1 with it, while the group at alpha 0 hides B and B1, so nothing
  // is left.
  a->node()->SetActive(false);
  auto* group = b->node()->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  EXPECT_TRUE(Reds().empty());
  group->alpha = 0.5f;
  a->node()->SetActive(true);
  a->SetEnabled(false);  // a switched-off image: its children still draw
  std::vector<float> expected{0.2f, 0.3f, 0.4f};
  EXPECT_EQ(Reds(), expected);
  c->SetEnabled(false);
  EXPECT_TRUE(Reds().empty());
}

TEST_F(DrawListTest, ComponentsChangedAfterADrawAreSeenAtTheNext) {
  Canvas* c = CreateCanvas(*engine, "C");
  Image* a = Box(c->node(), "A", 0.1f);
  Node* n = a->node();
  // Draws once first, so that anything remembered from this pass would show up as stale in the
  // second one.
  EXPECT_EQ(Reds(), std::vector<float>{0.1f});
  // This destroys the image but not its node, which is why n was fetched beforehand.
  engine->DestroyImmediate(a);
  n->AddComponent<CanvasGroup>()->alpha = 0.5f;
  AddImage(n->GetComponent<RectTransform>(), {0.7f, 0, 0, 1});
  UiDrawList list;
  UiTree::Draw(list);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_FLOAT_EQ(list.items[0].quad.color.r, 0.7f);
  EXPECT_FLOAT_EQ(list.items[0].quad.color.a, 0.5f);
}

TEST_F(DrawListTest, GroupAlphaMultipliesDownTheTreeUnlessIgnored) {
  Canvas* c = CreateCanvas(*engine, "C");
  Image* outer = Box(c->node(), "Outer", 0.1f);
  outer->color.a = 0.8f;
  outer->node()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* inner = Box(outer->node(), "Inner", 0.2f);
  inner->node()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* free = Box(outer->node(), "Free", 0.3f);
  auto* g = free->node()->AddComponent<CanvasGroup>();
  g->alpha = 0.9f;
  g->ignoreParentGroups = true;
  UiDrawList list;
  UiTree::Draw(list);
  ASSERT_EQ(list.items.size(), 3u);
  // The image's own 0.8 times its group's 0.5 is 0.4.
  EXPECT_FLOAT_EQ(list.items[0].quad.color.a, 0.4f);
  // Only group alphas pass down, 0.5 * 0.5 = 0.25; the outer image's own 0.8 is no part of it.
  EXPECT_FLOAT_EQ(list.items[1].quad.color.a, 0.25f);
  // Ignoring the parent groups leaves its own 0.9 alone.
  EXPECT_FLOAT_EQ(list.items[2].quad.color.a, 0.9f);
}

TEST_F(DrawListTest, MasksClipChildrenAndEffectsDrawBehindTheirGraphic) {
  SetScreen(720, 1280);
  Canvas* c = CreateCanvas(*engine, "C");
  RectTransform* view = CreateWidget(c->node(), "View", {0, 0}, {150, 300}, {300, 600}, {0, 0});
  view->node()->AddComponent<RectMask2D>();
  // The item is 900 high in a view of 600, so it reaches past the mask. Its quad keeps its full
  // size and carries the clip rectangle with it.
  Image* item = AddImage(CreateWidget(view->node(), "Item", {0, 0}, {0, 0}, {300, 900}, {0, 0}), {1, 1, 1, 1},
                         SpriteShape::RoundedRect, 30);
  auto* shadow = item->node()->AddComponent<Shadow>();
  shadow->effectDistance = {0, 6};
  item->node()->AddComponent<Outline>()->effectDistance = {3, 3};
  Text* label = AddText(CreateStretched(item->node(), "Label"), "Hello", 60);
  label->node()->AddComponent<Outline>()->effectDistance = {3, 0};

  UiDrawList list;
  UiTree::Draw(list);
  ASSERT_EQ(list.items.size(), 4u);  // shadow, outline, image, text
  // The screen is 720 wide against a reference width of 1080, so every length in the list is two
  // thirds of the one set above.
  const float k = 2.0f / 3.0f;
  // The view runs from (150, 300) to (450, 900) in reference units, stored as left, top, right and
  // bottom.
  glm::vec4 clip{150 * k, 300 * k, 450 * k, 900 * k};
  for (auto& it : list.items) {
    glm::vec4 got = it.isText ? it.text.clip : it.quad.clip;
    EXPECT_NEAR(got.x, clip.x, 0.01f);
    EXPECT_NEAR(got.w, clip.w, 0.01f);
  }
  const UiQuad& s = list.items[0].quad;
  const UiQuad& o = list.items[1].quad;
  const UiQuad& m = list.items[2].quad;
  EXPECT_NEAR(s.min.y - m.min.y, 6 * k, 0.01f);  // the shadow is offset down
  EXPECT_NEAR(m.min.x - o.min.x, 3 * k, 0.01f);  // the outline grows out
  // The outline's corners grow with its distance, (30 + 3) * 2/3 = 22, so the rim keeps an even
  // width round the bend.
  EXPECT_NEAR(o.cornerRadius, (30 + 3) * k, 0.01f);
  EXPECT_NEAR(m.cornerRadius, 30 * k, 0.01f);
  EXPECT_FLOAT_EQ(s.color.a, 0.35f);
  const UiText& t = list.items[3].text;
  EXPECT_EQ(t.text, "Hello");
  EXPECT_NEAR(t.size, 60 * k, 0.01f);
  // A text's outline travels as a width on the text item itself, not as a separate item behind it,
  // which is why the list has four items and not five.
  EXPECT_NEAR(t.outline, 3 * k, 0.01f);
  EXPECT_NEAR(t.max.y - t.min.y, 900 * k, 0.01f);
}

TEST_F(DrawListTest, ImagesPassFillAndAspectAndButtonsTintTheirGraphic) {
  Canvas* c = CreateCanvas(*engine, "C");
  Image* bar = Box(c->node(), "Bar", 0.1f);
  bar->fillMethod = FillMethod::Horizontal;
  bar->SetFillAmount(1.7f);
  // The amount is limited to the range up to 1, so 1.7 is stored as 1.
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
  bar->SetFillAmount(0.3f);
  Image* icon = AddImage(CreateWidget(c->node(), "Icon", {0, 0}, {0, 0}, {400, 100}, {0, 0}), glm::vec4(1),
                         SpriteShape::IconCoin);
  icon->preserveAspect = true;
  Button* button =
      CreateButton(c->node(), "Ok", "OK", {0.5f, 0.5f}, {0, 400}, {300, 120}, {0.2f, 0.6f, 1.0f, 1});
  button->interactable = false;
  // The tint fades in over several frames; drawing at once would catch a colour on the way.
  RunFrames(10);  // past the tint's 0.1 s fade

  UiDrawList list;
  UiTree::Draw(list);
  // The items are the bar, the icon, the button's shadow and the button's image, in that order.
  ASSERT_GE(list.items.size(), 4u);
  EXPECT_EQ(list.items[0].quad.fill, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(list.items[0].quad.fillAmount, 0.3f);
  const UiQuad& iq = list.items[1].quad;
  EXPECT_FLOAT_EQ(iq.max.x - iq.min.x, 100.0f);  // a square icon centred in the wide box
  // The icon shrinks to the box's height of 100, and the 300 left over is split evenly, 150 on
  // each side.
  EXPECT_FLOAT_EQ(iq.min.x, 150.0f);
  // The disabled button's image (after its shadow) carries the disabled tint.
  const UiQuad& bq = list.items[3].quad;
  // The tint multiplies the button's own colour: blue 1.0 * 0.6, and alpha 1 * 0.6 in the next
  // line.
  EXPECT_FLOAT_EQ(bq.color.b, 1.0f * 0.6f);
  EXPECT_FLOAT_EQ(bq.color.a, 0.6f);
}

}  // namespace
}  // namespace ib
