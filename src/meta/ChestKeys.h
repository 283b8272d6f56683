#pragma once
// The chest keys' preference keys.

namespace ib::keys {

inline constexpr const char* kCurrentKeys = "CurrentKeys";                   // keys held
inline constexpr const char* kCatchedLevel = "CurrentKeyCatchedLevel";       // shown level of the state below
inline constexpr const char* kAlreadyCatched = "CurrentKeyAlreadyCatched";   // 1: that level's key is taken
inline constexpr const char* kAlreadyShown = "KeysAlreadyShown";             // 1: the key panel shows from now on
inline constexpr const char* kChestIndex = "ChestIndex";                     // the next prize set

}  // namespace ib::keys
