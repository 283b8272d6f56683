#include "flow/LoaderHelper.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldVisitor.h"

namespace ib {

IB_REGISTER_COMPONENT(LoaderHelper);

void LoaderHelper::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("panel", panel);
}

void LoaderHelper::ShowLoader() { ShowTimedLoader(4.0f); }

void LoaderHelper::ShowTimedLoader(float) { showing_ = true; }

void LoaderHelper::HideLoader() { showing_ = false; }

}  // namespace ib
