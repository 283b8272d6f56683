#pragma once
// The waiting overlay, shown while an advertisement is being prepared: a dark screen with a
// spinner. Shown, it hides itself after a time (4 seconds by default) unless it was hidden
// first, so an ad service that never answers cannot leave the player stuck behind it. The time
// is game time.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class LoaderHelper : public Component {
  IB_COMPONENT(LoaderHelper)
  IB_SINGLETON(LoaderHelper)
 public:
  Ref<Node> panel;

  void Fields(FieldVisitor& v) override;
  // Hidden until something asks for it.
  void Awake() override;
  // Shows the overlay; it hides itself after 4 seconds if nothing hides it first.
  void ShowLoader();
  // Shows the overlay for the given seconds at most.
  void ShowTimedLoader(float seconds);
  // Hides the overlay at once.
  void HideLoader();
  bool showing() const { return showing_; }

 private:
  Task HideAfter(float seconds, int showing);
  bool showing_ = false;
  // Counts the showings, so the time of an earlier one does not hide a later one.
  int shownCount_ = 0;
};

}  // namespace ib
