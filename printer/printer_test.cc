/*
 * Checks print_program_item on hand-built SOURCE, HEADER and DEFINE items, comparing the exact
 * text and, where it matters, the number of writes the Capture stream counts. A SOURCE item prints
 * as a fixed placeholder, and a HEADER item as its converter records. A DEFINE item prints its C
 * name, specification and output marker, with the function record, parameters and parse arguments
 * nested inside. The last test makes each write fail in turn and checks that printing stops there
 * with an Io error, leaving a prefix of the full text.
 */
#include "printer/printer.h"

#include <gtest/gtest.h>

#include "printer/test_lines.h"

namespace sigview {
namespace {

using test::Capture;
using test::lines;

class PrintItem : public ::testing::Test {
 protected:
  test::Symbols sym;

  // Prints into a fresh Capture and returns the text. When pieces is given, it also receives the
  // number of writes made.
  std::string print(const ProgramItem& item, int64_t* pieces = nullptr) {
    Capture cap;
    print_program_item(cap.out, item);
    if (pieces != nullptr) *pieces = cap.out.pieces();
    return cap.text;
  }

  Converter converter(std::string_view name) {
    // Prints as "conv_param = int," followed by "conv_result = int v".
    return Converter{sym(name), {sym("int")}, {ConvResult{sym("int"), sym("v"), false}}};
  }

  // A hand-built definition block: the C name and the C declarations do not
  // match the function record as the checks would require; the printer does
  // not look.
  DefineItem sample_define() {
    DefineItem d;
    // With no_output false the output marker prints as OUTPUT[...]. define_with_params leaves the
    // DefineItem as constructed and prints OUTPUT NONE.
    d.no_output = false;
    d.cname = "sample_impl";
    FunRecord& r = d.spec.declaration;
    r.fun_fqname = sym("sample.open_file");
    r.fun_name = sym("open_file");
    r.fun_cname = sym("sample_open_file");
    // fun_params is left empty and prints as []. fun_groups is left unset and prints as NONE.
    r.fun_kind = FunKind::Keywords;
    r.fun_result = sym("int");
    // An absent right-hand value prints as NONE, and a present one as its text, here NULL.
    d.spec.cdecls = {CDecl{sym("x"), sym("int"), std::nullopt}, CDecl{sym("p"), sym("char *"), "NULL"}};
    // With this text the block prints free(p); at nine blanks and then "]]," at thirteen.
    d.spec.cleanup = "\nfree(p);\n";
    return d;
  }

  // A definition whose record has a parameter (with parse arguments) and a marker.
  DefineItem define_with_params() {
    DefineItem d;
    FunRecord& r = d.spec.declaration;
    r.fun_fqname = sym("m.f");
    r.fun_name = sym("f");
    r.fun_cname = sym("m_f");
    r.fun_kind = FunKind::Switch;
    r.fun_result = sym("None");
    Param p;
    // The position 7 is not printed; only the name appears in param_name.
    p.param_name = PosSymbol{7, sym("x")};
    p.param_type = {sym("int")};
    p.kind = ParamKind::Pos;
    p.param_conv = "int_conv";
    p.param_parseargs = {ConvArg{sym("int_conv"), sym("int (*converter)(VxObject *, void *)")},
                         MainArg{sym("x"), sym("int"), false}};
    // After the parameter record's "]}" come a comma and a newline, then the marker, and the list
    // closes right after the marker.
    r.fun_params = {p, Slash{}};
    // An empty group list prints as [], unlike an unset one, which prints NONE.
    r.fun_groups = std::vector<std::vector<Symbol>>{};
    return d;
  }
};

TEST_F(PrintItem, SourceItem) {
  int64_t pieces = 0;
  EXPECT_EQ(print(SourceItem{}, &pieces), "  SOURCE[...]");
  // Two writes for the indent blanks and one for the placeholder.
  EXPECT_EQ(pieces, 3);
}

TEST_F(PrintItem, HeaderItems) {
  int64_t pieces = 0;
  // No converters: one line, four pieces.
  EXPECT_EQ(print(HeaderItem{}, &pieces), "  HEADER[]");
  EXPECT_EQ(pieces, 4);
  // One converter: no comma, "]" right after " }".
  EXPECT_EQ(print(HeaderItem{{converter("a")}}), lines({
                                                     {2, "HEADER["},
                                                     {4, "{ conv_name = a,"},
                                                     {6, "conv_param = int,"},
                                                     {6, "conv_result = int v }]"},
                                                 }));
  // Two converters: one comma, after the first record.
  EXPECT_EQ(print(HeaderItem{{converter("a"), converter("b")}}, &pieces), lines({
                                                                             {2, "HEADER["},
                                                                             {4, "{ conv_name = a,"},
                                                                             {6, "conv_param = int,"},
                                                                             {6, "conv_result = int v },"},
                                                                             {4, "{ conv_name = b,"},
                                                                             {6, "conv_param = int,"},
                                                                             {6, "conv_result = int v }]"},
                                                                         }));
  // 3n + 3 pieces around the records, 25 in each record.
  EXPECT_EQ(pieces, 9 + 2 * 25);
}

TEST_F(PrintItem, DefineBlock) {
  EXPECT_EQ(print(sample_define()), lines({
                                        {2, "DEFINE["},
                                        {4, "CNAME sample_impl,"},
                                        {4, "SPEC["},
                                        {6, "DECLARATION"},
                                        {9, "{ fun_fqname = sample.open_file,"},
                                        {11, "fun_name = open_file,"},
                                        {11, "fun_cname = sample_open_file,"},
                                        {11, "fun_kind = Keywords,"},
                                        {11, "fun_params = [],"},
                                        {11, "fun_result = int,"},
                                        {11, "fun_groups = NONE },"},
                                        {6, "CDECLARATION_LIST["},
                                        {9, "{ cdecl_name = x,"},
                                        {11, "cdecl_type = int,"},
                                        {11, "cdecl_rvalue = NONE },"},
                                        {9, "{ cdecl_name = p,"},
                                        {11, "cdecl_type = char *,"},
                                        {11, "cdecl_rvalue = NULL }],"},
                                        {6, "CLEANUP_SOURCE["},
                                        {9, "free(p);"},
                                        {13, "]],"},
                                        {4, "OUTPUT[...]]"},
                                    }));
}

TEST_F(PrintItem, DefineBlockVariants) {
  DefineItem d = define_with_params();
  // Only the declarations change. The cleanup and output stay as define_with_params leaves them,
  // so they print CLEANUP_SOURCE NONE and OUTPUT NONE.
  d.spec.cdecls = {CDecl{sym("x"), sym("int"), std::nullopt}};
  EXPECT_EQ(print(d), lines({
                          {2, "DEFINE["},
                          {4, "CNAME ,"},  // no C name: the blank stays before the comma
                          {4, "SPEC["},
                          {6, "DECLARATION"},
                          {9, "{ fun_fqname = m.f,"},
                          {11, "fun_name = f,"},
                          {11, "fun_cname = m_f,"},
                          {11, "fun_kind = Switch,"},
                          {11, "fun_params = ["},
                          {13, "{ param_name = x,"},
                          {15, "param_type = int,"},
                          {15, "param_default = NONE,"},
                          {15, "param_kind = (Pos, Required),"},
                          {15, "param_conv = int_conv,"},
                          {15, "param_parseargs = ["},
                          {17, "ConvArg { arg_name = int_conv,"},
                          {27, "arg_type = int (*converter)(VxObject *, void *)"},
                          {27, "arg_use_ptr = false },"},
                          {17, "MainArg { arg_name = x,"},
                          {27, "arg_type = int,"},
                          {27, "arg_use_ptr = false }]},"},
                          {13, "Slash],"},
                          {11, "fun_result = None,"},
                          {11, "fun_groups = [] },"},
                          {6, "CDECLARATION_LIST["},
                          {9, "{ cdecl_name = x,"},
                          {11, "cdecl_type = int,"},
                          {11, "cdecl_rvalue = NONE }],"},  // one declaration: no comma
                          {6, "CLEANUP_SOURCE NONE],"},
                          {4, "OUTPUT NONE]"},
                      }));

  // No declarations and an empty cleanup text.
  d = sample_define();
  d.spec.cdecls.clear();
  d.spec.cleanup = "";
  std::string text = print(d);
  // Only the tail of the output is searched. An empty declaration list prints as "[],", and an
  // empty cleanup text still prints four blanks inside its brackets. If the tail is missing, the
  // failure message shows the whole text.
  EXPECT_NE(text.find("\n      CDECLARATION_LIST[],\n      CLEANUP_SOURCE[    ]],\n    OUTPUT[...]]"),
            std::string::npos)
      << text;
}

TEST_F(PrintItem, FailedPieceEndsTheItemAndPassesOut) {
  // Every piece of a DEFINE item and a HEADER item in turn: the output holds
  // what came before the failing piece and nothing is written after it.
  const ProgramItem items[] = {sample_define(), define_with_params(),
                               HeaderItem{{converter("a"), converter("b")}}};
  for (const ProgramItem& item : items) {
    int64_t total = 0;
    // A clean run gives the full text and the write count, so k covers every write, the last one
    // included.
    const std::string full = print(item, &total);
    size_t previous = 0;
    for (int64_t k = 1; k <= total; ++k) {
      Capture cap;
      cap.out.fail_from_piece(k, 28);
      EXPECT_THROW(print_program_item(cap.out, item), Io) << k;
      // The failed write counts, so k pieces means no write was tried after it.
      EXPECT_EQ(cap.out.pieces(), k) << "a piece was tried after the failure: " << k;
      // The kept text must be a prefix of the clean text. ASSERT stops the test at the first k
      // that breaks this.
      ASSERT_EQ(full.compare(0, cap.text.size(), cap.text), 0) << k;
      // The kept text never shrinks as the failing write moves later within one item.
      EXPECT_GE(cap.text.size(), previous) << k;
      previous = cap.text.size();
    }
  }

  // The opening of a DEFINE item is nine pieces.
  Capture cap;
  cap.out.fail_from_piece(10, 28);
  try {
    print_program_item(cap.out, sample_define());
    FAIL() << "no failure raised";
  } catch (const Io& io) {
    EXPECT_EQ(io.op, "flushOut");
    // The error names the operation and the stream, here the name that Capture gives its stream.
    EXPECT_EQ(io.name, "<stdout>");
  }
  // The tenth write, the one after "CNAME ", fails, so the C name and everything after it are
  // absent.
  EXPECT_EQ(cap.text, "  DEFINE[\n    CNAME ");
}

}  // namespace
}  // namespace sigview
