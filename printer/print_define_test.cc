/*
 * Tests the define-block printers piece by piece. print_cdecl, print_cleanup, print_fun_record and
 * print_groups write into a Capture. The Capture's text is compared with the expected lines, and
 * for some cases its count of emitted pieces is checked as well. The fixture's Symbols turns
 * strings into Symbol values. open_file_record gives a Keywords record with no parameters and no
 * groups, which later tests modify.
 */
#include "printer/print_define.h"

#include <gtest/gtest.h>

#include "printer/print_fun_record.h"
#include "printer/test_lines.h"

namespace sigview {
namespace {

using test::Capture;
using test::lines;

class PrintDefine : public ::testing::Test {
 protected:
  test::Symbols sym;

  FunRecord open_file_record() {
    FunRecord r;
    r.fun_fqname = sym("sample.open_file");
    r.fun_name = sym("open_file");
    r.fun_cname = sym("sample_open_file");
    r.fun_kind = FunKind::Keywords;
    r.fun_result = sym("int");
    return r;
  }
};

// Only the label rows get indentation; text after a newline inside the initialiser starts at
// column 0.
TEST_F(PrintDefine, CDeclRecord) {
  struct Case {
    const char* what;
    std::optional<std::string_view> rvalue;
    int n;
    std::string expected;
  } cases[] = {
      {"no initialiser", std::nullopt, 9,
       lines({{9, "{ cdecl_name = p,"}, {11, "cdecl_type = char *,"}, {11, "cdecl_rvalue = NONE }"}})},
      {"an initialiser", "NULL", 9,
       lines({{9, "{ cdecl_name = p,"}, {11, "cdecl_type = char *,"}, {11, "cdecl_rvalue = NULL }"}})},
      {"an empty initialiser", "", 0,
       lines({{0, "{ cdecl_name = p,"}, {2, "cdecl_type = char *,"}, {2, "cdecl_rvalue =  }"}})},
      {"a newline inside is not indented", "f(a,\nb)", 9,
       lines({{9, "{ cdecl_name = p,"}, {11, "cdecl_type = char *,"}, {11, "cdecl_rvalue = f(a,"}, {0, "b) }"}})},
  };
  for (const Case& c : cases) {
    Capture cap;
    print_cdecl(cap.out, CDecl{sym("p"), sym("char *"), c.rvalue}, c.n);
    EXPECT_EQ(cap.text, c.expected) << c.what;
    // print_cdecl emits n + 4 pieces on each of its first two lines (indent blanks, label, value,
    // end, newline) and n + 3 on the last (indent blanks, label, value, " }"), so 3n + 11 in all,
    // e.g. 38 for n = 9. An initialiser containing a newline is still one piece.
    EXPECT_EQ(cap.out.pieces(), 3 * c.n + 11) << c.what;
  }
}

TEST_F(PrintDefine, CleanupLine) {
  // print_cleanup writes from "CLEANUP_SOURCE" up to the closing "]".
  const std::string nine(9, ' ');
  struct Case {
    const char* what;
    std::optional<std::string_view> cleanup;
    std::string expected;
  } cases[] = {
      {"absent", std::nullopt, "CLEANUP_SOURCE NONE"},
      {"empty", "", "CLEANUP_SOURCE[    ]"},
      {"one line", "free(buf);", "CLEANUP_SOURCE[free(buf);    ]"},
      {"two lines", "a\nb", "CLEANUP_SOURCE[a\n" + nine + "b    ]"},
      {"a single newline", "\n", "CLEANUP_SOURCE[\n" + nine + "    ]"},
      {"an indented line and an empty one", "\n  x;\n\ny;", "CLEANUP_SOURCE[\n" + nine + "  x;\n" + nine + "\n" + nine + "y;    ]"},
  };
  // In the empty case "CLEANUP_SOURCE[" is followed directly by the four blanks and "]" that close
  // every present cleanup.
  for (const Case& c : cases) {
    Capture cap;
    print_cleanup(cap.out, c.cleanup);
    EXPECT_EQ(cap.text, c.expected) << c.what;
  }
  // The text goes out as one piece, however many lines it has.
  Capture cap;
  print_cleanup(cap.out, std::string_view("a\nb\nc\nd\n"));
  // The count is "CLEANUP_SOURCE[", then the whole re-indented text, then four single blanks, then
  // "]".
  EXPECT_EQ(cap.out.pieces(), 1 + 1 + 4 + 1);
}

// With no parameters, nothing is written between "fun_params = [" and "],", which share one line.
TEST_F(PrintDefine, FunRecordWithoutParametersOrGroups) {
  Capture cap;
  print_fun_record(cap.out, open_file_record());
  EXPECT_EQ(cap.text, lines({
                          {9, "{ fun_fqname = sample.open_file,"},
                          {11, "fun_name = open_file,"},
                          {11, "fun_cname = sample_open_file,"},
                          {11, "fun_kind = Keywords,"},
                          {11, "fun_params = [],"},
                          {11, "fun_result = int,"},
                          {11, "fun_groups = NONE },"},
                          {0, ""},
                      }));
}

TEST_F(PrintDefine, FunRecordWithMarkersAndGroups) {
  FunRecord r = open_file_record();
  r.fun_kind = FunKind::Tuple;
  // An empty name still gets its label and ",", giving "fun_name = ,".
  r.fun_name = sym("");
  // Marker items print as a bare word on their own line at indent 13. A "," follows every item but
  // the last, and "]," directly follows the last.
  r.fun_params = {Slash{}, Bar{}};
  r.fun_groups = std::vector<std::vector<Symbol>>{{sym("a"), sym("b")}, {sym("c")}};
  Capture cap;
  print_fun_record(cap.out, r);
  EXPECT_EQ(cap.text, lines({
                          {9, "{ fun_fqname = sample.open_file,"},
                          {11, "fun_name = ,"},
                          {11, "fun_cname = sample_open_file,"},
                          {11, "fun_kind = Tuple,"},
                          {11, "fun_params = ["},
                          {13, "Slash,"},
                          {13, "Bar],"},
                          {11, "fun_result = int,"},
                          {11, "fun_groups = [[a, b], [c]] },"},
                          {0, ""},
                      }));
}

TEST_F(PrintDefine, KindsAndGroupForms) {
  EXPECT_EQ(fun_kind_text(FunKind::Switch), "Switch");
  EXPECT_EQ(fun_kind_text(FunKind::Tuple), "Tuple");
  EXPECT_EQ(fun_kind_text(FunKind::Keywords), "Keywords");

  using Groups = std::optional<std::vector<std::vector<Symbol>>>;
  using Group = std::vector<Symbol>;
  struct Case {
    const char* what;
    Groups groups;
    std::string expected;
  } cases[] = {
      {"absent", std::nullopt, "NONE"},
      {"present, no groups", Groups(std::in_place), "[]"},
      {"one group of one name keeps both brackets", Groups({Group{sym("a")}}), "[[a]]"},
      {"one empty group", Groups({Group{}}), "[[]]"},
      {"empty group first", Groups({Group{}, Group{sym("x")}}), "[[], [x]]"},
      {"empty group last", Groups({Group{sym("x")}, Group{}}), "[[x], []]"},
      {"separators between names and groups", Groups({Group{sym("a"), sym("b"), sym("c")}, Group{sym("d")}}),
       "[[a, b, c], [d]]"},
  };
  // Groups(std::in_place) holds a present but empty list, which prints "[]", while an absent one
  // prints "NONE". A group keeps its brackets even when it is empty or holds one name.
  for (const Case& c : cases) {
    Capture cap;
    print_groups(cap.out, c.groups);
    EXPECT_EQ(cap.text, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace sigview
