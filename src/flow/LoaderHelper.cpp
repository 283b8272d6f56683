/*
 * Shows a panel for a limited time; each showing takes a new number, and only the latest one's
 * timer may hide the panel.
 */
#include "flow/LoaderHelper.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldVisitor.h"

namespace ib {

IB_REGISTER_COMPONENT(LoaderHelper);

void LoaderHelper::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("panel", panel);
}

void LoaderHelper::Awake() {
  if (panel && !showing_) panel->SetActive(false);
}

void LoaderHelper::ShowLoader() { ShowTimedLoader(4.0f); }

void LoaderHelper::ShowTimedLoader(float seconds) {
  showing_ = true;
  if (panel) panel->SetActive(true);
  // Shown for 4 seconds at 0 and again at 3, the first timer wakes at 4 holding 1 against 2 and
  // does nothing; the second hides at 7.
  StartSequence(HideAfter(seconds, ++shownCount_));
}

Task LoaderHelper::HideAfter(float seconds, int showing) {
  co_await Wait(seconds);
  if (showing == shownCount_) HideLoader();
}

void LoaderHelper::HideLoader() {
  showing_ = false;
  if (panel) panel->SetActive(false);
}

}  // namespace ib
