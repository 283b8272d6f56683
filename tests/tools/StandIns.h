#pragma once
// Stand-ins for the game's wave, finish and enemy classes, registered under the game's class
// names only when this build lacks them, so the checker's fixtures read the same once the real
// classes are there: a spawn point with enemy rows, its trigger, the hero's zone and an enemy.

namespace ib::test {

// Registers each stand-in whose class name the registry does not know yet.
void RegisterLevelStandIns();

}  // namespace ib::test
