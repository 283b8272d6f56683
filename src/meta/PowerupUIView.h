#pragma once
// The heads-up chip of one power-up: its icon and the seconds it has left ("7s"), or no time
// while it waits in the queue. The power-ups manager stacks the chips down the left edge of
// the screen, newest on top.

#include "platform/core/Component.h"

namespace ib {

class Image;
class Text;

class PowerupUIView : public Component {
  IB_COMPONENT(PowerupUIView)
 public:
  // The chip's icon disc: the power-up's icon is put on it.
  Ref<Image> powerIconImage;
  Ref<Text> powerTimeText;
  bool isQueuing = false;

  void Fields(FieldVisitor& v) override;

  // Shows the icon (a picture template) and the seconds, or no time when queuing.
  void Setup(const TemplateRef& icon, int seconds, bool queuing);
  // Shows the seconds left.
  void UpdateTimeLeft(int seconds);
  // Waiting in the queue: no time shown.
  void SetInQueue();
  // The power-up has ended: the chip goes.
  void Disable();

  // The time text as the chip shows it ("7s").
  static std::string SecondsText(int seconds);
};

}  // namespace ib
