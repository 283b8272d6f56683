// Builds the shipped game database from its SQL sources:
//   build_database OUTPUT SOURCE.sql...
// Runs every statement of every source, in order, into a fresh SQLite file and writes it to
// OUTPUT only when all of them succeeded. A bad statement stops the build with
//   FILE:LINE: error: MESSAGE
// naming the line where SQLite found the fault.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Counts the newlines before the offset, so lines start at 1: in "a\nb" offset 0 gives 1 and
// offset 2 gives 2. An offset past the end gives the last line.
int LineAt(const std::string& text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return line;
}

// The offset of the first character that is neither blank nor inside a comment.
std::size_t SkipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size()) {
    char c = text[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++at;
    } else if (text.compare(at, 2, "--") == 0) {
      while (at < text.size() && text[at] != '\n') ++at;
    } else if (text.compare(at, 2, "/*") == 0) {
      std::size_t end = text.find("*/", at + 2);
      at = end == std::string::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  return at;
}

bool Fail(const std::string& file, int line, const std::string& message) {
  std::cerr << file << ":" << line << ": error: " << message << "\n";
  return false;
}

// Prepares and runs one statement at a time, since a later one may need a table that an earlier
// one creates. The first fault returns at once and leaves the transaction open; main then closes
// the database and deletes the temporary file.
bool RunFile(sqlite3* db, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(file, 1, "cannot read the file");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::size_t at = 0;
  int statements = 0;
  while (true) {
    at = SkipBlanks(text, at);
    if (at >= text.size()) break;
    const char* start = text.c_str() + at;
    const char* tail = nullptr;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, start, static_cast<int>(text.size() - at), &st, &tail);
    if (rc != SQLITE_OK) {
      // The offset counts from the start of this statement, hence the added `at`. It is -1 when
      // SQLite can name no place, and the statement's first line is reported instead.
      int off = sqlite3_error_offset(db);
      return Fail(file, LineAt(text, at + (off >= 0 ? static_cast<std::size_t>(off) : 0)), sqlite3_errmsg(db));
    }
    const std::size_t next = static_cast<std::size_t>(tail - text.c_str());
    // A lone semicolon compiles to no statement: step over it without counting it.
    if (!st) {
      at = next;
      continue;
    }
    // Rows are dropped, but a statement has to be stepped to its end to take full effect.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      // Copied before the finalize, as SQLite owns the text and later calls may overwrite it.
      std::string msg = sqlite3_errmsg(db);
      sqlite3_finalize(st);
      return Fail(file, LineAt(text, at), msg);
    }
    sqlite3_finalize(st);
    ++statements;
    at = next;
  }
  if (statements == 0) return Fail(file, 1, "the file holds no statement");
  return true;
}

bool Exec(sqlite3* db, const char* sql, const std::string& what) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::cerr << "build_database: " << what << ": " << (err ? err : "unknown error") << "\n";
    sqlite3_free(err);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: build_database OUTPUT SOURCE.sql...\n";
    return 2;
  }
  const std::string output = argv[1];
  const std::string temp = output + ".tmp";
  std::error_code ec;
  fs::create_directories(fs::path(output).parent_path(), ec);
  // A file left by an interrupted run would otherwise be opened with its old tables still in it.
  fs::remove(temp, ec);

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::cerr << "build_database: cannot create " << temp << ": " << (db ? sqlite3_errmsg(db) : "out of memory") << "\n";
    // A failed open usually still hands back a handle that must be closed; closing null does
    // nothing.
    sqlite3_close(db);
    return 1;
  }
  // One transaction spans all sources, so a source must not commit by itself: the COMMIT below
  // would then fail.
  bool ok = Exec(db, "PRAGMA journal_mode=DELETE; BEGIN", "cannot start");
  for (int i = 2; ok && i < argc; ++i) ok = RunFile(db, argv[i]);
  // VACUUM cannot run inside a transaction, so it follows the COMMIT.
  ok = ok && Exec(db, "COMMIT", "cannot commit") && Exec(db, "VACUUM", "cannot compact");
  if (ok) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const char* r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (!r || std::string(r) != "ok") {
        std::cerr << "build_database: the built database fails its integrity check\n";
        ok = false;
      }
    }
    // sqlite3_close refuses to close while a statement is still open.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (!ok) {
    fs::remove(temp, ec);
    std::cerr << "build_database: " << output << " was not written\n";
    return 1;
  }
  // Until this rename an earlier OUTPUT stays as it was.
  fs::rename(temp, output, ec);
  if (ec) {
    std::cerr << "build_database: cannot write " << output << ": " << ec.message() << "\n";
    // Comes after the message, because this call overwrites `ec`.
    fs::remove(temp, ec);
    return 1;
  }
  return 0;
}
