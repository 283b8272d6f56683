/*
 * Fills and updates one power-up's chip. PowerupsManager calls Setup once after creating it,
 * UpdateTimeLeft as the seconds change, and Disable when the power-up ends. The image and text
 * references may be unset, and the part concerned is then skipped.
 */
#include "meta/PowerupUIView.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupUIView);

void PowerupUIView::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("powerIconImage", powerIconImage);
  v.Field("powerTimeText", powerTimeText);
  v.Field("isQueuing", isQueuing);
}

std::string PowerupUIView::SecondsText(int seconds) { return std::to_string(seconds) + "s"; }

void PowerupUIView::Setup(const TemplateRef& icon, int seconds, bool queuing) {
  isQueuing = queuing;
  Engine* e = engine();
  if (Image* slot = powerIconImage.get(); slot && e && !icon.empty()) {
    if (Node* picture = e->Templates().Instantiate(icon.name, slot->node())) {
      // Stretched to fill the disc, whatever size the template has.
      if (auto* rt = picture->GetComponent<RectTransform>()) rt->Stretch();
    } else {
      Log::Warning("(PowerupUIView) no icon template " + icon.name);
    }
  }
  // The time is blank while queuing; the first UpdateTimeLeft writes it.
  if (powerTimeText) powerTimeText->SetText(queuing ? std::string() : SecondsText(seconds));
}

void PowerupUIView::UpdateTimeLeft(int seconds) {
  if (powerTimeText) powerTimeText->SetText(SecondsText(seconds));
}

void PowerupUIView::SetInQueue() {
  if (powerTimeText) powerTimeText->SetText("");
}

// Destroys the chip's whole node, so the icon placed under it goes too.
void PowerupUIView::Disable() { Destroy(node()); }

}  // namespace ib
