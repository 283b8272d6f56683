/*
 * Turns a text key and its arguments into what a node's Text shows. Start, a new key, new
 * arguments and a change of language all end in Refresh, which looks the key up through DbManager,
 * fills the placeholders and writes the result. Show attaches the component to texts composed by
 * the game, so RefreshAll reaches those as well.
 */
#include "persistence/AutoLocalizedText.h"

#include <cctype>

#include "persistence/DbManager.h"
#include "persistence/TextCase.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Text.h"

namespace ib {

IB_REGISTER_COMPONENT(AutoLocalizedText);

IB_AT_STARTUP(RegisterAutoLocalizedTextCalls) {
  RegisterMethod<AutoLocalizedText>("Refresh", &AutoLocalizedText::Refresh);
}

void AutoLocalizedText::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("localizedKey", _localizedKey);
  v.Field("isUppercase", isUppercase);
  v.Field("args", args);
}

void AutoLocalizedText::Start() { Refresh(); }

void AutoLocalizedText::SetLocalizedKey(std::string key) {
  _localizedKey = std::move(key);
  Refresh();
}

Text* AutoLocalizedText::textComponent() {
  if (!_textComponent && node()) _textComponent = node()->GetComponent<Text>();
  return _textComponent.get();
}

void AutoLocalizedText::Refresh() {
  // Each early return here leaves the element's present text untouched, which is what lets a
  // fallback survive.
  if (IsDestroyed() || !node() || _localizedKey.empty()) return;
  DbManager* db = DbManager::get();
  if (!db) return;
  std::string text = db->Localize(_localizedKey);
  if (text.empty()) return;
  if (!args.empty()) text = FillPlaceholders(text, args);
  // Upper case comes after the filling, so the arguments are capitalised too.
  if (isUppercase) text = UpperCase(text);
  if (Text* t = textComponent()) t->SetText(std::move(text));
}

void AutoLocalizedText::Format(std::vector<std::string> newArgs) {
  args = std::move(newArgs);
  Refresh();
}

std::string AutoLocalizedText::FillPlaceholders(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Doubled braces are tested before placeholders, so "{{0}}" becomes the literal "{0}" and is
    // not filled.
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      // At most five digits are read, which keeps the index from overflowing; a longer number does
      // not meet its closing brace and stays as written.
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - i < 6) {
        index = index * 10 + static_cast<std::size_t>(text[j] - '0');
        ++j;
      }
      // With the single argument "3", "Level {0}" gives "Level 3", while "{1}" and "{}" fail this
      // test and are copied character by character.
      if (j > i + 1 && j < text.size() && text[j] == '}' && index < args.size()) {
        out += args[index];
        // Stops on the closing brace; the loop's own increment steps past it.
        i = j;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

void AutoLocalizedText::RefreshAll(Engine& engine) {
  for (AutoLocalizedText* t : engine.FindObjectsOfType<AutoLocalizedText>(true)) t->Refresh();
}

void AutoLocalizedText::Show(Text* text, const std::string& key, std::vector<std::string> args,
                             const std::string& fallback) {
  if (!text) return;
  text->SetText(fallback);
  Node* n = text->node();
  if (!n) return;
  // A text the game composes follows later changes of language like the scene's own.
  AutoLocalizedText* l = n->GetComponent<AutoLocalizedText>();
  if (!l) l = n->AddComponent<AutoLocalizedText>();
  // The key is set directly because SetLocalizedKey would refresh at once with the previous
  // arguments; Format stores the new ones and refreshes once.
  l->_localizedKey = key;
  l->Format(std::move(args));
}

}  // namespace ib
