#pragma once
// A text element shown in the player's language: the component holds the text's key in the
// game database's text table and, when the element first shows, writes the text of that key
// in the player's language into the Text of its node, filled with its arguments ({0}, {1}...)
// and turned to upper case when asked. A key the table lacks, or a language with no column,
// leaves the element showing what it showed.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ib {

class Engine;
class Text;

class AutoLocalizedText : public Component {
  IB_COMPONENT(AutoLocalizedText)
 public:
  // Turn the text to upper case before showing it.
  bool isUppercase = false;
  // Filled into the text's numbered placeholders; none by default.
  std::vector<std::string> args;

  void Fields(FieldVisitor& v) override;
  // The first frame shows the text.
  void Start() override;

  // The key of the text; setting it shows the new key's text at once.
  const std::string& localizedKey() const { return _localizedKey; }
  void SetLocalizedKey(std::string key);
  // The Text of the same node (looked up on first use).
  Text* textComponent();

  // Writes the localised text into the element.
  void Refresh();
  // Stores the arguments and shows the text filled with them.
  void Format(std::vector<std::string> newArgs);

  // The text with {0} as the first argument, {1} as the second...; "{{" and "}}" give single
  // braces, and a placeholder without an argument stays as it is.
  static std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& args);
  // Shows every localised text of the scene again, shown or not (the language changed).
  static void RefreshAll(Engine& engine);
  // For texts the game composes: writes fallback into the Text, then shows key with args in
  // its place through the node's AutoLocalizedText (added when the node has none).
  static void Show(Text* text, const std::string& key, std::vector<std::string> args, const std::string& fallback);

 private:
  std::string _localizedKey;
  Ref<Text> _textComponent;
};

}  // namespace ib
