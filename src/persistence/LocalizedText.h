#pragma once
// One on-screen text in every language the game speaks, one column per short language code.

#include <string>

#include "platform/store/DbTable.h"

namespace ib {

class LocalizedText : public DbTable {
  IB_DB_TABLE(LocalizedText)

 public:
  std::string key;
  std::string es, en, zhs, fr, de, ja, pt, ru, it, cat, zhh;

  void Fields(FieldVisitor& v) override;
  // The text in the language with this short code; null when no column has that code ("xx").
  const std::string* Column(const std::string& shortLanguage) const;
  // The short language codes, in column order.
  static const char* const kLanguages[11];
};

}  // namespace ib
