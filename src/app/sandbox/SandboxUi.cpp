// The sandbox's UI panel: a card at the top of the screen with a button that counts taps, a bar
// that fills and starts again, a line of text and a scroll view of a dozen rows; the lower half
// of the screen is a floating joystick that walks the capsule over the ground.

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "app/sandbox/Sandbox.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/media/Haptics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiFactory.h"

namespace ib {

namespace {

// The sandbox palette: bright flat colours on a soft white card.
const glm::vec4 kInk{0.15f, 0.17f, 0.30f, 1.0f};
const glm::vec4 kMuted{0.45f, 0.48f, 0.60f, 1.0f};
const glm::vec4 kCard{1.0f, 1.0f, 1.0f, 0.94f};
const glm::vec4 kTrack{0.87f, 0.89f, 0.95f, 1.0f};
const glm::vec4 kOrange{1.0f, 0.56f, 0.20f, 1.0f};
const glm::vec4 kGreen{0.30f, 0.78f, 0.42f, 1.0f};
const glm::vec4 kRowColours[] = {{0.36f, 0.62f, 1.0f, 1.0f},  {1.0f, 0.42f, 0.50f, 1.0f},
                                 {1.0f, 0.76f, 0.22f, 1.0f},  {0.55f, 0.45f, 0.95f, 1.0f},
                                 {0.26f, 0.78f, 0.72f, 1.0f}, {1.0f, 0.56f, 0.20f, 1.0f}};
const SpriteShape kRowIcons[] = {SpriteShape::IconCoin,   SpriteShape::IconHeart, SpriteShape::IconKey,
                                 SpriteShape::IconShield, SpriteShape::IconBolt,  SpriteShape::Star};

// Fills the bar over fillSeconds, again and again, with its percentage on it.
class SandboxFillingBar : public Component {
  IB_COMPONENT(SandboxFillingBar)
 public:
  Ref<Image> fill;
  Ref<Text> label;
  float fillSeconds = 3.0f;

  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("fill", fill);
    v.Field("label", label);
    v.Field("fillSeconds", fillSeconds);
  }
  void Update() override {
    elapsed_ += Time::deltaTime();
    float k = fillSeconds > 0 ? std::fmod(elapsed_, fillSeconds) / fillSeconds : 1.0f;
    if (fill) fill->SetFillAmount(k);
    if (label) label->text = std::to_string(static_cast<int>(k * 100.0f)) + "%";
  }

 private:
  float elapsed_ = 0.0f;
};
IB_REGISTER_COMPONENT(SandboxFillingBar);

RectTransform* Label(Node* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, float fontSize, glm::vec4 colour, TextAlign align,
                     bool bold = false) {
  RectTransform* rt = CreateWidget(parent, name, anchor, pos, size);
  Text* t = AddText(rt, text, fontSize, colour, align);
  t->bold = bold;
  return rt;
}

void BuildCard(Node* canvas) {
  // The card hangs from the top of the screen.
  RectTransform* card = CreateWidget(canvas, "Panel", {0.5f, 0.0f}, {0, 70}, {960, 1010}, {0.5f, 0.0f});
  AddImage(card, kCard, SpriteShape::RoundedRect, 56);
  auto* shadow = card->node()->AddComponent<Shadow>();
  shadow->effectColor = {0.05f, 0.08f, 0.2f, 0.22f};
  shadow->effectDistance = {0, 14};
  Node* c = card->node();

  Label(c, "Title", "INKBRAWL SANDBOX", {0.5f, 0}, {0, 80}, {860, 80}, 62, kInk, TextAlign::Center, true);
  Label(c, "Subtitle", "platform widgets, live", {0.5f, 0}, {0, 140}, {860, 50}, 34, kMuted,
        TextAlign::Center);

  // A button and its tap counter.
  Button* tap = CreateButton(c, "TapButton", "TAP ME", {0, 0}, {260, 250}, {360, 130}, kOrange);
  RectTransform* countRt =
      Label(c, "TapCount", "Taps: 0", {0, 0}, {700, 250}, {380, 100}, 52, kInk, TextAlign::Center, true);
  Ref<Text> count = countRt->node()->GetComponent<Text>();
  Ref<Node> tapNode = tap->node();
  auto taps = std::make_shared<int>(0);
  tap->onClick.AddListener([count, tapNode, taps] {
    ++*taps;
    if (count) count->text = "Taps: " + std::to_string(*taps);
    if (tapNode) {
      DOKill(tapNode.get(), true);
      DOPunchScale(tapNode.get(), {0.12f, 0.12f, 0.0f}, 0.3f, 6);
    }
    Haptics::Play(HapticPattern::LightImpact);
  });

  // A bar that fills, with its percentage.
  RectTransform* track = CreateWidget(c, "FillTrack", {0.5f, 0}, {0, 390}, {860, 56});
  AddImage(track, kTrack, SpriteShape::RoundedRect, 28);
  RectTransform* fillRt = CreateStretched(track->node(), "Fill", {6, 6, 6, 6});
  Image* fill = AddImage(fillRt, kGreen, SpriteShape::RoundedRect, 22);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0.0f;
  RectTransform* pct = CreateStretched(track->node(), "Percent");
  Text* pctText = AddText(pct, "0%", 34, kInk);
  pctText->bold = true;
  auto* bar = track->node()->AddComponent<SandboxFillingBar>();
  bar->fill = fill;
  bar->label = pctText;

  Label(c, "Hint", "Scroll the list, drag the lower half to walk the capsule", {0.5f, 0}, {0, 475}, {860, 50},
        32, kMuted, TextAlign::Center);

  // A dozen rows in a scroll view.
  ScrollView list = CreateScrollView(c, "List", {0.5f, 0}, {0, 750}, {860, 440});
  list.content->SetSizeDelta({0, 12 * 110.0f + 10});
  for (int i = 0; i < 12; ++i) {
    glm::vec4 colour = kRowColours[i % 6];
    RectTransform* row = CreateWidget(list.content->node(), "Row" + std::to_string(i + 1), {0.5f, 0},
                                      {0, 10 + i * 110.0f + 50}, {820, 96});
    Image* bg = AddImage(row, {1, 1, 1, 1}, SpriteShape::RoundedRect, 30);
    bg->raycastTarget = true;
    RectTransform* stripe = CreateWidget(row->node(), "Stripe", {0, 0.5f}, {14, 0}, {12, 60}, {0, 0.5f});
    AddImage(stripe, colour, SpriteShape::RoundedRect, 6)->raycastTarget = false;
    RectTransform* icon = CreateWidget(row->node(), "Icon", {0, 0.5f}, {80, 0}, {64, 64});
    AddImage(icon, colour, kRowIcons[i % 6])->raycastTarget = false;
    Label(row->node(), "Name", "Item " + std::to_string(i + 1), {0, 0.5f}, {330, 0}, {400, 80}, 40, kInk,
          TextAlign::Left, true);
    Label(row->node(), "Value", std::to_string((i + 1) * 25), {1, 0.5f}, {-90, 0}, {140, 80}, 38, colour,
          TextAlign::Right, true);
  }
}

// Walks its node by the joystick in the physics step (a kinematic body shoves what it meets),
// turning its face (its -z side) the way it goes.
class SandboxSteering : public Component {
  IB_COMPONENT(SandboxSteering)
 public:
  Ref<TouchJoystick> joystick;
  float speed = 4.0f;  // units per second at full tilt

  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("joystick", joystick);
    v.Field("speed", speed);
  }
  void FixedUpdate() override {
    TouchJoystick* stick = joystick.get();
    if (!stick || !stick->isActiveAndEnabled()) return;
    glm::vec2 v = stick->value();
    if (v == glm::vec2(0.0f)) return;
    glm::vec3 dir(v.x, 0.0f, v.y);
    glm::vec3 next = node()->Position() + dir * speed * Time::fixedDeltaTime();
    glm::quat facing = glm::quatLookAtLH(-glm::normalize(dir), glm::vec3(0, 1, 0));
    glm::quat turned = glm::slerp(node()->Rotation(), facing, std::min(1.0f, 10.0f * Time::fixedDeltaTime()));
    if (auto* rb = node()->GetComponent<Rigidbody>()) {
      rb->MovePosition(next);
      rb->MoveRotation(turned);
    } else {
      node()->SetPositionAndRotation(next, turned);
    }
  }
};
IB_REGISTER_COMPONENT(SandboxSteering);

void BuildJoystick(Node* canvas, Node* capsule) {
  // The lower 45% of the screen steers; the base rests in its middle.
  RectTransform* area = CreateWidget(canvas, "SteerArea", {0.5f, 1.0f}, {0, 0}, {0, 0}, {0.5f, 1.0f});
  area->SetAnchors({0, 0.55f}, {1, 1});
  area->SetSizeDelta({0, 0});
  area->SetAnchoredPosition({0, 0});
  Label(area->node(), "SteerHint", "DRAG TO STEER", {0.5f, 1}, {0, -70}, {800, 60}, 36, {1, 1, 1, 0.75f},
        TextAlign::Center, true)
      ->node()
      ->AddComponent<Shadow>()
      ->effectDistance = {0, 3};
  TouchJoystick* stick = CreateJoystick(area->node(), "Joystick", glm::vec4(0.0f), 280);
  stick->idleAlpha = 0.6f;
  if (Image* knob = stick->handle ? stick->handle->node()->GetComponent<Image>() : nullptr)
    knob->color = kOrange;
  if (capsule) capsule->AddComponent<SandboxSteering>()->joystick = stick;
}

}  // namespace

void BuildSandboxUi(Engine& engine, Node* capsule) {
  Canvas* canvas = CreateCanvas(engine, "SandboxCanvas", 0);
  BuildCard(canvas->node());
  BuildJoystick(canvas->node(), capsule);
}

}  // namespace ib
