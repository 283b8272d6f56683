/*
 * Lists the table columns of a localised text row and finds the column of a language by its short
 * code.
 */
#include "persistence/LocalizedText.h"

namespace ib {

const char* const LocalizedText::kLanguages[11] = {"es", "en", "zhs", "fr", "de", "ja",
                                                   "pt", "ru", "it",  "cat", "zhh"};

void LocalizedText::Fields(FieldVisitor& v) {
  DbTable::Fields(v);
  v.Field("key", key);
  v.Field("es", es);
  v.Field("en", en);
  v.Field("zhs", zhs);
  v.Field("fr", fr);
  v.Field("de", de);
  v.Field("ja", ja);
  v.Field("pt", pt);
  v.Field("ru", ru);
  v.Field("it", it);
  v.Field("cat", cat);
  v.Field("zhh", zhh);
}

const std::string* LocalizedText::Column(const std::string& code) const {
  // Must keep the order of kLanguages, since the position of the matching code picks the column:
  // "zhs" matches at 2 and gives &zhs.
  const std::string* columns[11] = {&es, &en, &zhs, &fr, &de, &ja, &pt, &ru, &it, &cat, &zhh};
  for (int i = 0; i < 11; ++i) {
    if (code == kLanguages[i]) return columns[i];
  }
  return nullptr;
}

}  // namespace ib
