/*
 * Turns loading progress into the width of a bar: Awake measures the background bar once, and
 * SetProgress gives the filling bar that fraction of the width.
 */
#include "flow/LoadingManager.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(LoadingManager);

LoadingManager::LoadingManager() = default;
LoadingManager::~LoadingManager() = default;

void LoadingManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("bgBar", bgBar);
  v.Field("fillingBar", fillingBar);
}

void LoadingManager::Awake() {
  // Without a background bar the width stays 0, so the fill has no width at any progress.
  if (auto* rt = bgBar ? bgBar->node()->GetComponent<RectTransform>() : nullptr) barSize = rt->sizeDelta().x;
  SetProgress(0.0f);
}

void LoadingManager::SetProgress(float value) {
  progress = std::clamp(value, 0.0f, 1.0f);
  auto* rt = fillingBar ? fillingBar->node()->GetComponent<RectTransform>() : nullptr;
  // With a 400 wide background, 0.25 gives a fill 100 wide.
  if (rt) rt->SetSizeDelta({barSize * progress, rt->sizeDelta().y});
}

}  // namespace ib
