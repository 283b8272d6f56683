/*
 * Translates between SDL key symbols, script key names and KeyCode values. Letters and digits are
 * converted by offset, so the enum must keep A to Z and Alpha0 to Alpha9 in unbroken order. The
 * other keys need a case in the SDL switch and a row in the table that both name functions search;
 * a key added to one place alone works in one direction only.
 */
#include "platform/input/KeyCode.h"

#include <SDL2/SDL_keycode.h>

#include <cctype>

namespace ib {

KeyCode KeyCodeFromSdl(int k) {
  // SDLK_c lies 2 past SDLK_a, so it becomes KeyCode::A + 2, which is C.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // a phone's back button
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_F1:
      return KeyCode::F1;
    // Keypad digits end here too, as SDL gives them symbols outside SDLK_0 to SDLK_9.
    default:
      return KeyCode::None;
  }
}

namespace {
struct Named {
  const char* name;
  KeyCode key;
};
constexpr Named kNames[] = {
    {"Space", KeyCode::Space},         {"Escape", KeyCode::Escape},  {"Return", KeyCode::Return},
    {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},        {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},      {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow},
    {"F1", KeyCode::F1},
};
}  // namespace

KeyCode KeyCodeFromName(const std::string& name) {
  // One-character names are settled here and never reach the table: "c" becomes C, "-" becomes
  // None.
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    return KeyCode::None;
  }
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  std::string want = lower(name);
  for (const Named& n : kNames) {
    // Both sides are lowered, so "SPACE" and "space" match the same row.
    if (want == lower(n.name)) return n.key;
  }
  return KeyCode::None;
}

std::string KeyName(KeyCode key) {
  int k = static_cast<int>(key);
  if (key >= KeyCode::A && key <= KeyCode::Z)
    return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) {
    return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
  }
  for (const Named& n : kNames) {
    if (n.key == key) return n.name;
  }
  // Reading "None" back with KeyCodeFromName gives KeyCode::None again.
  return "None";
}

}  // namespace ib
