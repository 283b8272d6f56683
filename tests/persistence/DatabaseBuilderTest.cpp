// The build-time database builder: good sources make the file; a bad statement stops the
// build naming the file and line, and writes nothing.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "TestEngine.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

// A status of -1 means no exit code was obtained, so a builder that never ran cannot pass for the
// 0 or 1 the tests expect.
struct RunResult {
  int status = -1;
  std::string output;
};

// Runs the real builder through the shell and waits for it. The single quotes keep a path with
// spaces as one argument, and the sources are passed in the order given.
RunResult Build(const std::string& out, const std::vector<std::string>& sources) {
  std::string cmd = std::string("'") + INKBRAWL_BINARY_DIR "/tools/build_database' '" + out + "'";
  for (const auto& s : sources) cmd += " '" + s + "'";
  // popen reads only standard output, so errors are folded into the same pipe.
  cmd += " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), static_cast<int>(buf.size()), p)) r.output += buf.data();
  // pclose gives a wait status, not an exit code, and must be decoded before it is compared.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class DatabaseBuilderTest : public ::testing::Test {
 protected:
  std::string Source(const std::string& name, const std::string& text) {
    std::string path = dir.File(name);
    std::ofstream(path) << text;
    return path;
  }
  test::TempDir dir;
};

TEST_F(DatabaseBuilderTest, GoodSourcesMakeTheDatabaseInOrder) {
  auto schema = Source("schema.sql", "-- tables\nCREATE TABLE Note (id INTEGER PRIMARY KEY, text TEXT UNIQUE);\n");
  // The doubled quote is SQL's escape for one quote, and the closing comment checks that text
  // after the last statement is not taken for a bad one.
  auto rows = Source("rows.sql", "INSERT INTO Note (text) VALUES ('it''s'), ('b');\n/* done */\n");
  RunResult r = Build(dir.File("out.bytes"), {schema, rows});
  ASSERT_EQ(r.status, 0) << r.output;
  SQLite::Database db(dir.File("out.bytes"), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT count(*) FROM Note").getInt(), 2);
  EXPECT_EQ(db.execAndGet("SELECT text FROM Note WHERE id = 1").getString(), "it's");
  EXPECT_FALSE(fs::exists(dir.File("out.bytes.tmp")));
}

TEST_F(DatabaseBuilderTest, ABadStatementStopsTheBuildNamingFileAndLine) {
  auto schema = Source("schema.sql", "CREATE TABLE Note (id INTEGER PRIMARY KEY, text TEXT UNIQUE);\n");
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"syntax.sql", "INSERT INTO Note (text) VALUES ('a');\n\nINSERT INTO Note (text) VALUS ('b');\n",
       "syntax.sql:3: error: near \"VALUS\": syntax error"},
      {"table.sql", "-- one\n-- two\nINSERT INTO Nope (text) VALUES ('a');\n", "table.sql:3: error: no such table: Nope"},
      {"twice.sql", "INSERT INTO Note (text) VALUES ('a');\nINSERT INTO Note (text)\n  VALUES ('a');\n",
       "twice.sql:2: error: UNIQUE constraint failed: Note.text"},
      {"empty.sql", "-- nothing here\n", "empty.sql:1: error: the file holds no statement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears any earlier output, so the existence checks below speak of this build alone.
    fs::remove(dir.File("out.bytes"));
    RunResult r = Build(dir.File("out.bytes"), {schema, Source(c.name, c.text)});
    EXPECT_EQ(r.status, 1);
    // File puts the folder before the whole message, so the match demands the source's full path
    // ahead of the line number.
    EXPECT_NE(r.output.find(dir.File(c.message)), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.File("out.bytes")));
    EXPECT_FALSE(fs::exists(dir.File("out.bytes.tmp")));
  }
  RunResult missing = Build(dir.File("out.bytes"), {dir.File("absent.sql")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("absent.sql:1: error: cannot read the file"), std::string::npos) << missing.output;
}

}  // namespace
}  // namespace ib
