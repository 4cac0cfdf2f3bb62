/*
 * Tests print_conv_result's separator rules, print_converter's three-line record, and the
 * bare-versus-bracketed forms of its type and result lists. The checks cover the captured text
 * and, in places, the number of emitted pieces.
 */
#include "printer/print_header.h"

#include <gtest/gtest.h>

#include "printer/test_lines.h"

namespace sigview {
namespace {

using test::Capture;
using test::lines;

class PrintHeader : public ::testing::Test {
 protected:
  test::Symbols sym;
  // Builds a ConvResult from type, name and the by-reference flag, in that field order.
  ConvResult result(std::string_view type, std::string_view name, bool use_ptr) {
    return ConvResult{sym(type), sym(name), use_ptr};
  }
};

TEST_F(PrintHeader, DeclaratorOfAResult) {
  struct Case {
    const char* what;
    std::string_view type;
    bool use_ptr;
    std::string expected;
    // Expected pieces are type, separator and name, or just two when a trailing "*" drops the
    // separator. " &" wins over the asterisk, so "char *" still gets three.
    int pieces;
  } cases[] = {
      {"value: a blank", "int", false, "int res", 3},
      {"pointer type: nothing between", "char *", false, "char *res", 2},
      {"by reference", "int", true, "int &res", 3},
      {"by reference wins over the asterisk", "char *", true, "char * &res", 3},
      {"an asterisk not at the end", "char *const", false, "char *const res", 3},
      {"an empty type gets the blank", "", false, " res", 3},
  };
  for (const Case& c : cases) {
    Capture cap;
    print_conv_result(cap.out, result(c.type, "res", c.use_ptr));
    EXPECT_EQ(cap.text, c.expected) << c.what;
    EXPECT_EQ(cap.out.pieces(), c.pieces) << c.what;
  }
}

TEST_F(PrintHeader, ConverterRecord) {
  // The fields are, in order, the name, the parameter types and the results; one type and one
  // result both print bare.
  Converter conv{sym("int_conv"), {sym("int")}, {result("int", "value", false)}};
  Capture cap;
  // print_converter ends with " }" and no newline, unlike print_fun_record.
  print_converter(cap.out, conv, 4);
  EXPECT_EQ(cap.text, lines({
                          {4, "{ conv_name = int_conv,"},
                          {6, "conv_param = int,"},
                          {6, "conv_result = int value }"},
                      }));
  // 8 pieces on the name line, 8 on the type line, 4 + 5 on the results line.
  EXPECT_EQ(cap.out.pieces(), 8 + 8 + 9);
}

// Zero entries print "[]," and "()", never bare. At indent 0 the later lines still start two
// blanks in, because those blanks belong to the labels. A quoted name is written as it is.
TEST_F(PrintHeader, ListFormsOfTypesAndResults) {
  struct Case {
    const char* what;
    Converter conv;
    int n;
    std::string expected;
  } cases[] = {
      {"no types, no results", Converter{sym("c"), {}, {}}, 4,
       lines({{4, "{ conv_name = c,"}, {6, "conv_param = [],"}, {6, "conv_result = () }"}})},
      {"two types, two results",
       Converter{sym("c"), {sym("str"), sym("int")}, {result("char *", "s", false), result("int", "n", true)}},
       4, lines({{4, "{ conv_name = c,"}, {6, "conv_param = [str, int],"}, {6, "conv_result = (char *s, int &n) }"}})},
      {"three of each, indent 0",
       Converter{sym("\"q\""),
                 {sym("a"), sym("b"), sym("c")},
                 {result("T", "x", false), result("T", "y", false), result("T", "z", false)}},
       0, lines({{0, "{ conv_name = \"q\","}, {2, "conv_param = [a, b, c],"}, {2, "conv_result = (T x, T y, T z) }"}})},
  };
  for (const Case& c : cases) {
    Capture cap;
    print_converter(cap.out, c.conv, c.n);
    EXPECT_EQ(cap.text, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace sigview
