#pragma once
// The remote settings the start-up refreshes from remote configuration, in the order they are
// given as defaults and copied back, and the form each value must have to be stored. Numbers
// are decimal whole numbers: anything else would be read later as a number that is missing,
// so it is refused where it comes in. Every text is a switch ("Yes" is on, any other text off).

#include <array>
#include <string>

namespace ib::RemoteKeys {

enum class Form { Switch, WholeNumber };

struct Key {
  const char* name;
  Form form;
};

inline constexpr std::array<Key, 7> kRefreshed{{
    {"Allow_Ads", Form::Switch},
    {"Interstitials_Min_Level", Form::WholeNumber},
    {"Banner_Min_Level", Form::WholeNumber},
    {"Time_Between_Interstitials", Form::WholeNumber},
    {"Interstitials_Frequency_levels", Form::WholeNumber},
    {"Autorig_Enabled", Form::Switch},
    {"Premade_Weapons_Start_Level", Form::WholeNumber},
}};

// The analytics service's own remote value for the time between interstitials.
inline constexpr const char* kInterTimer = "inter_timer";
inline constexpr const char* kInterTimerDefault = "30";

// A decimal whole number that fits an int: digits with an optional leading minus, nothing else.
bool ParseWholeNumber(const std::string& text, int& out);
// Whether a value has the form its key needs (every text is a switch).
bool Fits(Form form, const std::string& value);

}  // namespace ib::RemoteKeys
