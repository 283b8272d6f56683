#pragma once
// The loader names a place in a content file by its position in the JSON
// ("root.children[5].components[0].spawner"); a level designer thinks in node names. This turns
// the one into the other ("Level_River/Waves/Wave0", "EnemySpawnTrigger.spawner") by reading
// the same file with the loader's own reader.

#include <string>

namespace ib {

struct LoadPlace {
  std::string file;     // the file the message is about ("" when it names none)
  std::string node;     // the node's path by names from the file's root ("" for the file itself)
  std::string field;    // the component and field ("LevelView.levelWaves[0].spawnPoint"), or ""
  std::string message;  // what is wrong

  // Splits a loader message "FILE: PLACE: what" and names the place by node names. A message
  // in another form is kept whole as the message.
  static LoadPlace FromMessage(const std::string& text);
  // "FILE: NODE: field: what", leaving out the parts that are empty.
  std::string Line() const;
};

}  // namespace ib
