#pragma once
// A short message over the screen ("Saved gifs/Replay-Level_003_r2.gif"): it fades in, stays
// a moment and fades out; a new message replaces the one showing.

#include <string>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace ib {

class CanvasGroup;
class Text;

class ToastMessage : public Component {
  IB_COMPONENT(ToastMessage)
 public:
  Ref<Text> label;
  Ref<CanvasGroup> group;
  float fadeTime = 0.2f;
  float showTime = 2.5f;

  void Fields(FieldVisitor& v) override;
  // Shows a message.
  void Show(const std::string& message);
  const std::string& message() const { return message_; }

 private:
  std::string message_;
  Tween fade_;
  TweenSequence hold_;
};

}  // namespace ib
