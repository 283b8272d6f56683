#pragma once
// Upper case for the texts the game shows in any of its languages: Latin letters with their
// accents, Greek and Cyrillic; Chinese and Japanese have no case and stay as they are.

#include <string>

namespace ib {

// The UTF-8 text in upper case ("é" gives "É", "ß" gives "SS", "д" gives "Д").
std::string UpperCase(const std::string& utf8);

}  // namespace ib
