// The texts players read, as shipped: every key a scene or template names has its text in all
// eleven languages, and the fonts draw every letter of every text in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "DbFixture.h"
#include "persistence/GameLanguage.h"
#include "platform/render/Font.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

struct ShownTexts {
  std::set<std::string> keys;        // localizedKey of every AutoLocalizedText
  std::set<std::string> fixedTexts;  // the scene's own text of every Text
};

void Collect(const nlohmann::json& j, const std::string& file, ShownTexts& out) {
  if (j.is_object()) {
    const auto type = j.find("type");
    if (type != j.end() && *type == "AutoLocalizedText") out.keys.insert(j.value("localizedKey", ""));
    if (type != j.end() && *type == "Text") out.fixedTexts.insert(j.value("text", ""));
    for (const auto& [k, v] : j.items()) Collect(v, file, out);
  } else if (j.is_array()) {
    for (const auto& v : j) Collect(v, file, out);
  }
}

ShownTexts ShippedScreens() {
  ShownTexts out;
  const fs::path content = INKBRAWL_SOURCE_DIR "/content";
  for (const fs::path& dir : {content / "scenes", content / "templates" / "ui"}) {
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      Collect(nlohmann::json::parse(in), e.path().filename().string(), out);
    }
  }
  return out;
}

class ShippedTextsTest : public test::DbFixture {};

TEST_F(ShippedTextsTest, EveryKeyTheScreensNameHasATextInEveryLanguage) {
  DbManager* db = Start();
  const ShownTexts screens = ShippedScreens();
  // The screens carry localised texts at all: the level banner, the pause menu, the results.
  for (const char* key : {"LEVEL", "TAP_TO_START", "PAUSED", "LEVEL_COMPLETED", "SETTINGS", "LANGUAGE"}) {
    EXPECT_TRUE(screens.keys.count(key)) << key;
  }
  for (const std::string& key : screens.keys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(key.empty()) << "an AutoLocalizedText without a key";
    auto row = db->GetTextByKey(key);
    ASSERT_TRUE(row) << "the database has no text " << key;
    for (const char* code : LocalizedText::kLanguages) {
      EXPECT_FALSE(row->Column(code)->empty()) << key << " has no " << code << " text";
    }
  }
}

TEST_F(ShippedTextsTest, TheFontsDrawEveryLetterOfEveryTextInEveryLanguage) {
  DbManager* db = Start();
  std::vector<std::pair<std::string, std::string>> texts;  // (where, text)
  for (const auto& row : db->texts()) {
    for (const char* code : LocalizedText::kLanguages) texts.emplace_back(row.key + "/" + code, *row.Column(code));
  }
  for (const std::string& t : ShippedScreens().fixedTexts) texts.emplace_back("scene", t);
  for (const auto& c : GameLanguage::kChoices) texts.emplace_back("language name", c.shown);
  for (bool bold : {false, true}) {
    Font& font = Font::Get(bold);
    ASSERT_TRUE(font.ok());
    std::set<std::uint32_t> missing;
    for (const auto& [where, t] : texts) {
      for (char32_t cp : DecodeUtf8(t)) {
        if (!font.Draws(cp) && missing.insert(cp).second) {
          ADD_FAILURE() << (bold ? "bold: " : "regular: ") << where << " has U+" << std::hex
                        << static_cast<unsigned>(cp) << " that no font draws: " << t;
        }
      }
    }
  }
  // The check itself can fail: a letter of no script the fonts know.
  EXPECT_FALSE(Font::Get(false).Draws(0xE000));  // a private-use letter
  EXPECT_TRUE(Font::Get(false).Draws(U'\n'));
}

}  // namespace
}  // namespace ib
