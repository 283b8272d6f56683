#pragma once
// The chest room, opened after a win with three keys: nine closed chests, a row of three keys
// and a teaser of the best prize. Each key opens one chest; whatever chest is pressed, the
// prizes come out in the order of the visit's prize set (read from the game database, one set
// per visit, starting again after the last). Out of keys, the player may watch a video for
// three more keys (twice at most: nine chests) or close the room; after the seventh chest only
// "Continue" is offered.
//
// A chest's key and its prize are stored in one preference batch when it is pressed, so a kill
// at any moment leaves keys, coins and unlocked items agreeing. A prize that cannot be paid (a
// set of fewer than nine, an item the shop does not have, a token that is no amount) is logged
// once when the room is set up, and that chest pays coins instead. The room plays with at most
// three keys; keys beyond three wait for the next visit.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "meta/ChestPrizes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/tween/Ease.h"

namespace ib {

class ChestItemUltimate;
class ColorButton;
class WeaponButton;

class ChestSystemUltimate : public Component {
  IB_COMPONENT(ChestSystemUltimate)
  IB_SINGLETON(ChestSystemUltimate)
 public:
  Ref<Node> chestScreen;
  Ref<Text> currentKeysText;
  Ref<Node> chestGridTransform;
  TemplateRef chestPrefab{"ChestItem"};
  Ref<Node> rvButton, noThanksButton, closePanelAlternativePosition;
  Ref<Node> keysPanel;
  std::vector<Ref<Image>> keyImages;
  glm::vec4 targetLockedColor{0.35f, 0.3f, 0.5f, 0.6f};
  glm::vec4 targetOriginalColor{1.0f};
  // The close button's background once it reads "Continue".
  glm::vec4 continueColor{0.45f, 0.31f, 0.95f, 1.0f};
  // The teaser: a weapon's icon goes under bestPrizeIcon, a colour shows in bestPrizeTexture,
  // coins in bestPrizeQuantityText.
  Ref<Node> bestPrizeIcon;
  Ref<Text> bestPrizeQuantityText;
  Ref<Image> bestPrizeTexture;
  Ref<Node> newColorIndicator;
  // The unlock preview shown when a chest gives an item.
  Ref<Node> previewPanel, previewImage;
  Ref<Image> previewColor;
  Ref<Text> previewCoins;
  Ref<Node> loaderIcon;
  Ease apparitionCurve = Ease::OutBack;
  float apparitionTime = 0.6f;
  float maxHeartBeatSize = 1.0f;
  float middleHeartBeatSize = 0.8f;
  float heartBeatPartDuration = 0.2f;
  Ease heartPartEase = Ease::InOutSine;
  float heartBeatPeriod = 1.0f;
  // The middles of two neighbouring chests of the 3x3 grid.
  float chestSpacing = 290.0f;
  // What a chest pays when its prize cannot be paid.
  int fallbackCoins = 50;
  bool debugOpenAtStart = false;

  int currentKeys = 0;
  int chestIndex = 0;
  int openingChestIndex = 0;
  int openedChests = 0;
  std::vector<std::string> currentPrizes;
  std::vector<WeaponButton*> avaliableWeapons;
  std::vector<ColorButton*> avaliableColors;
  bool showNoThanks = false;
  bool chestsOpened = false;
  bool manualClose = false;
  bool showingRewardedVideo = false;
  std::function<void()> OnClosePanel;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Sets the room up with the keys held and shows it; onClose runs when the player closes it.
  void OpenPanel(std::function<void()> OnCloseCallback);
  // The close button ("No thanks" or "Continue"): hides the room and goes on.
  void ClosePanel();
  // The video button: three more keys for a watched video.
  void OnGetMoreKeysPress();
  // A chest was pressed: spends a key on it and pays its prize. False (the chest shakes) when
  // no key is left.
  bool OpenChest(ChestItemUltimate* chest);

  bool IsOpen() const { return chestsOpened && !closed_; }
  // The prizes of this visit, in opening order, and the faults met reading them.
  const std::vector<chest::ChestPrize>& prizes() const { return prizes_; }
  const std::vector<std::string>& prizeFaults() const { return faults_; }
  // The keys waiting beyond the three the room plays with.
  int carriedKeys() const { return carriedKeys_; }

 private:
  void OnGetKeysSuccess(bool success);
  void ChooseSet();
  void GatherShopItems();
  void ShowTeaser();
  void ShowKeyRow();
  void ShowKeysText();
  void StoreChestIndexOnce();
  void Pay(const chest::ChestPrize& prize, ChestItemUltimate* chest);
  void Reveal(const chest::ChestPrize& prize, ChestItemUltimate* chest, int keysBefore);
  void ShowOffers();
  WeaponButton* FindWeapon(const std::string& name) const;
  ColorButton* FindColor(const std::string& name) const;
  Task ShowNoThanksLater();
  Task HeartBeat(int generation);
  Task HidePreviewLater(int generation);

  std::vector<chest::ChestPrize> prizes_;
  std::vector<std::string> faults_;
  int carriedKeys_ = 0;
  bool closed_ = false;
  bool indexStored_ = false;
  int heartBeatGeneration_ = 0;
  int previewGeneration_ = 0;
  bool greyed_ = false;
  std::vector<glm::vec4> buttonColors_;
};

}  // namespace ib
