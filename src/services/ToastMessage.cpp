/*
 * Shows a text by fading a canvas group in, holding it and fading it out. Show may be called again
 * at any moment, because it kills the tweens of the previous message first; an old hold would
 * otherwise fade the new text out early.
 */
#include "services/ToastMessage.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(ToastMessage);

void ToastMessage::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("label", label);
  v.Field("group", group);
  v.Field("fadeTime", fadeTime);
  v.Field("showTime", showTime);
}

void ToastMessage::Show(const std::string& message) {
  message_ = message;
  if (label) label->SetText(message);
  node()->SetActive(true);
  fade_.Kill();
  hold_.Kill();
  if (!group) return;
  // Real time: a toast also comes and goes while the game is paused.
  group->alpha = 0.0f;
  fade_ = DOFade(group.get(), 1.0f, fadeTime).SetUpdate(true);
  hold_ = DOSequence(node());
  // The wait counts from the start of the fade-in: with the defaults, 0.2 + 2.5 puts the fade-out
  // at 2.7 seconds.
  hold_.AppendInterval(fadeTime + showTime).AppendCallback([self = Ref<ToastMessage>(this)] {
    if (self && self->group) self->fade_ = DOFade(self->group.get(), 0.0f, self->fadeTime).SetUpdate(true);
  });
  hold_.SetUpdate(true);
}

}  // namespace ib
