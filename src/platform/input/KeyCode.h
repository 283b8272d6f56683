#pragma once
// The keys the game and its tools read: letters, digits, space, escape, return, backspace, tab
// the arrows and F1. Other keys read as None.

#include <string>

namespace ib {

enum class KeyCode {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Escape,
  Return,
  Backspace,
  Tab,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
};

// The key for an SDL key symbol (SDL_Keycode); None for keys the game does not use.
KeyCode KeyCodeFromSdl(int sdlKeycode);
// The key an input script names: "A".."Z", "0".."9", "Space", "Escape", "Return", "Backspace",
// "Tab", "Up", "Down", "Left", "Right", "F1" (in any case); None when unknown.
KeyCode KeyCodeFromName(const std::string& name);
// The name scripts use for a key.
std::string KeyName(KeyCode key);

}  // namespace ib
