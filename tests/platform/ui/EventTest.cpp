// Touches reaching widgets: which widget a point hits, the order of pointer events for taps,
// slides and drags, the "over a widget" test, selection, and buttons that may not be used.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace ib {
namespace {

using test::UiTest;

// Feeds touches to a fixed screen of overlapping widgets and checks which widget they reach and
// what it is told. Recorder components append "Node.Event" to this shared log, which the fixture
// clears for each test, so a whole gesture can be compared as one list. Clicks are counted
// separately through the button's listener. A touch has to be reported in every frame while it is
// held; a frame without it cancels it.
std::vector<std::string> g_log;

// Logs the press events its node receives. Placed on both the button and the panel, it shows which
// events reach only the widget pressed and which go to its parent too.
class PressRecorder : public Component,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
  IB_COMPONENT(PressRecorder)
 public:
  void Say(const char* what) { g_log.push_back(node()->name() + "." + what); }
  void OnPointerEnter(PointerEventData&) override { Say("Enter"); }
  void OnPointerExit(PointerEventData&) override { Say("Exit"); }
  void OnPointerDown(PointerEventData&) override { Say("Down"); }
  void OnPointerUp(PointerEventData&) override { Say("Up"); }
  void OnPointerClick(PointerEventData&) override { Say("Click"); }
};
IB_REGISTER_COMPONENT(PressRecorder);

// Logs the drag events its node receives. It is separate from PressRecorder so that a case can
// make the panel draggable without changing how presses are recorded.
class DragRecorder : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
  IB_COMPONENT(DragRecorder)
 public:
  void Say(const char* what) { g_log.push_back(node()->name() + "." + what); }
  void OnInitializePotentialDrag(PointerEventData&) override { Say("InitDrag"); }
  void OnBeginDrag(PointerEventData&) override { Say("BeginDrag"); }
  void OnDrag(PointerEventData&) override { Say("Drag"); }
  void OnEndDrag(PointerEventData&) override { Say("EndDrag"); }
  void OnDrop(PointerEventData&) override { Say("Drop"); }
};
IB_REGISTER_COMPONENT(DragRecorder);

// On the 1080x1920 reference screen:
//   Back   the whole screen
//   Panel  (240,660)-(840,1260), holding Button (390,885)-(690,1035) with a Label, and a Glass
//          over everything that lets touches through
//   Ghosts (0,0)-(400,400), a group that lets touches through, holding Ghost
//   Hidden (0,0)-(400,400), inactive
//   Corner (880,1720)-(1080,1920) on a canvas with a higher sort order (made first)
class EventTest : public UiTest {
 protected:
  EventTest() {
    g_log.clear();
    Canvas* front = CreateCanvas(*engine, "Front", 10);
    corner = CreateWidget(front->node(), "Corner", {1, 1}, {0, 0}, {200, 200}, {1, 1});
    AddImage(corner, glm::vec4(1));
    Canvas* c = CreateCanvas(*engine, "C");
    back = CreateStretched(c->node(), "Back");
    AddImage(back, glm::vec4(0.1f, 0.1f, 0.1f, 1));
    panel = CreateWidget(c->node(), "Panel", {0.5f, 0.5f}, {0, 0}, {600, 600});
    AddImage(panel, glm::vec4(1));
    button =
        CreateButton(panel->node(), "Button", "Go", {0.5f, 0.5f}, {0, 0}, {300, 150}, {0.2f, 0.6f, 1, 1});
    button->onClick.AddListener([this] { ++clicks; });
    glass = AddImage(CreateStretched(panel->node(), "Glass"), glm::vec4(1, 1, 1, 0.1f));
    // The glass lies on top of the button, so without this it would take every touch meant for it.
    glass->raycastTarget = false;
    ghosts = CreateWidget(c->node(), "Ghosts", {0, 0}, {0, 0}, {400, 400}, {0, 0});
    ghosts->node()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    AddImage(CreateStretched(ghosts->node(), "Ghost"), glm::vec4(1));
    hidden = CreateWidget(c->node(), "Hidden", {0, 0}, {0, 0}, {400, 400}, {0, 0});
    AddImage(hidden, glm::vec4(1));
    hidden->node()->SetActive(false);
    RunFrames(1);
  }
  // Gives the name of the topmost widget under the point, or "-" when nothing there takes touches.
  std::string Hit(glm::vec2 p) {
    Node* n = UiTree::RaycastTopmost(p);
    return n ? n->name() : "-";
  }
  EventSystem* es() { return EventSystem::current(); }

  RectTransform *corner, *back, *panel, *ghosts, *hidden;
  Button* button;
  Image* glass;
  int clicks = 0;
};

TEST_F(EventTest, TheTopmostRaycastTargetTakesThePoint) {
  struct Case {
    glm::vec2 point;
    const char* expected;
  };
  const Case cases[] = {
      {{540, 960}, "Button"},  // through the glass and the label
      {{300, 700}, "Panel"},
      {{100, 100}, "Back"},      // the ghosts let it through, the hidden one is not there
      {{1000, 1800}, "Corner"},  // the higher canvas, though made first
      {{540, 100}, "Back"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.point), c.expected) << c.point.x << "," << c.point.y;

  // From here on the layers at (100, 100) are changed one at a time: without Back nothing is hit,
  // then the ghosts catch the point, then the hidden widget, which was made later and lies above
  // them.
  back->node()->SetActive(false);
  EXPECT_EQ(Hit({100, 100}), "-");
  ghosts->node()->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  EXPECT_EQ(Hit({100, 100}), "Ghost");
  hidden->node()->SetActive(true);
  EXPECT_EQ(Hit({100, 100}), "Hidden");
  // A group at alpha 0 draws nothing but still catches touches while it blocks raycasts.
  hidden->node()->AddComponent<CanvasGroup>()->alpha = 0.0f;
  EXPECT_EQ(Hit({100, 100}), "Hidden");
  auto all = UiTree::RaycastAll({100, 100});
  // The list runs from the front backwards, Hidden before Ghost. Back is switched off and does not
  // appear.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].node->name(), "Ghost");
}

TEST_F(EventTest, EventsComeInOrderForTapsSlidesAndDrags) {
  // The first point of the path goes down and the last comes up, with the ones between as moves,
  // so a tap needs two equal points.
  struct Case {
    const char* name;
    bool panelDrags;
    std::vector<glm::vec2> path;  // down, moves..., up
    std::vector<std::string> expected;
    int clicks;
  };
  const glm::vec2 onButton{540, 960};
  // Enter runs from the widget hit up to its parent, but Down goes to the button alone. In the
  // long drag the finger ends at x = 650, still on the button, which reaches to 690; so the
  // missing click comes from the drag. When the drag begins, the button gets its Up early and the
  // panel takes over.
  const Case cases[] = {
      {"tap",
       false,
       {onButton, onButton},
       {"Button.Enter", "Panel.Enter", "Button.Down", "Button.Up", "Button.Click", "Button.Exit",
        "Panel.Exit"},
       1},
      {"a small wobble is still a tap",
       true,
       {onButton, onButton + glm::vec2(5, 3), onButton + glm::vec2(5, 3)},
       {"Button.Enter", "Panel.Enter", "Button.Down", "Panel.InitDrag", "Button.Up", "Button.Click",
        "Button.Exit", "Panel.Exit"},
       1},
      {"released outside the button",
       false,
       {onButton, {300, 700}, {300, 700}},
       {"Button.Enter", "Panel.Enter", "Button.Down", "Button.Exit", "Button.Up", "Panel.Exit"},
       0},
      {"dragged by the panel",
       true,
       {onButton, onButton + glm::vec2(60, 0), onButton + glm::vec2(110, 0), onButton + glm::vec2(110, 0)},
       {"Button.Enter", "Panel.Enter", "Button.Down", "Panel.InitDrag", "Panel.BeginDrag", "Button.Up",
        "Panel.Drag", "Panel.Drag", "Panel.Drop", "Panel.EndDrag", "Button.Exit", "Panel.Exit"},
       0},
  };
  button->node()->AddComponent<PressRecorder>();
  panel->node()->AddComponent<PressRecorder>();
  for (const Case& c : cases) {
    g_log.clear();
    clicks = 0;
    // Only some cases make the panel draggable; the recorder is removed again after such a case,
    // so the next one starts without it.
    auto* dragger = c.panelDrags ? panel->node()->AddComponent<DragRecorder>() : nullptr;
    Down(c.path.front());
    // Skips the first and last points, which Down and Up use; with two points there are no moves
    // at all.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
    Up(c.path.back());
    EXPECT_EQ(g_log, c.expected) << c.name;
    EXPECT_EQ(clicks, c.clicks) << c.name;
    if (dragger) engine->DestroyImmediate(dragger);
  }
}

TEST_F(EventTest, MovingBetweenSiblingsLeavesTheSharedParentEntered) {
  // Centred 200 below the button, it covers y from 1110 to 1210, so the move to 1160 lands on it.
  RectTransform* other = CreateWidget(panel->node(), "Other", {0.5f, 0.5f}, {0, 200}, {300, 100});
  AddImage(other, glm::vec4(1));
  other->node()->AddComponent<PressRecorder>();
  button->node()->AddComponent<PressRecorder>();
  panel->node()->AddComponent<PressRecorder>();
  Down({540, 960});
  Move({540, 1160});
  Pointer(PointerPhase::Canceled, {540, 1160});
  // The panel is entered once and left once, although the touch changes from one child to the
  // other. The pressed button still gets its Up when the touch is canceled, without a click.
  std::vector<std::string> expected{"Button.Enter", "Panel.Enter", "Button.Down", "Button.Exit",
                                    "Other.Enter",  "Button.Up",   "Other.Exit",  "Panel.Exit"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(EventTest, ACanceledTouchNeverClicks) {
  Down({540, 960});
  Pointer(PointerPhase::Canceled, {540, 960});
  EXPECT_EQ(clicks, 0);
  // A touch that vanishes without an end is canceled too.
  Down({540, 960});
  RunFrames(1);
  EXPECT_FALSE(es()->IsPointerPressed(0));
  EXPECT_EQ(clicks, 0);
  // An ordinary tap still works, so the canceled touches left no press behind.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, PointerOverWidgetIsAnsweredPerTouch) {
  // Without the full-screen widget, (100, 100) has nothing under it that takes touches.
  back->node()->SetActive(false);
  PointerFeed::Add({0, PointerPhase::Began, {540, 960}});
  PointerFeed::Add({1, PointerPhase::Began, {100, 100}});
  RunFrames(1);
  EXPECT_TRUE(es()->IsPointerOverGameObject(0));
  EXPECT_FALSE(es()->IsPointerOverGameObject(1));
  // An id that no touch has used gives false.
  EXPECT_FALSE(es()->IsPointerOverGameObject(7));
  PointerFeed::Add({0, PointerPhase::Ended, {540, 960}});
  PointerFeed::Add({1, PointerPhase::Moved, {1000, 1800}});
  RunFrames(1);
  // Released this frame: it still answers for where it was lifted.
  EXPECT_TRUE(es()->IsPointerOverGameObject(0));
  EXPECT_TRUE(es()->IsPointerOverGameObject(1));
  // The held touch is reported again, or it would count as vanished and be canceled; the lifted
  // one has now had its one frame of still answering.
  PointerFeed::Add({1, PointerPhase::Stationary, {1000, 1800}});
  RunFrames(1);
  EXPECT_FALSE(es()->IsPointerOverGameObject(0));
  glm::vec2 p;
  EXPECT_TRUE(es()->PointerPosition(1, p));
  EXPECT_EQ(p, glm::vec2(1000, 1800));
}

TEST_F(EventTest, PressingAButtonSelectsItAndPressingElsewhereClears) {
  Tap({540, 960});
  EXPECT_EQ(es()->currentSelectedGameObject(), button->node());
  EXPECT_EQ(button->CurrentState(), Selectable::State::Selected);
  // This point lies on Back, which cannot be selected, so the selection is cleared and not moved.
  Tap({100, 1500});
  EXPECT_EQ(es()->currentSelectedGameObject(), nullptr);
}

TEST_F(EventTest, AButtonShownBetweenTheTapsOfADoubleTapTakesNoPartOfIt) {
  // Tapping the button puts the next one in its place, as the steps of a wizard do.
  Button* next =
      CreateButton(panel->node(), "Next", "Next", {0.5f, 0.5f}, {0, 0}, {300, 150}, {0.2f, 0.8f, 0.4f, 1});
  int nextClicks = 0;
  next->onClick.AddListener([&] { ++nextClicks; });
  next->node()->SetActive(false);
  // Runs along with the fixture's own listener, which counts the click. The swap therefore happens
  // during the first tap, and Next already lies under the second.
  button->onClick.AddListener([&] {
    button->node()->SetActive(false);
    next->node()->SetActive(true);
  });
  const glm::vec2 spot{540, 960};
  Tap(spot);
  RunFrames(3);
  Tap(spot + glm::vec2(12, -8));  // the second tap of a double tap, a little off
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(nextClicks, 0) << "the double tap began before Next was there";
  // The pause ends the run of quick taps, so the next tap counts as a new one.
  RunSeconds(0.4f);
  Tap(spot);
  EXPECT_EQ(nextClicks, 1) << "a tap of its own";
  // Quick taps on a button that stays count one by one.
  Tap(spot);
  RunFrames(3);
  Tap(spot);
  EXPECT_EQ(nextClicks, 3);
  // A second finger's tap is no part of the first finger's run.
  button->node()->SetActive(true);
  next->node()->SetActive(false);
  RunSeconds(0.4f);
  // This click hides the button and shows Next. The second finger's tap follows at once and still
  // counts, because each finger has a run of its own.
  Tap(spot, 1);
  Tap(spot, 2);
  EXPECT_EQ(nextClicks, 4);
}

TEST_F(EventTest, OnlyInteractableButtonsClickAndTheirTintFollowsThePress) {
  struct Case {
    bool interactable;
    bool groupInteractable;
    int clicks;
  };
  // The group sits on the panel, so it governs the button inside it: switching off either one is
  // enough to stop the clicks.
  auto* group = panel->node()->AddComponent<CanvasGroup>();
  for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    clicks = 0;
    button->interactable = c.interactable;
    group->interactable = c.groupInteractable;
    Tap({540, 960});
    EXPECT_EQ(clicks, c.clicks) << c.interactable << c.groupInteractable;
  }
  // The last case left the group switched off, which would keep the press below from working.
  group->interactable = true;
  button->interactable = true;
  Graphic* g = button->targetGraphic.get();
  ASSERT_NE(g, nullptr);
  Down({540, 960});
  // Holds the touch for ten frames so that the tint's fade can finish before the colour is
  // compared exactly.
  for (int i = 0; i < 10; ++i) Pointer(PointerPhase::Stationary, {540, 960});
  EXPECT_EQ(g->tint, button->colors.pressedColor);
  Up({540, 960});
  RunFrames(10);
  // After the release the button stays selected, so its tint goes to the selected colour.
  EXPECT_EQ(g->tint, button->colors.selectedColor);
  EXPECT_EQ(clicks, 1);  // the press above, released on the button
  // Press clicks without any touch.
  button->Press();
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventTest, EventTriggersCallOperationsNamedInData) {
  Node* zone = panel->node();
  auto* group = zone->AddComponent<CanvasGroup>();
  auto* trigger = zone->AddComponent<EventTrigger>();
  // Names the target node, the component on it, the operation and its argument as text, which has
  // to be turned into the number 0.5 for the call.
  PersistentCall in{zone, "CanvasGroup", "SetAlpha", "0.5"};
  PersistentCall out{zone, "CanvasGroup", "SetAlpha", "1"};
  trigger->onPointerEnter.calls.push_back(in);
  trigger->onPointerExit.calls.push_back(out);
  Down({300, 700});
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  // Moving off the panel fires the exit while the touch is still down, so the alpha is back before
  // the release.
  Move({100, 100});
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  Up({100, 100});
}

}  // namespace
}  // namespace ib
