#pragma once
// The running power-ups of the hero. Every timed power-up the hero takes is listed here with
// its icon, its heads-up chip and its time bar; the bars stack upward from the hero's bar
// placeholder and the health bar stays above them. With powerupQueuing set, one timed
// power-up runs at a time: a later one shows its bar and an empty time and starts when the
// one before it ends. When the level ends, RemoveAllPowerups stops every one of them and
// nothing queued starts any more.
//
// Power-ups of one type stack (two speed power-ups add their speed twice); an entry belongs to
// its own power-up, so the first of two to end takes away only its own bar and entry.

#include <string>
#include <vector>

#include "flow/GameTypes.h"
#include "meta/Powerup.h"
#include "meta/PowerupUIView.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {


// One running or queued power-up.
struct ActivePowerup {
  PowerupType type = PowerupType::VELOCITY;
  TemplateRef icon;
  float timeLeft = 0.0f;
  Ref<PowerupUIView> uiView;
  bool isInQueue = false;
  Ref<Powerup> powerup;
};

class PowerupsManager : public Component {
  IB_COMPONENT(PowerupsManager)
  IB_SINGLETON(PowerupsManager)
 public:
  // The icons (picture templates), looked up by name.
  std::vector<TemplateRef> powerupIcons;
  std::vector<ActivePowerup> activePowersList;
  std::vector<Ref<PowerUpBarController>> activePowerBars;
  TemplateRef powerBarPrefab;
  // The hero's health bar, found on first use.
  Ref<Node> healthBarTransform;
  float barsSpacing = 0.5f;
  bool powerupQueuing = false;
  bool isEndGame = false;
  // The heads-up chips: their template and the panel they stack in.
  TemplateRef powerupViewPrefab;
  Ref<Node> powerupsPanel;
  float viewsSpacing = 130.0f;
  // Every power-up taken in this level, instant ones too, in the order taken.
  std::vector<PowerupType> pickedUp;

  void Fields(FieldVisitor& v) override;
  // The chips' countdown.
  void Update() override;

  // Lists a timed power-up the hero took and gives it its bar and chip; true when it waits in
  // the queue.
  bool AddPowerup(Powerup* p);
  // A power-up ended: its entry and bar go, and with queuing the next one starts (unless the
  // level is over).
  void RemoveActivePowerup(Powerup* p);
  // Restacks the power bars upward from the bar placeholder, the health bar above them.
  void ReDistributeBars();
  // The level ended: every power-up stops.
  void RemoveAllPowerups();
  // The icon's name for a type ("PowerIcon_Velocity"); "PowerIcon_Default" for anything else.
  static std::string TypeToImageName(PowerupType type);
  // A heads-up chip made from its template as the first child of the panel, set up and hidden;
  // null without template or panel.
  PowerupUIView* CreatePowerupView(const TemplateRef& icon, int seconds, bool queuing);

  // A running power-up of the type other than `except`, or null.
  Powerup* FirstRunning(PowerupType type, const Powerup* except = nullptr) const;

 private:
  Node* HeroNode() const;
  void RestackViews();
};

}  // namespace ib
