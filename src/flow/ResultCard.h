#pragma once
// The card shown when a level ends: "LEVEL COMPLETE" with a button that goes on to the next
// level, or "LEVEL FAILED" with a button that plays the same level again. The button works
// once, so a second tap while the scene reloads cannot skip a level.

#include "platform/core/Component.h"

namespace ib {

class Text;
class Image;

class ResultCard : public Component {
  IB_COMPONENT(ResultCard)
 public:
  ResultCard();
  ~ResultCard() override;

  Ref<Text> title;
  Ref<Text> buttonLabel;
  // The card's backdrop and button, tinted green for a win and red for a loss.
  Ref<Image> banner;
  Ref<Image> button;
  // Set by Show.
  bool shown = false;
  bool won = false;

  void Fields(FieldVisitor& v) override;
  // Hidden until the level ends.
  void Awake() override;

  // Shows the card for this outcome.
  void Show(bool win);
  // The card's button: the next level after a win, the same level again after a loss.
  void OnButtonPress();

 private:
  bool pressed_ = false;
};

}  // namespace ib
