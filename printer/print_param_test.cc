/*
 * Checks the text that print_param_item and print_parse_arg write into a captured string stream,
 * and how many writes ("pieces") they make. The fixture builds a plain parameter that each test
 * changes field by field. Expected text is built with lines() as blanks plus text for each line,
 * and split_lines() picks out one line when only that line matters. The layout follows fixed
 * steps: fields sit two blanks in from n, parse arguments four, and their later lines ten more, or
 * nine for an AddArg's type line.
 */
#include "printer/print_param.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "printer/test_lines.h"

namespace sigview {
namespace {

using test::Capture;
using test::lines;

// Splits on '\n' with getline, so text without a final newline still yields its last line. Since
// printed items end without a newline, the last element is the record's closing line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class PrintParam : public ::testing::Test {
 protected:
  test::Symbols sym;
  // A function-pointer type used as a ConvArg's type, to show that blanks, parentheses and commas
  // in an argument type print as they are, unquoted.
  const std::string_view signature = "int (*converter)(VxObject *, void *)";

  // x: one type, no default, positional-or-keyword, no parse arguments.
  Param plain_param() {
    // The position 42 never appears in the printed record. The fields left as constructed print as
    // param_default = NONE, (PosOrKwd, Required) and an empty parse-argument list.
    Param p;
    p.param_name = PosSymbol{42, sym("x")};
    p.param_type = {sym("int")};
    p.param_conv = "int_conv";
    return p;
  }
};

TEST_F(PrintParam, MarkersAreTheirWordAfterTheIndent) {
  struct Case {
    ParamItem item;
    int n;
    std::string expected;
  } cases[] = {
      {Bar{}, 13, "             Bar"},      // the function record's indent
      {Slash{}, 13, "             Slash"},
      {Star{}, 13, "             Star"},
      {Slash{}, 0, "Slash"},               // no indent: the word alone
  };
  for (const Case& c : cases) {
    Capture cap;
    print_param_item(cap.out, c.item, c.n);
    EXPECT_EQ(cap.text, c.expected);
    EXPECT_EQ(cap.out.pieces(), c.n + 1) << "one piece per blank and one for the word";
  }
}

TEST_F(PrintParam, WholeRecordWithParseArguments) {
  Param p = plain_param();
  p.param_type = {sym("int"), sym("bool")};
  p.param_default = "\"a, b\"";
  p.kind = ParamKind::KwdOnly;
  p.req = Requiredness::Optional;
  // Every parse argument but the last ends in "},". The last ends in " }]}", which closes both the
  // argument list and the record. The default text is printed as stored, with its quotes and
  // comma.
  p.param_parseargs = {ConvArg{sym("int_conv"), sym(signature)}, MainArg{sym("x"), sym("int"), true},
                       AddArg{sym("x_len"), sym("Vx_ssize_t"), false}};
  Capture cap;
  print_param_item(cap.out, p, 13);
  EXPECT_EQ(cap.text, lines({
                          {13, "{ param_name = x,"},
                          {15, "param_type = [int, bool],"},
                          {15, "param_default = \"a, b\","},
                          {15, "param_kind = (KwdOnly, Optional),"},
                          {15, "param_conv = int_conv,"},
                          {15, "param_parseargs = ["},
                          {17, "ConvArg { arg_name = int_conv,"},
                          {27, "arg_type = int (*converter)(VxObject *, void *)"},
                          {27, "arg_use_ptr = false },"},
                          {17, "MainArg { arg_name = x,"},
                          {27, "arg_type = int,"},
                          {27, "arg_use_ptr = true },"},
                          {17, "AddArg { arg_name = x_len,"},
                          {26, "arg_type = Vx_ssize_t"},
                          {27, "arg_use_ptr = false }]}"},
                      }));
}

// Each row prints at indent 13 and compares one line by zero-based index: 0 name, 1 type, 2
// default, 3 kind, 4 converter, 5 the parse-argument label. With one parse argument, its lines are
// 6 to 8.
TEST_F(PrintParam, FieldLineForms) {
  // Each row changes the plain parameter and names the line it shows.
  struct Case {
    const char* what;
    std::function<void(Param&)> change;
    size_t line;
    std::string expected;
  } cases[] = {
      {"one type name is bare", [](Param&) {}, 1, "               param_type = int,"},
      {"no type name", [](Param& p) { p.param_type = {}; }, 1, "               param_type = [],"},
      {"three type names", [&](Param& p) { p.param_type = {sym("B"), sym("A"), sym("C")}; }, 1,
       "               param_type = [B, A, C],"},
      {"a single name keeps its comma", [&](Param& p) { p.param_type = {sym("a, [b]")}; }, 1,
       "               param_type = a, [b],"},
      {"no default", [](Param&) {}, 2, "               param_default = NONE,"},
      {"the default text NONE", [](Param& p) { p.param_default = "NONE"; }, 2,
       "               param_default = NONE,"},
      {"an empty default", [](Param& p) { p.param_default = ""; }, 2, "               param_default = ,"},
      {"a default with quotes and blanks", [](Param& p) { p.param_default = "'\\n' "; }, 2,
       "               param_default = '\\n' ,"},
      {"an empty converter name", [](Param& p) { p.param_conv = ""; }, 4, "               param_conv = ,"},
      {"no parse arguments", [](Param&) {}, 5, "               param_parseargs = []}"},
      {"one parse argument: no comma", [&](Param& p) { p.param_parseargs = {MainArg{sym("x"), sym("int")}}; },
       8, "                           arg_use_ptr = false }]}"},
  };
  for (const Case& c : cases) {
    Param p = plain_param();
    // The rows show that the printer does not mark where a single type name or a default text
    // ends: "a, [b]" reads like the inside of a list, and the text NONE prints exactly as a
    // missing default does.
    c.change(p);
    Capture cap;
    print_param_item(cap.out, p, 13);
    std::vector<std::string> got = split_lines(cap.text);
    // ASSERT_LT ends the whole test, not just this row, when the output has too few lines, so
    // got[c.line] is never read out of range.
    ASSERT_LT(c.line, got.size()) << c.what;
    EXPECT_EQ(got[c.line], c.expected) << c.what;
  }
}

// With n = 0 the field lines still start with two blanks, so those blanks belong to each label and
// not to the indent.
TEST_F(PrintParam, IndentZeroKeepsTheLabelsOwnBlanks) {
  Capture cap;
  print_param_item(cap.out, plain_param(), 0);
  EXPECT_EQ(cap.text, lines({
                          {0, "{ param_name = x,"},
                          {2, "param_type = int,"},
                          {2, "param_default = NONE,"},
                          {2, "param_kind = (PosOrKwd, Required),"},
                          {2, "param_conv = int_conv,"},
                          {2, "param_parseargs = []}"},
                      }));
}

TEST(ParamKindText, EveryPairHasItsLiteral) {
  struct Case {
    ParamKind kind;
    Requiredness req;
    std::string_view text;
  } cases[] = {
      {ParamKind::KwdOnly, Requiredness::Optional, "(KwdOnly, Optional)"},
      {ParamKind::KwdOnly, Requiredness::Required, "(KwdOnly, Required)"},
      {ParamKind::PosOrKwd, Requiredness::Optional, "(PosOrKwd, Optional)"},
      {ParamKind::PosOrKwd, Requiredness::Required, "(PosOrKwd, Required)"},
      {ParamKind::Pos, Requiredness::Optional, "(Pos, Optional)"},
      {ParamKind::Pos, Requiredness::Required, "(Pos, Required)"},
      {ParamKind::Group, Requiredness::Optional, "(Group, Optional)"},
      {ParamKind::Group, Requiredness::Required, "(Group, Required)"},  // never built, still printable
  };
  for (const Case& c : cases) EXPECT_EQ(param_kind_text(c.kind, c.req), c.text);
}

// Only MainArg puts a comma after its type. A ConvArg built without a use_ptr value prints false,
// and empty names and types leave nothing between "= " and the next character.
TEST_F(PrintParam, ParseArgumentForms) {
  struct Case {
    const char* what;
    ParseArg arg;
    int n;
    std::string expected;
  } cases[] = {
      {"ConvArg prints false and no comma after its type", ConvArg{sym("c"), sym("T")}, 17,
       lines({{17, "ConvArg { arg_name = c,"}, {27, "arg_type = T"}, {27, "arg_use_ptr = false }"}})},
      {"MainArg by reference", MainArg{sym("x"), sym("char *"), true}, 17,
       lines({{17, "MainArg { arg_name = x,"}, {27, "arg_type = char *,"}, {27, "arg_use_ptr = true }"}})},
      {"MainArg by value", MainArg{sym("x"), sym("int"), false}, 17,
       lines({{17, "MainArg { arg_name = x,"}, {27, "arg_type = int,"}, {27, "arg_use_ptr = false }"}})},
      {"AddArg: one blank less before arg_type only", AddArg{sym("x_n"), sym("int"), true}, 17,
       lines({{17, "AddArg { arg_name = x_n,"}, {26, "arg_type = int"}, {27, "arg_use_ptr = true }"}})},
      {"indent 0 and empty texts", MainArg{sym(""), sym(""), false}, 0,
       lines({{0, "MainArg { arg_name = ,"}, {10, "arg_type = ,"}, {10, "arg_use_ptr = false }"}})},
  };
  for (const Case& c : cases) {
    Capture cap;
    print_parse_arg(cap.out, c.arg, c.n);
    EXPECT_EQ(cap.text, c.expected) << c.what;
  }
}

TEST_F(PrintParam, EveryBlankAndPieceIsItsOwnWrite) {
  // Two type names, no default, no parse arguments at indent 13: name line
  // 17, type line 20, default line 16, kind and converter lines 17 each, and
  // 15 for the blanks, the parseargs label and "]}".
  Param p = plain_param();
  p.param_type = {sym("A"), sym("B")};
  Capture cap;
  print_param_item(cap.out, p, 13);
  EXPECT_EQ(cap.out.pieces(), 17 + 20 + 16 + 17 + 17 + 15);

  // A parse argument at indent 17: 21 pieces per line, the last 20 with " }".
  Capture arg;
  print_parse_arg(arg.out, MainArg{sym("x"), sym("int"), true}, 17);
  // The total is 21 = 17 indent blanks plus 4 writes for each line. The ten extra blanks on the
  // later lines add no writes, so they go out inside the label text.
  EXPECT_EQ(arg.out.pieces(), 21 + 21 + 20);
}

TEST_F(PrintParam, FailedFlushEndsTheItemAtThatPiece) {
  // Piece 15 is the name, right after "{ param_name = ".
  Capture cap;
  // Write number 15 fails with code 28, and print_param_item lets the failure through as an Io.
  cap.out.fail_from_piece(15, 28);
  try {
    print_param_item(cap.out, plain_param(), 13);
    FAIL() << "no failure raised";
  } catch (const Io& io) {
    EXPECT_EQ(io.op, "flushOut");
    EXPECT_EQ(io.name, "<stdout>");
    EXPECT_EQ(io.err, 28);
  }
  // The text holds writes 1 to 14, the 13 blanks and the label, and nothing from the failed name
  // write.
  EXPECT_EQ(cap.text, "             { param_name = ");
  // The failed write is counted, and no write after it is tried.
  EXPECT_EQ(cap.out.pieces(), 15);
}

}  // namespace
}  // namespace sigview
