/*
 * Keeps which of 32 layers collide as one bit mask per layer and fills the masks from a JSON file.
 * Load starts with everything colliding, names the layers, takes away the "ignore" pairs and then
 * applies the "only" lists, so later sections win over earlier ones. Every change goes through
 * Set, which keeps the table symmetric.
 */
#include "platform/physics/CollisionMatrix.h"

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/NodeLoader.h"

namespace ib {

bool CollisionMatrix::Collides(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return ((rows_[a] >> b) & 1u) != 0;
}

// Writes both rows, so Collides(a, b) and Collides(b, a) agree. Layers outside 0 to 31 are ignored
// here and collide with nothing there.
void CollisionMatrix::Set(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (collide) {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

namespace {

// The layers a name stands for: one layer, every layer for "*", none (with a warning) when
// the name is unknown.
std::uint32_t LayersNamed(const nlohmann::json& j, const std::string& file) {
  if (j.is_number_integer()) {
    // An integer outside 0 to 31 falls through to the warning at the end and stands for no layer.
    int i = j.get<int>();
    if (i >= 0 && i < 32) return 1u << i;
  } else if (j.is_string()) {
    std::string name = j.get<std::string>();
    if (name == "*") return ~0u;
    int i = Layers::IndexOf(name);
    if (i >= 0) return 1u << i;
    Log::Warning(file + ": unknown layer \"" + name + "\"");
    return 0;
  }
  Log::Warning(file + ": a layer must be a name or a number, not " + j.dump());
  return 0;
}

}  // namespace

bool CollisionMatrix::Load(const std::string& path, glm::vec3* gravity, std::string* whyNot) {
  // Done before the file is read, so a failed load leaves every layer colliding, whatever was set
  // before.
  rows_.fill(~0u);
  nlohmann::json j;
  std::string error;
  if (ReadJsonFile(path, j, error) && !j.is_object()) error = path + " is not a JSON object";
  if (!error.empty()) {
    if (whyNot) {
      *whyNot = error;
    } else {
      Log::Warning("Physics settings not loaded, every layer collides: " + error);
    }
    return false;
  }
  try {
    // Names come first because the sections below look layers up by name.
    if (auto it = j.find("layers"); it != j.end() && it->is_object()) {
      for (auto& [key, value] : it->items()) {
        int index = -1;
        try {
          // std::stoi throws when the key does not start with a number; the inner catch limits the
          // damage to that entry.
          index = std::stoi(key);
        } catch (const std::exception&) {
          index = -1;
        }
        if (index < 0 || index >= 32 || !value.is_string()) {
          Log::Warning(path + ": layer entry \"" + key + "\" skipped");
          continue;
        }
        Layers::SetName(index, value.get<std::string>());
      }
    }
    if (auto it = j.find("ignore"); it != j.end() && it->is_array()) {
      for (auto& pair : *it) {
        if (!pair.is_array() || pair.size() != 2) {
          Log::Warning(path + ": an \"ignore\" entry must be a pair of layers, not " + pair.dump());
          continue;
        }
        // Every layer of one side is paired with every layer of the other, so ["*", 5] cuts layer
        // 5 off from all layers, itself included. An unknown name gives an empty mask and changes
        // nothing.
        std::uint32_t a = LayersNamed(pair[0], path), b = LayersNamed(pair[1], path);
        for (int x = 0; x < 32; ++x) {
          if (!((a >> x) & 1u)) continue;
          for (int y = 0; y < 32; ++y) {
            if ((b >> y) & 1u) Set(x, y, false);
          }
        }
      }
    }
    if (auto it = j.find("only"); it != j.end() && it->is_object()) {
      for (auto& [name, partners] : it->items()) {
        std::uint32_t self = LayersNamed(nlohmann::json(name), path);
        // Starts empty, so an empty list, or a value that is not an array, leaves the layer
        // colliding with nothing.
        std::uint32_t keep = 0;
        if (partners.is_array()) {
          for (auto& p : partners) keep |= LayersNamed(p, path);
        }
        for (int x = 0; x < 32; ++x) {
          if (!((self >> x) & 1u)) continue;
          // Rewrites the whole row, including pairs that "ignore" had cleared. If layer 8 lists
          // only layer 9, keep is 512: row 8 is left with bit 9 alone, and bit 8 is cleared in
          // every row but 9. A later entry can change the pairs it shares with this one.
          for (int y = 0; y < 32; ++y) Set(x, y, ((keep >> y) & 1u) != 0);
        }
      }
    }
    // The caller's gravity stays as it was when the key is absent or malformed.
    if (gravity) {
      if (auto it = j.find("gravity"); it != j.end()) {
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
            (*it)[2].is_number()) {
          *gravity = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
        } else {
          Log::Warning(path + ": \"gravity\" must be three numbers");
        }
      }
    }
  } catch (const std::exception& e) {
    // What was applied before the exception stays, and the load still counts as done.
    Log::Warning(path + ": physics settings partly read (" + e.what() + ")");
  }
  return true;
}

}  // namespace ib
