/*
 * Checks that a filter given as alternating arguments, a column with its operator and then a
 * value, comes out in two forms: a readable text with the values written in, and SQL with a ? per
 * value beside a list of those values in the same order. One malformed column part makes the whole
 * clause invalid and leaves it without conditions. A trailing argument without a partner is logged
 * and dropped, and a separate check compares a clause's columns with a given set.
 */
#include "platform/store/WhereClause.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace ib {
namespace {

TEST(WhereClauseTest, ReadsAsTheFilterTextAndRunsWithBoundValues) {
  struct Case {
    WhereClause clause;
    std::string text;
    std::string sql;
    std::vector<SqlValue> values;
  } cases[] = {
      {HashWhere("idName =", "DatabaseVersion"), "idName = 'DatabaseVersion'", "\"idName\" = ?",
       {std::string("DatabaseVersion")}},
      {HashWhere("idName =", "DatabaseVersion", "value >", 5), "idName = 'DatabaseVersion' AND value > 5",
       "\"idName\" = ? AND \"value\" > ?", {std::string("DatabaseVersion"), 5LL}},
      {HashWhere("value <=", 2.5f, "name like", "Ban%"), "value <= 2.5 AND name like 'Ban%'",
       "\"value\" <= ? AND \"name\" LIKE ?", {2.5, std::string("Ban%")}},
      {HashWhere("  amount   !=  ", 0), "  amount   !=   0", "\"amount\" != ?", {0LL}},
      {HashWhere("code <>", "O'Brien"), "code <> 'O''Brien'", "\"code\" <> ?", {std::string("O'Brien")}},
  };
  // The text keeps the caller's spacing and doubles a quote, so O'Brien reads 'O''Brien', while
  // the SQL is tidied and the bound value stays O'Brien.
  for (const auto& c : cases) {
    EXPECT_TRUE(c.clause.valid()) << c.text << ": " << c.clause.error();
    EXPECT_EQ(c.clause.text(), c.text);
    EXPECT_EQ(static_cast<const std::string&>(c.clause), c.text);
    EXPECT_EQ(c.clause.sql(), c.sql);
    EXPECT_EQ(c.clause.values(), c.values) << c.text;
  }
}

TEST(WhereClauseTest, AnythingButAColumnWithAnAllowedOperatorMakesTheClauseInvalid) {
  const char* parts[] = {
      "idName",                         // no operator
      "= 'x' OR 1=1 --",                // no column
      "idName = 1 OR idName =",         // more than a column and an operator
      "idName; DROP TABLE RSettings; =",
      "1idName =",                      // not a name
      "idName IN",                      // not allowed
      "\"idName\" =",                   // quoting is not a name
  };
  for (const char* p : parts) {
    WhereClause w = HashWhere(p, "x");
    EXPECT_FALSE(w.valid()) << p;
    EXPECT_TRUE(w.conditions().empty()) << p;
  }
  EXPECT_FALSE(HashWhere(5, "x").valid());  // a number is not a column
}

TEST(WhereClauseTest, AnOddCountLogsAndDropsTheUnpairedArgument) {
  LogCapture log;
  WhereClause w = HashWhere("idName =", "DatabaseVersion", "value >");
  EXPECT_TRUE(log.Has("HashWhere needs an even number of arguments"));
  EXPECT_TRUE(w.valid());
  EXPECT_EQ(w.text(), "idName = 'DatabaseVersion'");
  EXPECT_EQ(w.values().size(), 1u);
}

TEST(WhereClauseTest, ColumnsAreCheckedAgainstTheTable) {
  WhereClause w = HashWhere("idName =", "a", "secret =", 1);
  std::string stranger;
  // The set lacks secret, so the check fails and hands that name back; the pointer for it may be
  // left out.
  EXPECT_FALSE(w.UsesOnly({"id", "idName", "value"}, &stranger));
  EXPECT_EQ(stranger, "secret");
  EXPECT_TRUE(w.UsesOnly({"idName", "secret"}));
}

}  // namespace
}  // namespace ib
