#pragma once
// Where the enemies of a wave stand: rows one behind the other along the spawn point's
// forward axis (front row at the spawn point), each row centred on that axis with its enemies
// spaced along the right axis, first on the right. Pure, so the layout can be checked without
// a scene (the level checker and the tests).

#include <vector>

#include <glm/glm.hpp>

namespace ib {

// The row sizes of a wave, front row first.
struct WaveRows {
  std::vector<int> counts;
  float lateralOffset = 0.3f;  // between neighbours in a row
  float frontalOffset = 1.0f;  // between rows
};

// One point per enemy, row by row, each row from right to left; rows of no enemies (or a
// negative count) take no place but still count as a row.
std::vector<glm::vec3> LayOutWave(const WaveRows& rows, const glm::vec3& origin, const glm::vec3& forward,
                                  const glm::vec3& right);

}  // namespace ib
