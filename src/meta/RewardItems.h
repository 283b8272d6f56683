#pragma once
// The shop items the reward screens give away: finding an item's shop button by name (the
// ready-made weapons and the palette's colours, hidden ones included), showing its picture on
// a reward screen, and storing that the player won or declined it.

#include <string>

namespace ib {

class Node;
class ShopButton;

namespace rewarditems {

// The shop button of an item, or null when no weapon or colour has that name.
ShopButton* Find(const std::string& itemName);

// Puts the item's picture under holder (replacing what was there): a weapon's icon in full
// colour at the given scale, a colour as a swatch of its paint.
void ShowPicture(ShopButton* item, Node* holder, float scale);

// The item is the player's: its lock key reads 0 and it is no longer a declined item. The
// shop greets it with its new-item badge. Callers group this with their own writes in one
// preference batch.
void Grant(const std::string& itemName);

// The player declined the item: the shop offers it for one video from now on.
void Pass(const std::string& itemName);

// The item's lock key reads 0.
bool Owned(const std::string& itemName);

}  // namespace rewarditems
}  // namespace ib
