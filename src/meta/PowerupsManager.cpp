/*
 * Keeps the list of power-ups that run or wait, along with their bars on the hero and their chips
 * on the panel. AddPowerup creates both displays, lists the power-up and returns whether it has to
 * wait. Update copies the time left into each running entry and its chip. RemoveActivePowerup
 * clears the displays away and, with queuing on, starts the one now at the front.
 * RemoveAllPowerups stops everything and keeps the queue from moving on.
 */
#include "meta/PowerupsManager.h"

#include <algorithm>
#include <cmath>

#include "combat/CharacterManager.h"
#include "combat/HealthBarController.h"
#include "combat/StickmanDefender.h"
#include "meta/PowerUpBarController.h"
#include "meta/Powerup.h"
#include "meta/PowerupUIView.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/Camera.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupsManager);

namespace {
constexpr float kRestackSeconds = 0.15f;
}

void PowerupsManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("powerupIcons", powerupIcons);
  v.Field("powerBarPrefab", powerBarPrefab);
  v.Field("healthBarTransform", healthBarTransform);
  v.Field("barsSpacing", barsSpacing);
  v.Field("powerupQueuing", powerupQueuing);
  v.Field("powerupViewPrefab", powerupViewPrefab);
  v.Field("powerupsPanel", powerupsPanel);
  v.Field("viewsSpacing", viewsSpacing);
}

// AddPowerup looks for this name in powerupIcons, so the two must match exactly. A value with no
// case falls through to the default name below.
std::string PowerupsManager::TypeToImageName(PowerupType type) {
  switch (type) {
    case PowerupType::VELOCITY: return "PowerIcon_Velocity";
    case PowerupType::FORCE: return "PowerIcon_Force";
    case PowerupType::TRIPLE_SHOT: return "PowerIcon_Triple_Shot";
    case PowerupType::PIERCING_PROJECTILE: return "PowerIcon_Piercing";
    case PowerupType::SHIELD: return "PowerIcon_Shield";
    case PowerupType::FIREBALLS: return "PowerIcon_Fireballs";
    case PowerupType::BOUNCING_PROJECTILE: return "PowerIcon_Bouncing";
    case PowerupType::SIZE: return "PowerIcon_Size";
    case PowerupType::INVISIBILITY: return "PowerIcon_Invisibility";
    case PowerupType::MAGNET: return "PowerIcon_Magnet";
    case PowerupType::HEALTH: return "PowerIcon_Health";
    case PowerupType::MOVE_AND_SHOOT: return "PowerIcon_MoveAndShoot";
  }
  return "PowerIcon_Default";
}

Node* PowerupsManager::HeroNode() const {
  CharacterManager* cm = CharacterManager::get();
  return cm && cm->currentGroundDefender ? cm->currentGroundDefender->node() : nullptr;
}

// Returns null when there is no engine, template or panel, or when the template has no
// PowerupUIView; AddPowerup then goes on without a chip.
PowerupUIView* PowerupsManager::CreatePowerupView(const TemplateRef& icon, int seconds, bool queuing) {
  Engine* e = engine();
  if (!e || powerupViewPrefab.empty() || !powerupsPanel) return nullptr;
  Node* made = e->Templates().Instantiate(powerupViewPrefab.name, powerupsPanel.get());
  PowerupUIView* view = made ? made->GetComponent<PowerupUIView>() : nullptr;
  if (!view) {
    Log::Warning("(PowerupsManager) the view template " + powerupViewPrefab.name + " has no PowerupUIView");
    if (made) Destroy(made);
    return nullptr;
  }
  // RestackViews gives rows in child order, so the first child gets row 0 and older chips move
  // along.
  made->SetSiblingIndex(0);
  view->Setup(icon, seconds, queuing);
  // Hidden until AddPowerup has set its queue state and switches it on.
  made->SetActive(false);
  return view;
}

// Returns true when the power-up must wait its turn. A missing bar or chip does not stop it from
// being listed.
bool PowerupsManager::AddPowerup(Powerup* p) {
  if (!p) return false;
  Engine* e = engine();
  StickmanDefender* hero = p->character.get();
  Node* heroNode = hero ? hero->node() : HeroNode();
  if (e && heroNode && !powerBarPrefab.empty()) {
    if (Node* made = e->Templates().Instantiate(powerBarPrefab.name, heroNode)) {
      Node* placeholder = hero && hero->bottomBarPlaceholder ? hero->bottomBarPlaceholder.get() : nullptr;
      made->SetLocalPosition(placeholder ? placeholder->LocalPosition() : glm::vec3(0.0f));
      if (auto* bar = made->GetComponent<PowerUpBarController>()) {
        bar->SetPoints(p->duration);
        p->assignedPowerBar = bar;
        p->ApplyPowerbarColor();
        activePowerBars.emplace_back(bar);
      }
    }
  }
  ReDistributeBars();

  // Asked before this power-up is listed; afterwards the list is never empty and even a lone one
  // would wait.
  const bool queued = powerupQueuing && !activePowersList.empty();
  const std::string iconName = TypeToImageName(p->powerType);
  // Stays empty when no icon has the name, and the chip then shows no picture.
  TemplateRef icon;
  for (const TemplateRef& t : powerupIcons) {
    if (t.name == iconName) {
      icon = t;
      break;
    }
  }
  PowerupUIView* view = CreatePowerupView(icon, static_cast<int>(p->duration), powerupQueuing);
  if (view) {
    if (queued) view->SetInQueue();
    // The chips show: the icons tell the player what is running.
    view->node()->SetActive(true);
  }
  activePowersList.push_back({p->powerType, icon, p->duration, view, queued, p});
  RestackViews();
  return queued;
}

void PowerupsManager::RemoveActivePowerup(Powerup* p) {
  auto it = std::find_if(activePowersList.begin(), activePowersList.end(),
                         [p](const ActivePowerup& a) { return a.powerup.get() == p; });
  // A power-up not in the list, such as one removed before, changes nothing.
  if (it == activePowersList.end()) return;
  if (PowerupUIView* view = it->uiView.get()) view->Disable();
  activePowersList.erase(it);
  if (PowerUpBarController* bar = p->assignedPowerBar.get()) {
    // Taken off the list before it is destroyed, so that ReDistributeBars below neither moves it
    // nor leaves a gap for it.
    std::erase_if(activePowerBars, [bar](const Ref<PowerUpBarController>& b) { return !b || b.get() == bar; });
    bar->node()->SetActive(false);
    Destroy(bar->node());
  }
  p->assignedPowerBar = nullptr;

  // The next in the queue starts, but nothing starts once the level is over.
  if (!activePowersList.empty() && powerupQueuing && !isEndGame) {
    ActivePowerup& next = activePowersList.front();
    Powerup* n = next.powerup.get();
    // Only a waiting front entry starts. With A running and B and C queued, removing B leaves A in
    // front and starts nothing; removing A starts B.
    if (next.isInQueue && n) {
      next.isInQueue = false;
      n->isInQueue = false;
      n->ApplyEffects();
      n->SpawnPickEffects();
      // The chip was blank while waiting, and Update writes only when the whole second changes, so
      // the time is shown here.
      if (PowerupUIView* view = next.uiView.get()) view->UpdateTimeLeft(static_cast<int>(n->SecondsLeft()));
    }
  }
  ReDistributeBars();
  RestackViews();
}

// Stacks the bars from the placeholder by barsSpacing, oldest first, with the health bar after the
// last. With a spacing of 0.2 and two bars they go to 0 and 0.2, and the health bar to 0.4.
void PowerupsManager::ReDistributeBars() {
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
  if (!hero) return;
  if (!healthBarTransform && hero->healthBarController) healthBarTransform = hero->healthBarController->node();
  const glm::vec3 base = hero->bottomBarPlaceholder ? hero->bottomBarPlaceholder->LocalPosition() : glm::vec3(0.0f);
  // Bars that are gone are dropped first: they would leave gaps in the stack, and the loop below
  // uses each entry unchecked.
  std::erase_if(activePowerBars, [](const Ref<PowerUpBarController>& b) { return !b; });
  const float n = static_cast<float>(activePowerBars.size());
  // The positions are local to the hero, so a health bar hung under another node is left where it
  // is.
  if (Node* health = healthBarTransform.get(); health && health->Parent() == hero->node()) {
    DOLocalMove(health, base + glm::vec3(0.0f, barsSpacing * n, 0.0f), kRestackSeconds);
  }
  for (std::size_t i = 0; i < activePowerBars.size(); ++i) {
    DOLocalMove(activePowerBars[i]->node(), base + glm::vec3(0.0f, barsSpacing * static_cast<float>(i), 0.0f),
                kRestackSeconds);
  }
}

void PowerupsManager::RestackViews() {
  Node* panel = powerupsPanel.get();
  if (!panel) return;
  int row = 0;
  for (std::size_t i = 0; i < panel->ChildCount(); ++i) {
    Node* child = panel->Child(i);
    // A chip just disabled may still be among the children; skipping it lets the others close the
    // gap, and other children of the panel take no row.
    if (!child->GetComponent<PowerupUIView>() || child->IsDestroyed()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, viewsSpacing * static_cast<float>(row)});
    ++row;
  }
}

void PowerupsManager::RemoveAllPowerups() {
  Log::Info("PowerupsManager.RemoveAllPowerups()");
  // Set before the stops: otherwise removing the first would start the next in the queue.
  // PowerupSize also reads it, to put the hero back to size at once.
  isEndGame = true;
  // A copy: each stop takes its own entry out of the list.
  const std::vector<ActivePowerup> running = activePowersList;
  for (const ActivePowerup& a : running) {
    if (Powerup* p = a.powerup.get()) p->StopEffects();
  }
}

// Searches in the order added. The caller passes itself as except, since an ending power-up can
// still be in the list.
Powerup* PowerupsManager::FirstRunning(PowerupType type, const Powerup* except) const {
  for (const ActivePowerup& a : activePowersList) {
    Powerup* p = a.powerup.get();
    if (p && p != except && p->powerType == type && p->IsRunning()) return p;
  }
  return nullptr;
}

void PowerupsManager::Update() {
  for (ActivePowerup& a : activePowersList) {
    Powerup* p = a.powerup.get();
    if (!p || a.isInQueue) continue;
    const int before = static_cast<int>(a.timeLeft);
    a.timeLeft = p->SecondsLeft();
    // The text is set only when the whole second changes: from 6.9 down to 6.1 the chip keeps
    // "6s", and at 5.9 it turns to "5s".
    if (PowerupUIView* view = a.uiView.get(); view && static_cast<int>(a.timeLeft) != before)
      view->UpdateTimeLeft(static_cast<int>(a.timeLeft));
  }
}

}  // namespace ib
