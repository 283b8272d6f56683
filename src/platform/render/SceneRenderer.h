#pragma once
// Draws what one camera sees: the sky or clear colour, opaque things (outlines first), the
// shadow discs, then see-through things from back to front.

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/ScreenView.h"

namespace ib {

class Camera;

class SceneRenderer {
 public:
  // Draws the camera into its texture, or into its rectangle of the game's view (which lies at
  // view in a window of this size).
  static void RenderCamera(Camera& camera, const ViewRect& view, glm::ivec2 window);
  // The view of a camera (also for tests).
  static CameraView ViewOf(const Camera& camera);
  // How many draw calls the last camera made (tests and benchmarks).
  static int lastDrawCalls();
};

}  // namespace ib
