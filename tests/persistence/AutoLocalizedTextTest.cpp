/*
 * Tests how on-screen texts get their wording: a key is looked up in the database for the player's
 * language, its placeholders are filled and the result may be put in upper case. The element tests
 * open the database with Start() and then run a frame or refresh the element to bring the text up.
 * The plain tests cover the steps on their own: filling placeholders, upper-casing and turning a
 * system locale into a stored language name. The last ones cover choosing the language at the
 * start and changing it while texts exist.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DbFixture.h"
#include "persistence/AutoLocalizedText.h"
#include "persistence/GameLanguage.h"
#include "persistence/TextCase.h"
#include "platform/ui/Text.h"

namespace ib {
namespace {

class AutoLocalizedTextTest : public test::DbFixture {
 protected:
  // A text element with the component, as a template brings it; shown on the next frame.
  AutoLocalizedText* Element(const std::string& key, const std::string& shown = "as in the scene") {
    // The node is inactive while it is put together, so the component first becomes active with
    // its key and starting text in place.
    Node* n = engine->CreateNode("Label");
    n->SetActive(false);
    text = n->AddComponent<Text>();
    text->text = shown;
    auto* l = n->AddComponent<AutoLocalizedText>();
    l->SetLocalizedKey(key);  // before the database or the first frame: shows nothing yet
    n->SetActive(true);
    return l;
  }
  // Counts the captured lines that contain the phrase followed by the key. With an empty key every
  // such line matches, so a count of 0 then means that no missing key was reported at all.
  int ErrorsNamingKey(const std::string& key) const {
    return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(), [&](const LogLine& l) {
      return l.text.find("with the key " + key) != std::string::npos;
    }));
  }
  // Points to the text of the latest Element() call. A test with two elements must save the first
  // pointer before making the second. The node owns the component.
  Text* text = nullptr;
};

TEST_F(AutoLocalizedTextTest, TheFirstFrameShowsTheTextInThePlayersLanguageFilledAndInUpperCase) {
  DbManager* db = Start();
  // Set before the first frame, which is when the element looks its text up.
  db->userSettings()->SetLanguage("ru");
  AutoLocalizedText* l = Element("LEVEL");
  l->args = {"7"};
  l->isUppercase = true;
  RunFrames(1);
  EXPECT_EQ(text->text, "УРОВЕНЬ 7");
  EXPECT_EQ(l->textComponent(), text);

  // A new key or new arguments show at once, without waiting for a frame.
  l->isUppercase = false;
  // The argument "7" is still set, but this text has no placeholder, so nothing of it shows.
  l->SetLocalizedKey("DRAW_YOUR_WEAPON");
  EXPECT_EQ(text->text, "Нарисуй своё оружие");
  l->SetLocalizedKey("COMBO");
  l->Format({"12"});
  EXPECT_EQ(text->text, "Комбо x12");
}

TEST_F(AutoLocalizedTextTest, AMissingKeyIsReportedOnceAndTheElementKeepsWhatItShowed) {
  Start();
  AutoLocalizedText* a = Element("NO_SUCH_KEY", "LEVEL 1");
  // Saved now because the next Element() call moves the pointer to the second element.
  Text* first = text;
  Element("NO_SUCH_KEY", "LEVEL 1");
  RunFrames(3);
  // Both calls look the missing key up again after the frames have run; neither may add another
  // report or wipe the text.
  a->Refresh();
  AutoLocalizedText::RefreshAll(*engine);
  EXPECT_EQ(first->text, "LEVEL 1");
  EXPECT_EQ(text->text, "LEVEL 1");
  EXPECT_TRUE(log.Has("There is no LocalizedText with the key NO_SUCH_KEY"));
  EXPECT_EQ(ErrorsNamingKey("NO_SUCH_KEY"), 1);  // two elements, many refreshes, one line
}

TEST_F(AutoLocalizedTextTest, ALanguageWithNoColumnAndAnEmptyKeyLeaveTheElementAsItWas) {
  DbManager* db = Start();
  db->userSettings()->SetLanguage("ja");
  AutoLocalizedText* l = Element("TAP_TO_START");
  RunFrames(1);
  EXPECT_EQ(text->text, "タップしてスタート");
  // No column exists for this language. The Japanese text must stay, with neither an empty text
  // nor another language in its place.
  db->userSettings()->SetLanguage("xx");
  l->Refresh();
  EXPECT_EQ(text->text, "タップしてスタート");  // what it showed stays
  // An empty key means the element has no text of its own to look up, so its fixed wording remains
  // and no error is logged.
  Element("", "fixed");
  RunFrames(1);
  EXPECT_EQ(text->text, "fixed");
  EXPECT_EQ(ErrorsNamingKey(""), 0);
}

TEST_F(AutoLocalizedTextTest, FormattingWithNoArgumentsLeavesThePlaceholders) {
  Start();
  AutoLocalizedText* l = Element("LEVEL");
  l->Format({"3"});
  EXPECT_EQ(text->text, "LEVEL 3");
  // The placeholder comes back although "LEVEL 3" no longer contains one: each Format starts from
  // the text of the key, not from what is on screen, and the empty list replaces the old
  // arguments.
  l->Format({});
  EXPECT_EQ(text->text, "LEVEL {0}");
  EXPECT_TRUE(l->args.empty());
}

TEST(FillPlaceholdersTest, NumberedPlaceholdersTakeTheirArgumentAndTheRestStays) {
  // Numbers count from 0 and may come in any order or repeat: "{1} of {0}" with "3" and "1" gives
  // "1 of 3". A number with no argument stays as written, as do braces with no number in them.
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {"LEVEL {0}", {"12"}, "LEVEL 12"},
      {"{1} of {0}", {"3", "1"}, "1 of 3"},
      {"{0}{0}", {"x"}, "xx"},
      {"{1} left", {"5"}, "{1} left"},       // no such argument
      {"{{0}} and {0}", {"a"}, "{0} and a"}, // doubled braces are literal
      {"{x} {} {", {"a"}, "{x} {} {"},
      {"第 {0} 关", {"4"}, "第 4 关"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutoLocalizedText::FillPlaceholders(c.text, c.args), c.shown) << c.text;
  }
}

TEST(UpperCaseTest, LettersOfEveryLanguageTurnUpperAndTheRestStays) {
  // One letter may become two, as ß does, so the result is not matched letter by letter. Scripts
  // without case and a byte that is not valid UTF-8 pass through unchanged, and the rest of the
  // text is still converted.
  struct Case {
    const char* text;
    const char* upper;
  } cases[] = {
      {"tap to start", "TAP TO START"},
      {"straße", "STRASSE"},
      {"épée à deux mains, garçon", "ÉPÉE À DEUX MAINS, GARÇON"},
      {"continuação, não", "CONTINUAÇÃO, NÃO"},
      {"gràcies, col·lecció", "GRÀCIES, COL·LECCIÓ"},
      {"нарисуй своё оружие", "НАРИСУЙ СВОЁ ОРУЖИЕ"},
      {"ÿ œ ł ž", "Ÿ Œ Ł Ž"},
      {"タップしてスタート 点击开始", "タップしてスタート 点击开始"},
      {"x{0} ♥ ✔", "X{0} ♥ ✔"},
      {"bad \xff byte", "BAD \xff BYTE"},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
}

TEST(LocaleLanguageTest, TheSystemLocaleGivesTheStoredLanguageName) {
  // The expected names are the exact spellings that are stored, uneven as they are, so they must
  // not be tidied here alone. For Chinese the region or script decides: TW, HK and Hant give
  // "zhh", the others "chineese". Encoding, suffix and letter case do not matter.
  struct Case {
    const char* locale;
    const char* stored;  // empty: the game does not speak it
  } cases[] = {
      {"ja_JP.UTF-8", "ja"},  {"ru_RU.UTF-8", "ru"},   {"ca_ES.UTF-8", "cat"},  {"ca_ES@valencia", "cat"},
      {"en_US.UTF-8", "English"}, {"en", "English"},   {"es_MX", "Spanish"},    {"fr_CA.UTF-8", "fr"},
      {"de_AT", "de"},        {"it_IT", "it"},         {"pt_BR.UTF-8", "pt"},   {"zh_CN.UTF-8", "chineese"},
      {"zh_SG", "chineese"},  {"zh_TW.UTF-8", "zhh"},  {"zh_HK", "zhh"},       {"zh-Hant-TW", "zhh"},
      {"zh", "chineese"},     {"C", ""},               {"C.UTF-8", ""},        {"POSIX", ""},
      {"nl_NL.UTF-8", ""},    {"", ""},                {"JA_jp", "ja"},
  };
  for (const auto& c : cases) {
    const std::string stored = GameLanguage::LanguageOfLocale(c.locale);
    EXPECT_EQ(stored, c.stored) << c.locale;
    // Every language the system gives is one the text table has a column for.
    if (!stored.empty()) EXPECT_NE(UserSettings::ShortLanguageOf(stored), "xx") << c.locale;
  }
  // The first argument that is neither null nor empty wins, in the order given; with none set the
  // result is an empty string.
  EXPECT_EQ(GameLanguage::SystemLocale("ru_RU", "ja_JP", "de_DE"), "ru_RU");
  EXPECT_EQ(GameLanguage::SystemLocale("", "ja_JP", "de_DE"), "ja_JP");
  EXPECT_EQ(GameLanguage::SystemLocale(nullptr, nullptr, "de_DE"), "de_DE");
  EXPECT_EQ(GameLanguage::SystemLocale(nullptr, nullptr, nullptr), "");
}

TEST_F(AutoLocalizedTextTest, TheStartTakesTheAskedLanguageElseTheSystemsOnTheFirstStartOnly) {
  // A request comes first, on any start. Without one, the locale is used only on the first start
  // and only if it names a known language; otherwise the stored "English" stays.
  struct Case {
    const char* requested;
    bool firstStart;
    const char* locale;
    const char* stored;  // before: "English"
  } cases[] = {
      {"", true, "ja_JP.UTF-8", "ja"},
      {"", false, "ja_JP.UTF-8", "English"},  // the player's choice stays
      {"", true, "C.UTF-8", "English"},        // a locale the game does not speak
      {"ru", false, "ja_JP.UTF-8", "ru"},      // --language wins, even later
      {"cat_ES.UTF-8", true, "", "cat_ES.UTF-8"},
      {"ca_ES.UTF-8", true, "", "cat"},        // a locale name is taken as its language
      {"xx", true, "ja_JP", "xx"},             // kept: the texts stay as they are
  };
  DbManager* db = Start();
  // The request is static and so outlives this test; it is put back after the loop. The loop uses
  // only EXPECT, so a failed row cannot skip that.
  const std::string saved = GameLanguage::requested;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.requested) + " / " + c.locale);
    // Each row starts from English again, or the language of the row before would still be stored.
    db->userSettings()->SetLanguage("English");
    GameLanguage::requested = c.requested;
    GameLanguage::ChooseAtStart(*db, c.firstStart, c.locale);
    EXPECT_EQ(db->userSettings()->language(), c.stored);
    // Read from the table as well, so the choice is known to be saved and not just held in memory.
    EXPECT_EQ(Read("SELECT language FROM UserSettings"), c.stored);
  }
  GameLanguage::requested = saved;
  EXPECT_TRUE(log.Has("--language xx is no language of the game", true));
}

TEST_F(AutoLocalizedTextTest, ChangingTheLanguageRefreshesEveryTextShownOrNot) {
  DbManager* db = Start();
  Element("PAUSED");
  Text* shownText = text;
  RunFrames(1);
  AutoLocalizedText* hidden = Element("RETRY");
  // Switched off before any frame has run, so only the language change can give this element its
  // German text. It shows that the refresh reaches inactive nodes too.
  hidden->node()->SetActive(false);
  GameLanguage::Change(*engine, "de");
  EXPECT_EQ(db->userSettings()->language(), "de");
  EXPECT_EQ(shownText->text, "PAUSIERT");
  EXPECT_EQ(text->text, "NOCHMAL");
}

}  // namespace
}  // namespace ib
