#pragma once
// A shop strip that can scroll one of its buttons into view (the new-item badge pulls its
// strip to the item).

namespace ib {

class Node;

class IFocusableShop {
 public:
  virtual ~IFocusableShop() = default;
  // Scrolls the strip so the button shows; only the first call of a strip's life does.
  virtual void FocusOnButton(Node* button) = 0;
};

}  // namespace ib
