#include "services/FeedbackManager.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/media/Haptics.h"

namespace ib {

IB_REGISTER_COMPONENT(FeedbackManager);

void FeedbackManager::PlaySuccessHaptic() { Haptics::Play(HapticPattern::Success); }

void FeedbackManager::PlayFailureHaptic() { Haptics::Play(HapticPattern::Failure); }

}  // namespace ib
