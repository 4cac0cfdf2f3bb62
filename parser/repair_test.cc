#include "parser/repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "parser/test_parse.h"

namespace sigview {
namespace {

// A define block around one spelled function spec line, as in a file
// "/*[define]" / spec / "[define_end]*/" and a newline.
std::string block(const std::string& spec) {
  return "DEFINE RBRACK " + spec + " DEFINE_END LITERAL=n";
}

// The location that report_error gives the token marked "^" in a spelled
// stream without newlines: line 1, column = offset - 1; offsets 0 and 1 have
// no line start below them and are written "0.0".
std::string marked(const std::string& spelled) {
  const size_t offset = spelled.find('^');
  return offset <= 1 ? "t.c0.0: " : "t.c:1." + std::to_string(offset - 1) + ": ";
}

struct MessageCase {
  const char* what;
  std::string spelled;  // "^" marks the reported token
  std::string message;  // without the location
};

std::vector<MessageCase> message_cases() {
  return {
      // A comma too many: deleting it with the two tokens after it gets furthest.
      {"delete offending and two after",
       block("DEF NAME=f LPAREN NAME=a COLON NAME=int COMMA ^COMMA NAME=b COLON NAME=int RPAREN "
             "ARROW NAME=x COLON PASS"),
       "syntax error: deleting  COMMA NAME COLON"},
      // Every deletion either fails at once or lets the rest parse to the end.
      {"nothing qualifies",
       block("DEF NAME=f LPAREN NAME=a COLON NAME=int ^NAME=b COLON NAME=int RPAREN ARROW NAME=x "
             "COLON PASS"),
       "syntax error found at NAME"},
      // (b) and (c) both score 3: the earlier candidate wins the tie.
      {"tie goes to the last shifted token",
       block("DEF NAME=f LPAREN NAME=a COLON NAME=int COMMA ^NAME=b RPAREN ARROW NAME=x COLON PASS"),
       "syntax error: deleting  NAME RPAREN ARROW"},
      // A deletion of two that then shifts one token before failing.
      {"delete offending and one after",
       block("DEF NAME=f LPAREN NAME=a COLON NAME=int EQ NUMBER=1 ^NUMBER=2 COMMA STAR COMMA "
             "NAME=b COLON NAME=str RPAREN ARROW NAME=x COLON PASS"),
       "syntax error: deleting  NUMBER COMMA"},
      // The block name's "]" is missing; a deletion of three failing at once still counts.
      {"deletion of three failing at once",
       "DEFINE DEF ^NAME=f LPAREN RPAREN ARROW NAME=x COLON PASS DEFINE_END LITERAL=n",
       "syntax error: deleting  NAME LPAREN RPAREN"},
      // The error lies beyond the sixteenth shift: the queue has been cut to 16.
      {"error after the queue is full",
       block("DEF NAME=f LPAREN NAME=a COLON NAME=int COMMA NAME=c COLON NAME=int COMMA NAME=d "
             "COLON NAME=int COMMA NAME=e COLON NAME=int COMMA ^NAME=b RPAREN ARROW NAME=x COLON "
             "PASS"),
       "syntax error: deleting  NAME RPAREN ARROW"},
      // Two tokens of a header block and no converter: nothing after can be deleted.
      {"header without converters", "HEADER ^HEADER_END LITERAL=n",
       "syntax error found at HEADER_END"},
      // The offending token is the last before the end: no deletion of two exists.
      {"offending token followed by the end",
       "DEFINE RBRACK DEF NAME=f LPAREN RPAREN ARROW NAME=x COLON PASS DEFINE_END ^DEFINE",
       "syntax error found at DEFINE"},
      // An error at the very first token: only (a) and (c) exist; (a) shifts one LITERAL.
      {"error at the first token", "^DEFINE_OUTPUT_END LITERAL=a LITERAL=b DEFINE_OUTPUT_END",
       "syntax error: deleting  DEFINE_OUTPUT_END LITERAL"},
  };
}

TEST(RepairTest, MessagesWithAndWithoutDefaultReductions) {
  const ParseTables* tables[] = {&build_parse_tables(), &build_parse_tables_without_defaults()};
  for (const ParseTables* t : tables) {
    for (const MessageCase& c : message_cases()) {
      TestParse p(spelled_tokens(c.spelled), *t);
      EXPECT_TRUE(p.failed) << c.what;
      EXPECT_EQ(p.err, marked(c.spelled) + c.message + "\n") << c.what;
    }
  }
}

TEST(RepairTest, EndOfInputIsReportedAtItsOwnOffset) {
  // Offending EOF: nothing can be deleted. Its offset 1 has no line start
  // below it, so the location is written "0.0".
  const std::string cases[] = {
      "",                                                                  // empty file
      "DEFINE RBRACK DEF NAME=f LPAREN RPAREN ARROW NAME=x COLON PASS DEFINE_END",  // no text after the marker
  };
  for (const ParseTables* t : {&build_parse_tables(), &build_parse_tables_without_defaults()}) {
    for (const std::string& spelled : cases) {
      TestParse p(spelled_tokens(spelled), *t);
      EXPECT_EQ(p.err, "t.c0.0: syntax error found at EOF\n") << spelled;
    }
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RepairTest, FixtureMessagesWithoutDefaultReductions) {
  // The end-to-end syntax-error inputs give the same message, located the
  // same way, when every reduction is listed under its look-aheads.
  int seen = 0;
  const std::filesystem::path fixtures = std::filesystem::path(SIGVIEW_SOURCE_DIR) / "tests/fixtures";
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    const std::filesystem::path input = entry.path() / "input.c";
    if (entry.path().filename().string().rfind("syntax_", 0) != 0 || !std::filesystem::exists(input)) {
      continue;
    }
    std::string want = read_file(entry.path() / "expected_stderr");
    ASSERT_EQ(want.rfind("input.c", 0), 0u) << entry.path();
    want.replace(0, 7, "t.c");
    for (const ParseTables* t : {&build_parse_tables(), &build_parse_tables_without_defaults()}) {
      TestParse p(read_file(input), *t);
      EXPECT_EQ(p.err, want) << entry.path();
    }
    ++seen;
  }
  EXPECT_GE(seen, 9);
}

}  // namespace
}  // namespace sigview
