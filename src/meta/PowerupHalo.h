#pragma once
// The halo the hero's shots wear while power-ups that give one run (triple shot, move and
// shoot): when one of them ends, the halo of another still running stays on the shots.

#include "platform/core/FieldVisitor.h"

namespace ib {

class Powerup;
class PowerupsManager;

// The halo of a running halo-giving power-up other than `ending`; empty when none runs.
TemplateRef RunningHalo(const PowerupsManager* manager, const Powerup* ending);

}  // namespace ib
