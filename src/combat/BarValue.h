#pragma once
// What the fighters' bars share: the value a bar shows after a change (never below 0 nor
// above full), and turning a bar in the world so that its face looks at the camera.

#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace ib {

class Camera;
class Node;

// current - decrease, kept within 0..max (a negative decrease raises the bar).
float BarValueAfter(float current, float decrease, float max);

// Turns the bar toward the camera with world up, then half a turn about its own vertical axis,
// so its sprite (which faces -Z) shows to the viewer. Takes the main camera when none is given.
void FaceCamera(Node* bar, Ref<Camera>& camera);

}  // namespace ib
