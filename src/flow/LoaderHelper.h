#pragma once
// The waiting overlay, shown while an advertisement is being prepared. For now it only keeps
// whether it is showing; the overlay itself comes with the screens.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class LoaderHelper : public Component {
  IB_COMPONENT(LoaderHelper)
  IB_SINGLETON(LoaderHelper)
 public:
  Ref<Node> panel;

  void Fields(FieldVisitor& v) override;
  // Shows the overlay; it hides itself after 4 seconds if nothing hides it first.
  void ShowLoader();
  // Shows the overlay for the given seconds at most.
  void ShowTimedLoader(float seconds);
  // Hides the overlay at once.
  void HideLoader();
  bool showing() const { return showing_; }

 private:
  bool showing_ = false;
};

}  // namespace ib
