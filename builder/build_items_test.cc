#include "builder/build_items.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "builder/tree_maker_test.h"
#include "lexer/lexer.h"
#include "parser/parse_file.h"
#include "parser/tables.h"

namespace sigview {
namespace {

// `stem` followed by i. Appended rather than "x" + std::to_string(i): g++ 12
// at -O3 warns falsely (-Wrestrict) about the insert that operator+ inlines.
std::string numbered(const char* stem, size_t i) {
  std::string name = stem;
  name += std::to_string(i);
  return name;
}

using testing::TreeMaker;

// The run's state around one build: both tables, an error stream in memory
// and an error state placed so that offset p reports as line 1, column p-1.
struct BuildRun {
  NameTable names;
  NameTable texts;
  ErrorState state;
  std::string err_text;
  OutStream err{&err_text};
  ErrorContext ctx{err, state};
  ActionEnv env{names, texts, ctx};

  BuildRun() { state.reset("f.c"); }

  /// Both tables in id order: "a|b|c ; int|\n" (newlines shown as \n).
  std::string dump() const {
    std::string out;
    for (const NameTable* t : {&names, &texts}) {
      if (t == &texts) out += " ; ";
      for (int32_t id = 0; id < t->next_id(); ++id) {
        if (id > 0) out += '|';
        for (char c : t->text_of(id)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
      }
    }
    return out;
  }

  /// Builds and expects the one reported error; returns its message line.
  std::string fails(const Node* start) {
    EXPECT_THROW(build_items(start, env), Error);
    return err_text;
  }
};

// One letter per item: S source, H header, D define, O define with output.
std::string kinds(const std::vector<ParseItem>& items) {
  std::string out;
  for (const ParseItem& item : items) {
    if (std::holds_alternative<ParsedSource>(item)) out += 'S';
    if (std::holds_alternative<ParsedHeader>(item)) out += 'H';
    if (const auto* d = std::get_if<ParsedDefine>(&item)) out += d->has_output ? 'O' : 'D';
  }
  return out;
}

// ==== converter blocks =======================================================

TEST(BuildItems, TypeNamesEnterInnermostPairFirstThenBackwards) {
  struct Case {
    std::vector<std::string_view> types;
    const char* want;
  } cases[] = {
      {{"a"}, "a|x|conv ; int|\\n"},                  // one name
      {{"a", "b"}, "a|b|x|conv ; int|\\n"},           // a pair, left to right
      {{"a", "b", "c"}, "b|c|a|x|conv ; int|\\n"},    // t2, t3, t1
      {{"a", "b", "c", "d"}, "c|d|b|a|x|conv ; int|\\n"},  // t3, t4, t2, t1
      {{"A", "B", "A"}, "B|A|x|conv ; int|\\n"},      // the repeated name is found again
  };
  for (const Case& c : cases) {
    BuildRun run;
    TreeMaker t;
    const Node* decl = t.conv_decl(t.conv_name("conv"), t.type_spec(c.types), t.ctype({"int"}), "x");
    std::vector<ParseItem> items = build_items(t.file("", {t.header_block({decl}, "\n")}), run.env);
    EXPECT_EQ(run.dump(), c.want);
    // params stay in source order whatever the order of entry
    const ParsedConverter& conv = std::get<ParsedHeader>(items[0]).converters[0];
    ASSERT_EQ(conv.params.size(), c.types.size());
    for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(conv.params[i].text, c.types[i]);
  }
}

TEST(BuildItems, ConverterDeclarationEntersTypesResultsThenItsName) {
  // conv: [int, long] -> (char * s, int & n);
  BuildRun run;
  TreeMaker t;
  const Node* decl = t.conv_tuple(t.conv_name("conv", 40), t.type_spec({"int", "long"}),
                                  {{t.ctype({"char", "*"}), "s", false}, {t.ctype({"int"}), "n", true}});
  std::vector<ParseItem> items = build_items(t.file("", {t.header_block({decl}, "\n")}), run.env);
  EXPECT_EQ(run.dump(), "int|long|s|n|conv ; char *|int|\\n");
  ASSERT_EQ(kinds(items), "HS");
  const ParsedConverter& conv = std::get<ParsedHeader>(items[0]).converters[0];
  EXPECT_EQ(conv.name.pos, 40);
  EXPECT_EQ(conv.name.sym.id, 4);
  ASSERT_EQ(conv.results.size(), 2u);
  EXPECT_FALSE(conv.results[0].by_ref);
  EXPECT_EQ(conv.results[0].ctype.text, "char *");
  EXPECT_EQ(conv.results[0].name.sym.text, "s");
  EXPECT_TRUE(conv.results[1].by_ref);
  EXPECT_FALSE(conv.results[1].init.has_value());
}

TEST(BuildItems, ResultListsKeepEachDeclaratorsOwnReferenceFlag) {
  struct Case {
    std::vector<bool> refs;
    const char* want;
  } cases[] = {
      {{false, false}, "00"},              // rule 42
      {{false, true}, "01"},               // rule 43
      {{true, false}, "10"},               // rule 44
      {{true, true}, "11"},                // rule 45
      {{true, false, true, false}, "1010"},   // more and more-ref around a pair
      {{false, false, true, false}, "0010"},  // more around more-ref around a pair
      {{false, false, false, false, false, false, false, false, false, false, true, true},
       "000000000011"},                    // twelve declarators, ten levels
  };
  for (const Case& c : cases) {
    BuildRun run;
    TreeMaker t;
    std::vector<TreeMaker::Result> results;
    std::vector<std::string> names;
    for (size_t i = 0; i < c.refs.size(); ++i) names.push_back(numbered("r", i));
    for (size_t i = 0; i < c.refs.size(); ++i) results.push_back({t.ctype({"int"}), names[i], c.refs[i]});
    const Node* decl = t.conv_tuple(t.conv_name("conv"), t.type_spec({"t"}), results);
    std::vector<ParseItem> items = build_items(t.file("", {t.header_block({decl}, "\n")}), run.env);
    std::string flags;
    std::string order;
    for (const ParsedCDecl& r : std::get<ParsedHeader>(items[0]).converters[0].results) {
      flags += r.by_ref ? '1' : '0';
      order += std::string(r.name.sym.text) + ",";
    }
    EXPECT_EQ(flags, c.want);
    std::string want_order;
    for (const std::string& n : names) want_order += n + ",";
    EXPECT_EQ(order, want_order);
    // names enter in source order, right after the type name
    EXPECT_EQ(run.names.text_of(1), "r0");
    EXPECT_EQ(run.names.text_of(static_cast<int32_t>(c.refs.size())), names.back());
  }
}

TEST(BuildItems, CTypeTextsFromWords) {
  // conv: t -> (const char * * a, unsigned long b, * c, char * const d);
  BuildRun run;
  TreeMaker t;
  const Node* decl = t.conv_tuple(t.conv_name("conv"), t.type_spec({"t"}),
                                  {{t.ctype({"const", "char", "*", "*"}), "a", false},
                                   {t.ctype({"unsigned", "long"}), "b", false},
                                   {t.ctype({"*"}), "c", false},
                                   {t.ctype({"char", "*", "const"}), "d", false}});
  build_items(t.file("", {t.header_block({decl}, "\n")}), run.env);
  EXPECT_EQ(run.dump(), "t|a|b|c|d|conv ; const char **|unsigned long|*|char * const|\\n");
}

TEST(BuildItems, HeaderFileNumbersItsTextsInFileOrder) {
  // One line of text, a block of two declarations with different C types, a newline.
  BuildRun run;
  run.texts.intern("int (*converter)(VxObject *, void *)");
  TreeMaker t;
  const Node* d1 = t.conv_decl(t.conv_name("c1"), t.type_spec({"t1"}), t.ctype({"int"}), "x");
  const Node* d2 = t.conv_decl(t.conv_name("c2"), t.type_spec({"t2"}), t.ctype({"char", "*"}), "y", true);
  std::vector<ParseItem> items = build_items(t.file("#include <a.h>\n", {t.header_block({d1, d2}, "\n")}), run.env);
  EXPECT_EQ(kinds(items), "SHS");
  EXPECT_EQ(run.dump(), "t1|x|c1|t2|y|c2 ; int (*converter)(VxObject *, void *)|#include <a.h>\\n|int|char *|\\n");
  const ParsedHeader& h = std::get<ParsedHeader>(items[1]);
  ASSERT_EQ(h.converters.size(), 2u);
  EXPECT_FALSE(h.converters[0].results[0].by_ref);
  EXPECT_TRUE(h.converters[1].results[0].by_ref);
}

TEST(BuildItems, InvalidConverterNameStopsAfterItsOwnDeclarationsEntries) {
  // The second of three declarations has a rejected name; the third is never read.
  BuildRun run;
  TreeMaker t;
  const Node* d1 = t.conv_decl(t.conv_name("c1"), t.type_spec({"t1"}), t.ctype({"int"}), "x");
  const Node* d2 = t.conv_decl(t.conv_string("\"a-b\"", 57), t.type_spec({"t2"}), t.ctype({"long"}), "y");
  const Node* d3 = t.conv_decl(t.conv_string("'bad'"), t.type_spec({"t3"}), t.ctype({"short"}), "z");
  EXPECT_EQ(run.fails(t.file("", {t.header_block({d1, d2, d3}, "\n")})),
            "f.c:1.56: invalid converter name: \"a-b\"\n");
  EXPECT_EQ(run.dump(), "t1|x|c1|t2|y ; int|long");
}

TEST(BuildItems, QuotedConverterNameKeepsItsQuotes) {
  BuildRun run;
  TreeMaker t;
  const Node* d1 = t.conv_decl(t.conv_string("\"v&\""), t.type_spec({"O"}), t.ctype({"int"}), "x");
  std::vector<ParseItem> items = build_items(t.file("", {t.header_block({d1}, "\n")}), run.env);
  EXPECT_EQ(run.dump(), "O|x|\"v&\" ; int|\\n");
  EXPECT_EQ(std::get<ParsedHeader>(items[0]).converters[0].name.sym.text, "\"v&\"");
}

// ==== item sequences ===========================================================

TEST(BuildItems, ItemSequencesOfBlockLists) {
  TreeMaker t;
  auto header = [&] {
    return t.header_block({t.conv_decl(t.conv_name("c"), t.type_spec({"t"}), t.ctype({"int"}), "x")}, "\n");
  };
  auto define = [&](const char* output) {
    const Node* spec = t.function_spec({"f"}, {}, t.expr_name("None"), t.no_groups());
    return t.define_block(nullptr, t.body(spec), "\n", output);
  };
  struct Case {
    std::string_view leading;
    std::vector<const Node*> blocks;
    const char* want;
  } cases[] = {
      {"text only\n", {}, "S"},                                  // plain text alone
      {"", {define(nullptr)}, "DS"},                             // starts with a block
      {"x\n", {header()}, "SHS"},                                // text, one header
      {"", {header(), define(nullptr)}, "HSDS"},                 // header then define
      {"", {define(nullptr), header()}, "DSHS"},                 // define then header
      {"", {header(), define("out\n"), header()}, "HSOSHS"},     // output section in the middle
  };
  for (const Case& c : cases) {
    BuildRun run;
    EXPECT_EQ(kinds(build_items(t.file(c.leading, c.blocks), run.env)), c.want);
  }
}

TEST(BuildItems, PlainTextRunsAreJoinedAndEnteredOnce) {
  BuildRun run;
  TreeMaker t;
  const Node* h1 = t.header_block({t.conv_decl(t.conv_name("c"), t.type_spec({"t"}), t.ctype({"int"}), "x")}, "ab\n");
  const Node* h2 = t.header_block({t.conv_decl(t.conv_name("c"), t.type_spec({"t"}), t.ctype({"int"}), "x")}, "ab\n");
  build_items(t.file("lead \"s\"\n", {h1, h2}), run.env);
  EXPECT_EQ(run.dump(), "t|x|c ; lead \"s\"\\n|int|ab\\n");
}

// ==== definition blocks ========================================================

TEST(BuildItems, FunctionSpecEntersParametersGroupsNameThenResult) {
  struct Case {
    const char* what;
    const char* want;
  } cases[] = {
      {"def mod.f(a: int, b: int = 0) -> str: pass", "a|int|b|mod.f ; 0|str|\\n"},
      {"def g(x: int) -> str: pass where groups = [[y]]", "x|int|y|g ; str|\\n"},
  };
  TreeMaker t;
  const Node* spec0 = t.function_spec(
      {"mod", "f"}, {t.param(t.name("a"), t.conv_name("int")), t.param(t.name("b"), t.conv_name("int"), t.expr_name("0"))},
      t.expr_name("str"), t.no_groups());
  const Node* spec1 = t.function_spec({"g"}, {t.param(t.name("x"), t.conv_name("int"))}, t.expr_name("str"),
                                      t.groups(t.name("where"), t.name("groups"), {{"y"}}));
  const Node* specs[] = {spec0, spec1};
  for (int i = 0; i < 2; ++i) {
    BuildRun run;
    build_items(t.file("", {t.define_block(nullptr, t.body(specs[i]), "\n")}), run.env);
    EXPECT_EQ(run.dump(), cases[i].want) << cases[i].what;
  }
}

TEST(BuildItems, DefineBlockEntersEverythingInBlockOrder) {
  // /*[define blk]
  // def m.f(p: conv = dflt, *, q: "Q&", /) -> res: pass where groups = [[a, b], [c]]
  // %% char * s = \t NULL ; int n;
  // %% done
  // [define_end]*/ output /*[define_output_end]*/ trailing
  BuildRun run;
  TreeMaker t;
  const Node* spec = t.function_spec(
      {"m", "f"},
      {t.param(t.name("p"), t.conv_name("conv"), t.expr_name("dflt")), t.star(),
       t.param(t.name("q"), t.conv_string("\"Q&\"")), t.slash()},
      t.expr_name("res"), t.groups(t.name("where"), t.name("groups"), {{"a", "b"}, {"c"}}));
  const Node* section = t.cdecls({{t.ctype({"char", "*"}), "s", " \tNULL "}, {t.ctype({"int"}), "n", nullptr}});
  const Node* block = t.define_block(t.name("blk"), t.body(spec, section, t.cleanup("done\n")), "trailing\n", "output\n");
  std::vector<ParseItem> items = build_items(t.file("", {block}), run.env);
  EXPECT_EQ(run.dump(),
            "blk|p|conv|q|\"Q&\"|b|a|c|m.f|s|n ; dflt|res|NULL|char *|int|done\\n|output\\n|trailing\\n");
  ASSERT_EQ(kinds(items), "OS");
  const ParsedDefine& d = std::get<ParsedDefine>(items[0]);
  EXPECT_EQ(d.cname->text, "blk");
  const ParsedFun& fun = d.spec.declaration;
  EXPECT_EQ(fun.fqname.sym.text, "m.f");
  EXPECT_EQ(fun.result.text, "res");
  ASSERT_EQ(fun.params.size(), 4u);
  EXPECT_EQ(std::get<ParsedParam>(fun.params[0]).default_value->text, "dflt");
  EXPECT_TRUE(std::holds_alternative<ParsedStar>(fun.params[1]));
  EXPECT_FALSE(std::get<ParsedParam>(fun.params[2]).default_value.has_value());
  EXPECT_TRUE(std::holds_alternative<ParsedSlash>(fun.params[3]));
  ASSERT_EQ(fun.groups->size(), 2u);
  EXPECT_EQ((*fun.groups)[0].members[0].text, "a");  // members in source order
  EXPECT_EQ((*fun.groups)[0].members[1].text, "b");
  ASSERT_EQ(d.spec.cdecls->size(), 2u);
  EXPECT_EQ(*(*d.spec.cdecls)[0].init, "NULL");
  EXPECT_FALSE((*d.spec.cdecls)[1].init.has_value());
  EXPECT_EQ(*d.spec.cleanup, "done\n");
}

TEST(BuildItems, KeywordsAsNamesGiveTheirSpelling) {
  // /*[define if] def None.pass(in: pass, is: True = x) -> r: pass
  BuildRun run;
  TreeMaker t;
  const Node* spec = t.function_spec(
      {"None", "pass"},
      {t.param(t.keyword(12), t.make(grammar_rules::R_CONV_NAME_IDENT, {TreeMaker::n(t.keyword(27))})),
       t.param(t.keyword(13), t.make(grammar_rules::R_CONV_NAME_IDENT, {TreeMaker::n(t.keyword(15))}), t.expr_name("x"))},
      t.expr_name("r"), t.no_groups());
  build_items(t.file("", {t.define_block(t.keyword(20), t.body(spec), "\n")}), run.env);
  EXPECT_EQ(run.dump(), "if|in|pass|is|True|None.pass ; x|r|\\n");
}

TEST(BuildItems, AbsentAndPresentEmptySectionsStayApart) {
  TreeMaker t;
  auto spec = [&] { return t.function_spec({"f"}, {}, t.expr_name("r"), t.no_groups()); };
  struct Case {
    const Node* body;
    bool has_cdecls;
    bool has_cleanup;
  } cases[] = {
      {t.body(spec()), false, false},                                 // no "%%"
      {t.body(spec(), t.cdecls({})), true, false},                    // "%%" and nothing
      {t.body(spec(), t.cdecls({}), t.cleanup(nullptr)), true, true},  // "%% %%" then the end marker
  };
  for (const Case& c : cases) {
    BuildRun run;
    std::vector<ParseItem> items = build_items(t.file("", {t.define_block(nullptr, c.body, "\n")}), run.env);
    const ParsedSpec& s = std::get<ParsedDefine>(items[0]).spec;
    EXPECT_EQ(s.cdecls.has_value(), c.has_cdecls);
    if (s.cdecls) {
      EXPECT_TRUE(s.cdecls->empty());
    }
    EXPECT_EQ(s.cleanup.has_value(), c.has_cleanup);
    if (s.cleanup) {
      EXPECT_EQ(*s.cleanup, "");
    }
  }
}

TEST(BuildItems, GroupsWordsAreCheckedAfterTheMembers) {
  struct Case {
    const char* word1;
    const char* word2;
    const char* want;
  } cases[] = {
      {"Where", "groups", "f.c:1.29: expected 'where' keyword\n"},   // case matters
      {"where", "group", "f.c:1.39: expected 'groups' keyword\n"},   // second word
      {"groups", "where", "f.c:1.29: expected 'where' keyword\n"},   // swapped
      {"x", "y", "f.c:1.29: expected 'where' keyword\n"},            // both wrong: the first
  };
  for (const Case& c : cases) {
    BuildRun run;
    TreeMaker t;
    const Node* spec = t.function_spec({"f"}, {t.param(t.name("p"), t.conv_name("int"))}, t.expr_name("r"),
                                       t.groups(t.name(c.word1, 30), t.name(c.word2, 40), {{"a", "b"}}));
    EXPECT_EQ(run.fails(t.file("", {t.define_block(nullptr, t.body(spec), "\n")})), c.want);
    // the members are in, the function name and the result are not
    EXPECT_EQ(run.names.next_id(), 4);
    EXPECT_EQ(run.names.text_of(2), "b");
    EXPECT_EQ(run.names.text_of(3), "a");
  }
}

TEST(BuildItems, KeywordAsGroupsWordFails) {
  BuildRun run;
  TreeMaker t;
  const Node* spec = t.function_spec({"f"}, {}, t.expr_name("r"),
                                     t.groups(t.name("where", 30), t.keyword(20, 40), {{"a"}}));
  EXPECT_EQ(run.fails(t.file("", {t.define_block(nullptr, t.body(spec), "\n")})),
            "f.c:1.39: expected 'groups' keyword\n");
}

TEST(BuildItems, InvalidParameterConverterComesBeforeGroupsWords) {
  // (a: int, b: 'x' = 1, c: "y z") where grups = ...: the first bad converter is reported
  BuildRun run;
  TreeMaker t;
  const Node* spec = t.function_spec(
      {"f"},
      {t.param(t.name("a"), t.conv_name("int")), t.param(t.name("b"), t.conv_string("'x'", 70), t.expr_name("1")),
       t.param(t.name("c"), t.conv_string("\"y z\""))},
      t.expr_name("r"), t.groups(t.name("where"), t.name("grups"), {{"a"}}));
  const Node* section = t.cdecls({{t.ctype({"int"}), "v", nullptr}});
  EXPECT_EQ(run.fails(t.file("", {t.define_block(t.name("blk"), t.body(spec, section), "\n")})),
            "f.c:1.69: invalid converter name: 'x'\n");
  // the failing parameter's default text and name are in; nothing after them
  EXPECT_EQ(run.names.next_id(), 4);  // blk, a, int, b
  EXPECT_EQ(run.names.text_of(3), "b");
  EXPECT_EQ(run.texts.next_id(), 1);  // the default's text only
}

// ==== scale ====================================================================

TEST(BuildItems, LongRunsListsAndBlockListsUseLoops) {
  BuildRun run;
  TreeMaker t;
  std::string leading(200000, 'x');
  leading += '\n';
  std::vector<const Node*> blocks;
  for (int i = 0; i < 3000; ++i) {
    blocks.push_back(t.header_block({t.conv_decl(t.conv_name("c"), t.type_spec({"t"}), t.ctype({"int"}), "x")}, "\n"));
  }
  std::vector<const Node*> params;
  for (int i = 0; i < 5000; ++i) params.push_back(t.param(t.name(numbered("p", i)), t.conv_name("int")));
  std::vector<TreeMaker::CDecl> decls;
  for (int i = 0; i < 5000; ++i) decls.push_back({t.ctype({"int"}), "p", nullptr});
  const Node* spec = t.function_spec({"f"}, params, t.expr_name("r"), t.no_groups());
  blocks.push_back(t.define_block(nullptr, t.body(spec, t.cdecls(decls)), "\n"));
  std::vector<ParseItem> items = build_items(t.file(leading, blocks), run.env);
  EXPECT_EQ(items.size(), 1u + 2u * 3001u);
  EXPECT_EQ(run.texts.text_of(0), leading);
  EXPECT_EQ(std::get<ParsedDefine>(items[items.size() - 2]).spec.declaration.params.size(), 5000u);
  EXPECT_EQ(std::get<ParsedDefine>(items[items.size() - 2]).spec.cdecls->size(), 5000u);
}

// ==== from source text ==========================================================

// Parses and builds `text` as the file "f.c" with the real lexer and parser.
struct SourceRun : BuildRun {
  std::vector<ParseItem> parse(std::string text) {
    InFile in = InFile::from_memory(std::move(text), InFile::kChunk, "f.c");
    ParseContext pc{state, ctx, build_lexer_tables(), build_parse_tables(), env};
    return parse_input(in, pc);
  }
  /// Parses a file that must fail; returns the error line.
  std::string fails(std::string text) {
    EXPECT_THROW(parse(std::move(text)), RunEnded);
    return err_text;
  }
};

constexpr const char* kSignature = "int (*converter)(VxObject *, void *)";

// Both tables after building `source` on a text table that holds the signature.
struct WorkedCase {
  const char* source;
  const char* want;  // names ; texts after the signature
};
void expect_worked_cases(const std::vector<WorkedCase>& cases) {
  for (const WorkedCase& c : cases) {
    SourceRun run;
    run.texts.intern(kSignature);
    run.parse(c.source);
    std::string want = c.want;
    want.insert(want.find(" ; ") + 3, std::string(kSignature) + "|");
    EXPECT_EQ(run.dump(), want) << c.source;
  }
}

TEST(BuildItemsFromSource, ConverterWorkedExamples) {
  expect_worked_cases({
      // a converter with a result list: type names, results, then the converter name
      {"/*[converter]\nconv: [int, long] -> (char * s, int & n);\n[converter_end]*/\n",
       "int|long|s|n|conv ; char *|int|\\n"},
      // three or more type names: the innermost pair first, then backwards
      {"/*[converter] c: [a, b, c, d] -> const char **p; [converter_end]*/\n",
       "c|d|b|a|p ; const char **|\\n"},
      // a header file: leading line, two C types in declaration order, the newline
      {"#include <x.h>\n/*[converter]\nc1: t -> int x;\nc2: t -> char * const y;\n[converter_end]*/\n",
       "t|x|c1|y|c2 ; #include <x.h>\\n|int|char * const|\\n"},
  });
}

TEST(BuildItemsFromSource, DefineWorkedExamples) {
  expect_worked_cases({
      // parameters in order, each default before its name before its converter
      {"/*[define]\ndef f(a: int, b: int = 0, *, c: str) -> None: pass\n[define_end]*/\n",
       "a|int|b|c|str|f ; 0|None|\\n"},
      // the dotted name after the parameters, the result text last
      {"/*[define]\ndef mod.f(a: int, b: int = 0) -> str: pass\n[define_end]*/\n",
       "a|int|b|mod.f ; 0|str|\\n"},
      // group members after the parameters, before the function name
      {"/*[define]\ndef g(x: int) -> str: pass where groups = [[y]]\n[define_end]*/\n",
       "x|int|y|g ; str|\\n"},
      // within a group the last member first, groups in order
      {"/*[define]\ndef g() -> r: pass where groups = [[a, b], [c]]\n[define_end]*/\n",
       "b|a|c|g ; r|\\n"},
      // C declarations: initialiser, name, C type; then cleanup, output, trailing text
      {"/*[define blk]\ndef f() -> r: pass\n%%\nint a = 1; char *b;\n%%\nfree(b);\n[define_end]*/"
       "\nout\n/*[define_output_end]*/\n",
       "blk|f|a|b ; r|1|int|char *|\\nfree(b);\\n|\\nout\\n|\\n"},
      // keywords as names keep their spelling
      {"/*[define if]\ndef None.pass(in: pass, is: True = 1) -> None: pass\n[define_end]*/\n",
       "if|in|pass|is|True|None.pass ; 1|None|\\n"},
  });
}

TEST(BuildItemsFromSource, SectionsAndInitialisers) {
  struct Case {
    const char* body;       // between the function line and the end marker
    const char* cdecls;     // "-" absent; else "name=init" per declaration, init "-" when absent
    const char* cleanup;    // "-" absent
  } cases[] = {
      {"", "-", "-"},                                     // no "%%"
      {"%%\n", "", "-"},                                  // empty section
      {"%%\n%%", "", ""},                                 // empty cleanup directly before the marker
      {"%%\n%%\n", "", "\n"},                            // a newline is a cleanup text
      {"%%\nint x = 5;\n", "x=5,", "-"},                  // blanks trimmed
      {"%%\nint x = ;\n", "x=,", "-"},                    // only blanks: present and empty
      {"%%\nint x =\t a  +\tb \t;\n", "x=a  +\tb,", "-"},  // inner blanks and tabs stay
      {"%%\nint x =\n 5;\n", "x=\n 5,", "-"},            // a newline is not trimmed
      {"%%\nchar *s = \"a ; b\";\n", "s=\"a ; b\",", "-"},  // a quoted ";"
      {"%%\nint a; int b;\n%%  keep  \n", "a=-,b=-,", "  keep  \n"},  // cleanup untrimmed
  };
  for (const Case& c : cases) {
    SourceRun run;
    std::vector<ParseItem> items =
        run.parse(std::string("/*[define]\ndef f() -> r: pass\n") + c.body + "[define_end]*/\n");
    const ParsedSpec& spec = std::get<ParsedDefine>(items[0]).spec;
    std::string cdecls = "-";
    if (spec.cdecls) {
      cdecls.clear();
      for (const ParsedCDecl& d : *spec.cdecls) {
        cdecls += std::string(d.name.sym.text) + "=" + (d.init ? std::string(*d.init) : "-") + ",";
        EXPECT_FALSE(d.by_ref);
      }
    }
    EXPECT_EQ(cdecls, c.cdecls) << c.body;
    EXPECT_EQ(spec.cleanup ? std::string(*spec.cleanup) : "-", c.cleanup) << c.body;
  }
}

TEST(BuildItemsFromSource, ErrorsAreLocatedAtTheirWords) {
  struct Case {
    const char* source;
    const char* want;
  } cases[] = {
      // a string converter name that the pattern rejects, first line: column from the initial entry 1
      {"/*[converter] \"x y\": t -> int a; [converter_end]*/\n", "f.c:1.13: invalid converter name: \"x y\"\n"},
      // prefixed string: the prefix's column
      {"/*[converter]\nr\"ab\": t -> int a;\n[converter_end]*/\n", "f.c:2.1: invalid converter name: r\"ab\"\n"},
      // the first of two bad declarations
      {"/*[converter]\nok: t -> int a;\n  'a': t -> int b;\n\"\": t -> int c;\n[converter_end]*/\n",
       "f.c:3.3: invalid converter name: 'a'\n"},
      // a parameter's converter
      {"/*[define]\ndef f(a: int, b: 'x' = 1) -> None: pass\n[define_end]*/\n",
       "f.c:2.18: invalid converter name: 'x'\n"},
      // the converter error before the groups word of the same spec
      {"/*[define]\ndef f(a: \"1\") -> None: pass when groups = [[a]]\n[define_end]*/\n",
       "f.c:2.10: invalid converter name: \"1\"\n"},
      // groups words: case-sensitive, the first word before the second
      {"/*[define]\ndef f(a: int) -> None: pass Where groups = [[a]]\n[define_end]*/\n",
       "f.c:2.29: expected 'where' keyword\n"},
      {"/*[define]\ndef f(a: int) -> None: pass where grups = [[a]]\n[define_end]*/\n",
       "f.c:2.35: expected 'groups' keyword\n"},
      {"/*[define]\ndef f(a: int) -> None: pass if if = [[a]]\n[define_end]*/\n",
       "f.c:2.29: expected 'where' keyword\n"},
      // the earlier block's error, not the later block's
      {"/*[define]\ndef f() -> None: pass where grouped = [[x]]\n[define_end]*/\n/*[converter]\n\"\": t -> int "
       "a;\n[converter_end]*/\n",
       "f.c:2.29: expected 'groups' keyword\n"},
  };
  for (const Case& c : cases) {
    SourceRun run;
    EXPECT_EQ(run.fails(c.source), c.want) << c.source;
  }
}

TEST(BuildItemsFromSource, LongFilesParseAndBuild) {
  std::string text(200000, 'x');
  text += '\n';
  for (int i = 0; i < 2000; ++i) text += "/*[converter]\nc: t -> int x;\n[converter_end]*/\n";
  SourceRun run;
  std::vector<ParseItem> items = run.parse(text);
  EXPECT_EQ(items.size(), 4001u);
  EXPECT_EQ(run.texts.text_of(0).size(), 200001u);
}

}  // namespace
}  // namespace sigview
