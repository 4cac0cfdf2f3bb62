/*
 * Checks indent_lines on a table of short texts, covering empty input, leading, final and repeated
 * newlines, carriage returns, tabs, zero bytes and n = 0, and on a long text for the size rule.
 */
#include "printer/indent_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace sigview {
namespace {

TEST(IndentLines, BlanksAfterEveryNewline) {
  const std::string nine(9, ' ');
  struct Case {
    const char* what;
    std::string text;
    int n;
    std::string expected;
  } cases[] = {
      {"empty", "", 9, ""},
      {"no newline: unchanged", "free(buf);", 9, "free(buf);"},
      {"two lines", "a\nb", 9, "a\n" + nine + "b"},
      {"a final newline is followed too", "a\n", 9, "a\n" + nine},
      {"a leading newline", "\nx", 9, "\n" + nine + "x"},
      {"empty line: a line of blanks", "\n\n", 9, "\n" + nine + "\n" + nine},
      {"own blanks stay behind the inserted ones", "a\n  b", 9, "a\n" + nine + "  b"},
      {"only the newline counts", "a\r\n\tb\r", 9, "a\r\n" + nine + "\tb\r"},
      {"every byte value is carried", std::string("\xff\0\n", 3), 2, std::string("\xff\0\n  ", 5)},
      {"n = 0 gives the input", "a\nb\n", 0, "a\nb\n"},
  };
  // The case's what text is streamed into the failure message to name the failing row.
  for (const Case& c : cases) EXPECT_EQ(indent_lines(c.text, c.n), c.expected) << c.what;
}

TEST(IndentLines, LongTextInOnePass) {
  // A text of a hundred thousand lines: the length grows by n per newline.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "x\n";
  std::string result = indent_lines(text, 9);
  // 100000 lines of "x\n" are 200000 bytes and gain 9 blanks each, for 1100000 in all.
  EXPECT_EQ(result.size(), text.size() + 9u * 100000u);
  EXPECT_EQ(result.substr(0, 13), "x\n         x\n");
}

}  // namespace
}  // namespace sigview
