#include "parser/parse_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace sigview {
namespace {

// The start-up values both parses share, over an in-memory error stream.
struct Context {
  std::string err;
  OutStream err_stream{&err, "<stderr>"};
  ErrorState state;
  ErrorContext error_context{err_stream, state};
  NameTable name_table;
  NameTable text_table;
  ActionEnv env{name_table, text_table, error_context};
  ParseContext pc{state, error_context, build_lexer_tables(), build_parse_tables(), env};
};

// A file in the test's temporary directory, removed at the end.
struct TempFile {
  explicit TempFile(const std::string& bytes)
      : path(testing::TempDir() + "sigview_parse_file_" + std::to_string(getpid()) + ".c") {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

TEST(ParseFileTest, OpenFailurePassesThroughAfterTheReset) {
  Context c;
  c.state.file_name = "earlier.h";
  c.state.line_number = 7;
  try {
    parse_file("no/such/file.c", c.pc);
    FAIL() << "no failure";
  } catch (const Io& io) {
    EXPECT_EQ(io.op, "openIn");
    EXPECT_EQ(io.name, "no/such/file.c");
  }
  EXPECT_EQ(c.err, "");
  // The error state already points at the file.
  EXPECT_EQ(c.state.file_name, "no/such/file.c");
  EXPECT_EQ(c.state.line_number, 1);
  EXPECT_EQ(c.state.line_starts, std::vector<int32_t>{1});
}

TEST(ParseFileTest, SyntaxErrorEndsTheRunWithStatusOne) {
  Context c;
  TempFile file("text\n/*[define]\ndef f(a: int b: int) -> x: pass\n[define_end]*/\n");
  try {
    parse_file(file.path, c.pc);
    FAIL() << "no failure";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 1);
  }
  EXPECT_EQ(c.err, file.path + ":3.14: syntax error found at NAME\n");
}

TEST(ParseFileTest, EachCallStartsAgainAtLineOne) {
  Context c;
  TempFile file("one\ntwo\n");
  EXPECT_EQ(parse_file(file.path, c.pc).size(), 1u);
  EXPECT_EQ(c.state.line_number, 3);
  EXPECT_EQ(parse_file(file.path, c.pc).size(), 1u);
  // Read to its end again: its two newlines, newest last, after the initial 1.
  EXPECT_EQ(c.state.line_number, 3);
  EXPECT_EQ(c.state.line_starts, (std::vector<int32_t>{1, 3, 7}));
  EXPECT_EQ(c.err, "");
}

TEST(ParseFileTest, ParseInputReportsIllegalCharactersAndEmptyFiles) {
  struct Case {
    const char* bytes;
    const char* err;
  } cases[] = {
      // An illegal character as the first byte of a block's spec.
      {"/*[define]$", "m.c:1.9: illegal character '$'\n"},
      // Nothing but the end of input.
      {"", "m.c0.0: syntax error found at EOF\n"},
  };
  for (const Case& k : cases) {
    Context c;
    InFile input = InFile::from_memory(k.bytes, InFile::kChunk, "m.c");
    EXPECT_THROW(parse_input(input, c.pc), RunEnded) << k.bytes;
    EXPECT_EQ(c.err, k.err) << k.bytes;
    EXPECT_EQ(c.state.file_name, "m.c");
  }
}

}  // namespace
}  // namespace sigview
