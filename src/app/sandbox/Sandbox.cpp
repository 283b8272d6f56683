// The sandbox's 3D part: a lit meadow under a sky, crates that drop from the sky and land, a
// capsule buddy the UI's joystick walks about (it shoves the crates), an ink stroke drawn live
// that turns into a tube and tumbles onto the grass, and a burst of confetti where a tap lands.
//
// Input: drag the lower half to steer (the UI's joystick); press DRAW (bottom right) and drag
// the lower half to draw instead (DRAW again goes back to steering); the right mouse button
// draws at any time; a quick tap on the grass pops confetti.

#include "app/sandbox/Sandbox.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TubeMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/UiFactory.h"

namespace ib {
namespace {

// Bright flat colours that read at phone size.
const glm::vec4 kPalette[] = {{1.00f, 0.42f, 0.38f, 1}, {0.33f, 0.66f, 1.00f, 1}, {1.00f, 0.78f, 0.22f, 1},
                              {0.58f, 0.44f, 0.96f, 1}, {0.30f, 0.80f, 0.55f, 1}, {1.00f, 0.56f, 0.78f, 1}};
const glm::vec4 kInk{0.13f, 0.13f, 0.20f, 1.0f};
constexpr float kStrokeRadius = 0.16f;
constexpr float kDrawDepth = 9.0f;  // strokes are drawn this far in front of the camera

glm::vec4 PaletteColour(int i) { return kPalette[static_cast<std::size_t>(i) % std::size(kPalette)]; }

int GroundMask() {
  int g = Layers::IndexOf("Ground");
  return g >= 0 ? 1 << g : 1;
}

Node* MakeShape(Engine& engine, const std::string& name, const std::string& mesh, const std::string& material,
                const glm::vec4& colour, Node* parent = nullptr) {
  Node* n = engine.CreateNode(name, parent);
  n->AddComponent<MeshFilter>()->meshName = mesh;
  auto* r = n->AddComponent<MeshRenderer>();
  r->materialName = material;
  r->material()->SetColor(colour);
  return n;
}

// Where a screen point meets the ground (the physics ground, else the plane y = 0).
bool GroundPoint(Camera* cam, glm::vec2 screen, glm::vec3& out) {
  if (!cam) return false;
  Ray ray = cam->ScreenPointToRay(screen);
  RaycastHit hit;
  if (Physics::Raycast(ray.origin, ray.direction, hit, 200.0f, static_cast<unsigned>(GroundMask()))) {
    out = hit.point;
    return true;
  }
  if (ray.direction.y >= -1e-4f) return false;
  out = ray.GetPoint(-ray.origin.y / ray.direction.y);
  return true;
}

// Drops a crate from the sky every couple of seconds, keeping the newest few.
class SandboxCrateDropper : public Component {
  IB_COMPONENT(SandboxCrateDropper)
 public:
  float interval = 2.2f;
  int keep = 9;
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("interval", interval);
    v.Field("keep", keep);
  }
  void Start() override {
    // A first handful, already on its way down.
    for (int i = 0; i < 5; ++i) Drop(glm::vec3(-3.0f + i * 1.5f, 3.0f + i * 1.3f, 1.0f + (i % 2) * 1.5f));
  }
  void Update() override {
    timer_ += Time::deltaTime();
    if (timer_ < interval) return;
    timer_ = 0.0f;
    Drop({Random::Range(-3.5f, 3.5f), 9.0f, Random::Range(-0.5f, 4.0f)});
  }

 private:
  void Drop(const glm::vec3& at) {
    Engine* e = engine();
    float size = 0.7f + 0.15f * static_cast<float>(count_ % 3);
    Node* crate =
        MakeShape(*e, "Crate " + std::to_string(count_), "Cube", "Lit", PaletteColour(count_), node());
    crate->SetPosition(at);
    crate->SetLocalScale(glm::vec3(size));
    crate->SetEulerAngles(
        {Random::Range(-25.0f, 25.0f), Random::Range(0.0f, 90.0f), Random::Range(-25.0f, 25.0f)});
    crate->GetComponent<MeshRenderer>()->castShadow = true;
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetMass(size * size * size);
    ++count_;
    crates_.push_back(crate);
    while (static_cast<int>(crates_.size()) > keep) {
      if (Node* old = crates_.front().get()) Destroy(old);
      crates_.pop_front();
    }
  }
  float timer_ = 0.0f;
  int count_ = 0;
  std::deque<Ref<Node>> crates_;
};
IB_REGISTER_COMPONENT(SandboxCrateDropper);

// Draws ink strokes: the camera-facing line follows the finger, and on release the stroke
// becomes a tube that drops onto the grass; a quick tap on the grass pops confetti instead.
class SandboxInk : public Component {
  IB_COMPONENT(SandboxInk)
 public:
  Ref<Camera> cam;
  int keepStrokes = 6;
  bool drawMode = false;  // the first finger draws instead of steering
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("cam", cam);
    v.Field("keepStrokes", keepStrokes);
    v.Field("drawMode", drawMode);
  }

  // Switches the first finger between steering and drawing.
  void ToggleDrawMode() {
    drawMode = !drawMode;
    // The joystick steps aside (hidden) while the finger draws.
    if (!stick_) stick_ = engine()->FindObjectOfType<TouchJoystick>();
    if (stick_) stick_->node()->SetActive(!drawMode);
  }

  void Update() override {
    if (!cam) return;
    ReadTaps();
    glm::vec2 p;
    bool held = DrawingPointer(p);
    if (held && !drawing_) Begin(p);
    if (held && drawing_) Continue(p);
    if (!held && drawing_) Finish();
  }

 private:
  // The pointer that draws: the right mouse button, or the first finger when it went down
  // over the grass in draw mode (or over no widget at all).
  bool DrawingPointer(glm::vec2& out) {
    if (Input::GetMouseButton(1)) {
      out = Input::mousePosition();
      return true;
    }
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      if (t.fingerId != 0 || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
      if (freeFinger_) {
        out = t.position;
        return true;
      }
    }
    return false;
  }

  // Finger 0 over the grass: a short touch that hardly moves is a tap.
  void ReadTaps() {
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      if (t.fingerId != 0) continue;
      if (t.phase == TouchPhase::Began) {
        tapStart_ = t.position;
        tapTime_ = Time::time();
        tapOnWorld_ = OverWorld(0);
        freeFinger_ = (drawMode && tapOnWorld_) || !OverAnyWidget(0);
      } else if (t.phase == TouchPhase::Ended) {
        bool quick = Time::time() - tapTime_ < 0.3 && glm::distance(t.position, tapStart_) < 24.0f;
        if (quick && tapOnWorld_) Burst(t.position);
        freeFinger_ = false;
      }
    }
  }

  static bool OverAnyWidget(int pointer) {
    EventSystem* es = EventSystem::current();
    return es && es->IsPointerOverGameObject(pointer);
  }

  // Over the 3D world: no widget, or the see-through steering area.
  bool OverWorld(int pointer) const {
    EventSystem* es = EventSystem::current();
    const PointerEventData* d = es ? es->Pointer(pointer) : nullptr;
    Node* hit = d ? d->pointerCurrentRaycast.get() : nullptr;
    if (!hit) return true;
    Node* steer = engine()->FindNode("SandboxCanvas/SteerArea");
    return steer && (hit == steer || hit->IsChildOf(steer));
  }

  void Burst(glm::vec2 screen) {
    glm::vec3 at;
    if (!GroundPoint(cam.get(), screen, at)) return;
    Node* fx = engine()->CreateNode("Confetti");
    fx->SetPosition(at + glm::vec3(0, 0.1f, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->shape = EmitterShape::CONE;
    ps->coneAngle = 35.0f;
    ps->shapeRadius = 0.2f;
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, 70}};
    ps->duration = 0.2f;
    ps->startLifetime = {1.0f, 1.6f};
    ps->startSpeed = {4.0f, 8.0f};
    ps->startSize = {0.14f, 0.26f};
    ps->startRotation = {0.0f, 360.0f};
    ps->angularVelocity = {-540.0f, 540.0f};
    ps->gravityModifier = 1.1f;
    ps->drag = 1.2f;
    ps->sizeOverLifetime = {1.0f, 0.6f};
    ps->colorOverLifetimeEnd = {1, 1, 1, 0};
    ps->palette.assign(std::begin(kPalette), std::end(kPalette));
    ps->sprite = ParticleShape::SQUARE;
    ps->stopAction = StopAction::DESTROY;
    Node* stars = fx->AddChild("Sparkles");
    auto* sp = stars->AddComponent<ParticleSystem>();
    sp->shape = EmitterShape::HEMISPHERE;
    sp->shapeRadius = 0.1f;
    sp->rateOverTime = 0.0f;
    sp->bursts = {{0.0f, 14}};
    sp->duration = 0.2f;
    sp->startLifetime = {0.5f, 0.8f};
    sp->startSpeed = {2.0f, 4.0f};
    sp->startSize = {0.35f, 0.5f};
    sp->startColor = {1.0f, 0.95f, 0.6f, 1.0f};
    sp->sizeOverLifetime = {1.0f, 0.0f};
    sp->sprite = ParticleShape::STAR;
    sp->additive = true;
    sp->stopAction = StopAction::DESTROY;
  }

  glm::vec3 DrawPoint(glm::vec2 screen) const {
    return cam->ScreenToWorldPoint({screen.x, screen.y, kDrawDepth});
  }

  void Begin(glm::vec2 screen) {
    drawing_ = true;
    colour_ = PaletteColour(strokeCount_ + 2);
    preview_ = engine()->CreateNode("Stroke Preview");
    auto* line = preview_->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->SetWidth(kStrokeRadius * 2.0f, kStrokeRadius * 2.0f);
    line->SetColors(colour_, colour_);
    line->numCapVertices = 4;
    line->positions = {DrawPoint(screen)};
  }

  void Continue(glm::vec2 screen) {
    auto* line = preview_ ? preview_->GetComponent<LineRenderer>() : nullptr;
    if (!line) return;
    glm::vec3 p = DrawPoint(screen);
    if (glm::distance(p, line->positions.back()) >= 0.05f) line->positions.push_back(p);
  }

  void Finish() {
    drawing_ = false;
    auto* line = preview_ ? preview_->GetComponent<LineRenderer>() : nullptr;
    // A tap is confetti, not a dot of ink.
    bool tap = Time::time() - tapTime_ < 0.3 && line && line->positions.size() < 3;
    if (line && !line->positions.empty() && !tap) MakeTube(line->positions);
    if (preview_) Destroy(preview_.get());
    preview_ = nullptr;
  }

  void MakeTube(const std::vector<glm::vec3>& worldPoints) {
    glm::vec3 centre(0.0f);
    for (auto& p : worldPoints) centre += p;
    centre /= static_cast<float>(worldPoints.size());
    Node* n = engine()->CreateNode("Ink Stroke " + std::to_string(strokeCount_));
    n->SetPosition(centre);
    auto* tube = n->AddComponent<TubeMesh>();
    tube->MarkDynamic();
    tube->radius = kStrokeRadius;
    for (auto& p : worldPoints) tube->points.push_back(p - centre);
    auto* r = n->GetComponent<MeshRenderer>();
    r->materialName = "Fighter";
    r->material()->SetColor(colour_);
    r->castShadow = true;
    // It falls as a solid: the convex hull of its mesh, so it tumbles and lands.
    auto mesh = tube->mesh();
    std::vector<glm::vec3> hull;
    hull.reserve(mesh->vertices.size());
    for (auto& v : mesh->vertices) hull.push_back(v.position);
    auto* shape = n->AddComponent<MeshCollider>();
    shape->SetConvex(true);
    shape->SetMesh(std::move(hull));
    auto* body = n->AddComponent<Rigidbody>();
    body->SetMass(1.0f);
    body->SetAngularVelocity({Random::Range(-1.0f, 1.0f), 0.0f, Random::Range(-1.0f, 1.0f)});
    ++strokeCount_;
    strokes_.push_back(n);
    while (static_cast<int>(strokes_.size()) > keepStrokes) {
      if (Node* old = strokes_.front().get()) Destroy(old);
      strokes_.pop_front();
    }
  }

  bool drawing_ = false;
  bool freeFinger_ = false;
  bool tapOnWorld_ = false;
  glm::vec2 tapStart_{0.0f};
  double tapTime_ = 0.0;
  glm::vec4 colour_{1.0f};
  Ref<Node> preview_;
  Ref<TouchJoystick> stick_;
  int strokeCount_ = 0;
  std::deque<Ref<Node>> strokes_;
};
IB_REGISTER_COMPONENT(SandboxInk);

// The capsule buddy: a body with eyes and a blush, pushed around by the joystick.
Node* MakeBuddy(Engine& engine) {
  Node* buddy = engine.CreateNode("Capsule");
  buddy->SetPosition({1.9f, 1.0f, -1.6f});  // beside the joystick's resting knob, not under it
  buddy->SetLocalScale(glm::vec3(0.9f));
  Node* body = MakeShape(engine, "Body", "Capsule", "Fighter", {1.0f, 0.62f, 0.22f, 1.0f}, buddy);
  body->GetComponent<MeshRenderer>()->castShadow = true;
  for (float side : {-1.0f, 1.0f}) {
    // The eyes sit on the front of the body (the side that faces the camera), looking up at it.
    Node* eye = MakeShape(engine, "Eye", "Sphere", "Lit", {1, 1, 1, 1}, buddy);
    eye->SetLocalPosition({0.19f * side, 0.5f, -0.42f});
    eye->SetLocalScale({0.27f, 0.32f, 0.2f});
    eye->GetComponent<MeshRenderer>()->sharedMaterial()->rim = 0.0f;
    Node* pupil = MakeShape(engine, "Pupil", "Sphere", "Unlit", kInk, eye);
    pupil->SetLocalPosition({0.0f, 0.08f, -0.36f});
    pupil->SetLocalScale({0.55f, 0.55f, 0.5f});
    Node* shine = MakeShape(engine, "Shine", "Sphere", "Unlit", {1, 1, 1, 1}, pupil);
    shine->SetLocalPosition({0.18f, 0.2f, -0.4f});
    shine->SetLocalScale(glm::vec3(0.35f));
    Node* cheek = MakeShape(engine, "Cheek", "Sphere", "Unlit", {1.0f, 0.42f, 0.42f, 0.7f}, buddy);
    cheek->SetLocalPosition({0.33f * side, 0.25f, -0.4f});
    cheek->SetLocalScale({0.16f, 0.09f, 0.1f});
  }
  auto* shape = buddy->AddComponent<CapsuleCollider>();
  shape->SetRadius(0.5f);
  shape->SetHeight(2.0f);
  auto* rb = buddy->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  return buddy;
}

// A stroke already drawn when the sandbox opens: an ink loop standing on the grass.
void MakeFirstStroke(Engine& engine) {
  Node* n = engine.CreateNode("Ink Loop");
  n->SetPosition({2.6f, 1.25f, 2.6f});
  n->SetEulerAngles({0.0f, -20.0f, 0.0f});
  auto* tube = n->AddComponent<TubeMesh>();
  tube->radius = 0.17f;
  for (int i = 0; i <= 48; ++i) {
    float t = static_cast<float>(i) / 48.0f * 6.2831853f * 1.15f;
    tube->points.push_back({std::sin(t) * 0.9f, std::cos(t) * 1.0f + t * 0.05f - 0.1f, 0.0f});
  }
  auto* r = n->GetComponent<MeshRenderer>();
  r->materialName = "Fighter";
  r->material()->SetColor(PaletteColour(3));
  r->castShadow = true;
}

// The DRAW button in the bottom right corner of the sandbox's canvas.
void AddDrawToggle(Engine& engine, SandboxInk* ink) {
  Node* canvas = engine.FindNode("SandboxCanvas");
  if (!canvas) return;
  const glm::vec4 steerColour = PaletteColour(3), drawColour = PaletteColour(4);
  Button* b = CreateButton(canvas, "DrawToggle", "DRAW", {1.0f, 1.0f}, {-150.0f, -150.0f}, {230.0f, 120.0f},
                           steerColour);
  Ref<SandboxInk> target = ink;
  Ref<Button> button = b;
  b->onClick.AddListener([target, button, steerColour, drawColour] {
    if (!target || !button) return;
    target->ToggleDrawMode();
    if (auto* img = button->node()->GetComponent<Image>())
      img->color = target->drawMode ? drawColour : steerColour;
    if (Node* label = button->node()->Find("Label")) {
      if (auto* t = label->GetComponent<Text>()) t->text = target->drawMode ? "STEER" : "DRAW";
    }
  });
}

}  // namespace

void BuildSandboxScene(Engine& engine) {
  // Sky, sun and a slightly raised view over the meadow.
  Node* camNode = engine.CreateNode("Main Camera");
  camNode->SetTag("MainCamera");
  auto* cam = camNode->AddComponent<Camera>();
  cam->fieldOfView = 55.0f;
  cam->backgroundColor = {0.45f, 0.72f, 0.98f, 1.0f};
  cam->horizonColor = {0.86f, 0.94f, 1.0f, 1.0f};
  camNode->SetPosition({0.0f, 9.5f, -11.0f});
  camNode->LookAt({0.0f, 3.2f, 2.0f});

  Node* sun = engine.CreateNode("Sun");
  sun->SetEulerAngles({55.0f, 25.0f, 0.0f});
  sun->AddComponent<Light>();
  RenderSettings::fogColor = cam->horizonColor;
  RenderSettings::fogStart = 22.0f;
  RenderSettings::fogEnd = 60.0f;
  // Shadow discs land on the physics ground.
  RenderSettings::groundProbe = [](const glm::vec3& from, float& groundY) {
    RaycastHit hit;
    if (Physics::Raycast(from + glm::vec3(0, 0.05f, 0), {0, -1, 0}, hit, 50.0f,
                         static_cast<unsigned>(GroundMask()))) {
      groundY = hit.point.y;
      return true;
    }
    groundY = 0.0f;
    return true;
  };

  // The meadow: a wide plane with a solid floor under it, and a darker border of hills.
  Node* ground = engine.CreateNode("Ground");
  ground->SetLayer(std::max(0, Layers::IndexOf("Ground")));
  ground->AddComponent<MeshFilter>()->meshName = "Plane";
  ground->AddComponent<MeshRenderer>()->materialName = "Ground";
  ground->SetLocalScale({8.0f, 1.0f, 8.0f});
  auto* floor = ground->AddComponent<BoxCollider>();
  floor->SetSize({10.0f, 1.0f, 10.0f});
  floor->SetCenter({0.0f, -0.5f, 0.0f});
  const glm::vec4 hill{0.36f, 0.70f, 0.40f, 1.0f};
  for (int i = 0; i < 7; ++i) {
    Node* h = MakeShape(engine, "Hill", "Sphere", "Lit", hill);
    h->SetPosition({-18.0f + i * 6.0f, -1.5f, 20.0f + (i % 2) * 3.0f});
    h->SetLocalScale({9.0f, 6.0f + (i % 3) * 1.5f, 6.0f});
    h->GetComponent<MeshRenderer>()->material()->rim = 0.15f;
  }
  // Little posts mark the play area's corners.
  for (int i = 0; i < 4; ++i) {
    Node* post = MakeShape(engine, "Post", "Cylinder", "Fighter", PaletteColour(i + 1));
    post->SetPosition({i % 2 ? 4.5f : -4.5f, 0.45f, i < 2 ? -2.5f : 6.0f});
    post->SetLocalScale({0.35f, 0.45f, 0.35f});
    post->GetComponent<MeshRenderer>()->castShadow = true;
    auto* c = post->AddComponent<BoxCollider>();
    c->SetSize({1.0f, 2.0f, 1.0f});
  }

  engine.CreateNode("Crates")->AddComponent<SandboxCrateDropper>();
  MakeFirstStroke(engine);
  Node* buddy = MakeBuddy(engine);

  // A floating sign in the open grass below the card.
  Node* sign = engine.CreateNode("Sign");
  sign->SetPosition({-1.4f, 1.2f, -3.4f});
  sign->SetRotation(camNode->Rotation());
  auto* text = sign->AddComponent<TextMesh>();
  text->text = "DRAW, then drag!\ntap: confetti";
  text->characterSize = 0.32f;
  text->textColor = {1, 1, 1, 1};
  text->outlineWidth = 0.1f;
  text->outlineColor = kInk;

  auto* ink = engine.CreateNode("Ink")->AddComponent<SandboxInk>();
  ink->cam = cam;

  BuildSandboxUi(engine, buddy);
  AddDrawToggle(engine, ink);
}

}  // namespace ib
