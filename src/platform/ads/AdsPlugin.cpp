// The engine's ad service: the simulated one, with the availability --ads asks for. Cards finish
// by themselves whenever the frames follow the virtual clock (nobody is at the screen).

#include <memory>

#include "platform/ads/SimulatedAdService.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"

namespace ib {

IB_PLUGIN(Ads, 65) {
  SimulatedAdService::Settings settings;
  if (!SimulatedAdService::ParseAvailability(options.ads, settings.availability)) {
    // The command line refuses other words; a program that sets the option itself is told.
    Log::Warning("(Ads) unknown availability '" + options.ads + "'; ads are always ready");
  }
  settings.seed = options.seed;
  settings.finishByThemselves = options.virtualClock();
  engine.AddSystem<AdService>(std::make_unique<SimulatedAdService>(settings));
}

}  // namespace ib
