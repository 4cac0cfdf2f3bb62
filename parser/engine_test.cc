/*
 * Tests the parse engine in two layers. First the memoising token buffer and the two saved
 * configurations are checked alone against plain reference data. Then whole parses are checked
 * through tree dumps, node offsets and reduction counts. Token streams come either from
 * spelled_tokens, where each token's offset is its place in the spelled string, or from real
 * source run through TestParse, which also gathers ParseStats. find_rule picks the first node of a
 * rule and dump_tree prints it, so most expectations are exact strings, and the rule numbers used
 * are fixed by the generated grammar.
 */
#include "parser/engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "parser/test_parse.h"
#include "parser/tree_dump.h"

namespace sigview {
namespace {

// ---------------------------------------------------------------------------
// Token buffer and stack cells

TEST(TokenBufferTest, ScansEachPositionOnceAndNeverPastEof) {
  // scans counts calls to the scanner, so the test can tell reads from memory apart from fresh
  // scans; the stream holds the two names and then an EOF token.
  int scans = 0;
  std::vector<Token> stream = spelled_tokens("NAME=a NAME=b");
  TokenBuffer tokens([&] { return stream[static_cast<size_t>(scans++)]; });
  // Asking for position 1 first makes the buffer scan positions 0 and 1 in order, which is why two
  // scans have happened and not one.
  EXPECT_EQ(tokens.at(1).text, "b");
  EXPECT_EQ(tokens.at(0).text, "a");  // re-read from memory
  EXPECT_EQ(scans, 2);
  // Position 2 is the third scan and yields EOF; after that, position 5 is answered from the saved
  // EOF and the scan count stays at 3.
  EXPECT_EQ(tokens.at(2).terminal, T_EOF);
  EXPECT_EQ(tokens.at(5).terminal, T_EOF);  // EOF repeats without scanning again
  EXPECT_EQ(scans, 3);
  // With positions 0 to 2 held, releasing before 2 leaves only the EOF entry; a held() of 1 also
  // shows that asking for position 5 past EOF stored no extra positions.
  tokens.release_before(2);
  EXPECT_EQ(tokens.held(), 1u);
  // The released range stops below position 2, so it is still read without another scan.
  EXPECT_EQ(tokens.at(2).terminal, T_EOF);
}

TEST(TokenBufferTest, SkipToHoldsOnlyTheGivenTokenAndScansOnAfterIt) {
  int scans = 0;
  std::vector<Token> stream = spelled_tokens("NAME=a NAME=b NAME=c");
  TokenBuffer tokens([&] { return stream[static_cast<size_t>(scans++)]; });
  // One scan puts position 0 in the buffer, so the skip below has an earlier position to forget.
  EXPECT_EQ(tokens.at(0).text, "a");
  // Positions 1 to 4 were taken by a run; the token at 5 is given.
  Token given{T_LITERAL, "z", 50, 51};
  // skip_to drops position 0 and records the given token at 5 without calling the scanner.
  tokens.skip_to(5, given);
  EXPECT_EQ(tokens.held(), 1u);
  EXPECT_EQ(tokens.at(5).text, "z");
  // Position 6 comes from the scanner's second call, which returns stream[1], since skip_to itself
  // never scanned.
  EXPECT_EQ(tokens.at(6).text, "b");  // the scanner's next token
  EXPECT_EQ(scans, 2);
  // Position 6 is now held, so recording a token there again is refused with std::logic_error.
  EXPECT_THROW(tokens.skip_to(6, given), std::logic_error);  // already scanned
}

// The saved configurations against full copies of the stack taken at each
// shift, through a long random walk of shifts and reductions (pops of up to
// six entries, empty rules that push above the saved height, and deep pops
// that reach below both saved stacks).
TEST(SavedConfigurationsTest, RebuildTheStacksOfTheLastTwoShifts) {
  // A fixed seed makes the 20000-step walk the same on every run, so a reported failing step can
  // be replayed.
  std::mt19937 random(7);
  ParseStack stack;
  SavedConfigurations saved;
  std::vector<int16_t> newest_copy, older_copy;
  // copy snapshots the live part of the stack, entries 0 to height - 1, which is what a saved
  // configuration must rebuild.
  auto copy = [&] { return std::vector<int16_t>(stack.states.begin(), stack.states.begin() + static_cast<std::ptrdiff_t>(stack.height)); };
  // rebuilt reads a configuration back through Configuration::state, which takes entries below low
  // from the running stack and the rest from popped.
  auto rebuilt = [&](const Configuration& c) {
    std::vector<int16_t> states;
    for (size_t i = 0; i < c.height; ++i) states.push_back(static_cast<int16_t>(c.state(stack, i)));
    return states;
  };
  // Entry 0 plays the initial entry, and the first save mirrors the start of a parse: count is 1
  // and older is not yet compared.
  stack.push(0, Slot{});
  saved.save(stack, 0);
  newest_copy = copy();
  int next_state = 1;
  for (int step = 0; step < 20000; ++step) {
    const unsigned op = random() % 10;
    if (op < 4) {  // a shift
      // States wrap at 300 so they fit in int16_t; the token position handed to save is not
      // checked by this test.
      stack.push(next_state++ % 300, Slot{});
      saved.save(stack, step);
      // older_copy takes the previous newest before newest_copy is replaced, matching the swap
      // inside save.
      older_copy = newest_copy;
      newest_copy = copy();
    } else {  // a reduction: pop, keep, push the goto
      // One step in ten (op 9) pops up to 39 entries, enough to reach below both saved heights;
      // the rest pop 0 to 6, where 0 acts as an empty rule that pushes above the saved height.
      size_t pop = op == 9 ? random() % 40 : random() % 7;
      // Popping at most height - 1 entries keeps entry 0, as a real reduction never removes the
      // initial entry.
      pop = std::min(pop, stack.height - 1);
      // before_pop must run while the entries are still on the stack, because keep copies
      // stack.states[i - 1] for each entry being taken off.
      saved.before_pop(stack, stack.height - pop);
      stack.height -= pop;
      // This push overwrites the slot just popped, which is why the saved configurations had to
      // copy that state first.
      stack.push(next_state++ % 300, Slot{});
    }
    ASSERT_EQ(rebuilt(saved.newest), newest_copy) << "step " << step;
    // older is compared only once a second save has made it a real snapshot.
    if (saved.count == 2) {
      ASSERT_EQ(rebuilt(saved.older), older_copy) << "step " << step;
    }
  }
}

// ---------------------------------------------------------------------------
// Nodes of whole files

TEST(EngineTest, PlainTextNestsToTheLeft) {
  // spelled_tokens places each token at its offset in the spelled string: "LITERAL=a " is 10
  // bytes, so b is at 10 and c at 20.
  TestParse p(spelled_tokens("LITERAL=a LITERAL=b LITERAL=c"), build_parse_tables());
  ASSERT_FALSE(p.failed) << p.err;
  // Each LiteralsMore takes the left offset of its first slot, so every enclosing node shows @0.
  EXPECT_EQ(dump_tree(p.tree),
            "Start(ProgramSource(SourceBlock(LiteralsMore(LiteralsMore(LiteralsOne(\"a\"), \"b\"), "
            "\"c\"))))");
  EXPECT_EQ(dump_tree(p.tree, {.offsets = true}),
            "Start@0(ProgramSource@0(SourceBlock@0(LiteralsMore@0(LiteralsMore@0(LiteralsOne@0("
            "\"a\"@0), \"b\"@10), \"c\"@20))))");
}

TEST(EngineTest, BlocksNestToTheRight) {
  // Three copies of the same header block let the dump show how the block list nests, and since
  // offsets are not dumped the three subtrees print alike.
  const std::string header = "HEADER NAME=a COLON NAME=b ARROW NAME=c NAME=d SEMI HEADER_END LITERAL=n ";
  const std::string spelled = header + header + header;  // the token texts view it
  TestParse p(spelled_tokens(spelled), build_parse_tables());
  ASSERT_FALSE(p.failed) << p.err;
  const std::string b =
      "BlockHeader(HeaderBlock(ConvDeclListOne(ConvDecl(ConvNameIdent(IdentifierName(\"a\")), "
      "TypeSpecOne(IdentifierName(\"b\")), CTypeOne(CTypeWordName(IdentifierName(\"c\"))), \"d\")), "
      "SourceBlock(LiteralsOne(\"n\"))))";
  // The first block is the outermost: BlockListCons(first, BlockListCons(second,
  // BlockListOne(third))).
  EXPECT_EQ(dump_tree(p.tree), "Start(ProgramBlocks(BlockListCons(" + b + ", BlockListCons(" + b +
                                   ", BlockListOne(" + b + ")))))");
}

TEST(EngineTest, EmptyRulesTakeTheLookaheadOffset) {
  // "()" reduces the empty parameter list with ")" as look-ahead; the block
  // starts at DEFINE, the program at its first LITERAL.
  const std::string spelled =
      "LITERAL=t DEFINE RBRACK DEF NAME=f LPAREN RPAREN ARROW NAME=x COLON PASS DEFINE_END LITERAL=n";
  TestParse p(spelled_tokens(spelled), build_parse_tables());
  ASSERT_FALSE(p.failed) << p.err;
  // Rule 3's node starts at its first slot, the LITERAL at offset 0.
  EXPECT_EQ(find_rule(p.tree, 3)->left, 0);
  // spelled.find("DEFINE") is 10, the first match, because "LITERAL=t " comes before it and
  // DEFINE_END only later.
  EXPECT_EQ(find_rule(p.tree, 52)->left, static_cast<int32_t>(spelled.find("DEFINE")));
  // The empty parameter list has no slot to take an offset from, so its left offset can only come
  // from the look-ahead RPAREN; count 0 confirms it has no slots.
  EXPECT_EQ(find_rule(p.tree, 61)->left, static_cast<int32_t>(spelled.find("RPAREN")));
  EXPECT_EQ(find_rule(p.tree, 61)->count, 0);
  // Rule 70's node also starts at DEFINE_END, the token that follows PASS.
  EXPECT_EQ(find_rule(p.tree, 70)->left, static_cast<int32_t>(spelled.find("DEFINE_END")));
}

TEST(EngineTest, MillionLiteralsBuildADeepChainWithoutRecursion) {
  // One LITERAL per byte of a 1 MB plain-text file.
  constexpr int kCount = 1 << 20;
  int next = 0;
  std::string err;
  OutStream err_stream(&err);
  ErrorState state;
  ErrorContext context{err_stream, state};
  Arena arena;
  // The scanner hands out kCount one-byte LITERALs at offsets 0, 1, 2 and so on, then a default
  // Token with both offsets set to 1; no Lexer is involved.
  TokenBuffer tokens([&] {
    Token t;
    if (next < kCount) {
      t.terminal = T_LITERAL;
      t.text = "x";
      t.left = next;
      t.right = next + 1;
      ++next;
    } else {
      t.left = t.right = 1;
    }
    return t;
  });
  ParseStats stats;
  // join_literal_runs keeps its default of false, so each LITERAL becomes its own node and every
  // LITERAL after the first reduces rule 10 once, giving kCount - 1 reductions.
  const Node* start = parse_tokens(ParseRun{build_parse_tables(), tokens, arena, context, &stats});
  EXPECT_EQ(stats.reductions[10], kCount - 1);
  // Only the tokens of the last sixteen configurations are kept.
  EXPECT_LE(tokens.held(), 17u);
  int depth = 0;
  // The walk starts at the first rule-10 node found and follows child 0, the inner left-nested
  // chain, until it leaves rule 10 at the LiteralsOne node.
  for (const Node* n = find_rule(start, 10); n != nullptr && n->rule == 10; n = n->child(0)) ++depth;
  EXPECT_EQ(depth, kCount - 1);
  // Start(ProgramSource(SourceBlock( + LiteralsMore( ... LiteralsOne("x") ... , "x") + ))).
  EXPECT_EQ(dump_tree(start).size(), 32u + 19u * (kCount - 1) + 16u + 3u);
}

// ---------------------------------------------------------------------------
// Every rule, through files that together use the whole grammar

std::string read_file(const std::string& path) {
  // Binary mode keeps the bytes as stored; a path that cannot be opened yields an empty string,
  // which the corpus test rejects.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Checks that each node has one slot per right-hand symbol of its rule, a
// child exactly for the nonterminals, and children of the named nonterminal.
void expect_slots_match_rules(const Node* root) {
  // The tree is walked with an explicit work list, so a deep chain costs vector space rather than
  // call stack.
  std::vector<const Node*> todo{root};
  while (!todo.empty()) {
    const Node* node = todo.back();
    todo.pop_back();
    // A rule's text reads "lhs ::= symbols"; everything up to and including "::=" is skipped so
    // only right-hand symbols remain.
    std::istringstream rhs(std::string(kRules[node->rule].text));
    std::string symbol;
    while (rhs >> symbol && symbol != "::=") {}
    int i = 0;
    while (rhs >> symbol) {
      ASSERT_LT(i, node->count) << kRules[node->rule].text;
      // Nonterminals are spelled in lower case; any other first letter counts as a terminal, whose
      // slot must hold no child.
      const bool nonterminal = symbol[0] >= 'a' && symbol[0] <= 'z';
      if (nonterminal) {
        ASSERT_NE(node->child(i), nullptr) << kRules[node->rule].text;
        EXPECT_EQ(nonterminal_name(kRules[node->child(i)->rule].lhs), symbol);
        // A nonterminal's slot position must equal its child's own left offset.
        EXPECT_EQ(node->pos(i), node->child(i)->left);
        todo.push_back(node->child(i));
      } else {
        EXPECT_EQ(node->child(i), nullptr) << kRules[node->rule].text;
      }
      ++i;
    }
    // After the loop i is the number of right-hand symbols; ASSERT_LT caught too many of them, and
    // this equality catches slots left over.
    EXPECT_EQ(i, node->count) << kRules[node->rule].text;
    // Empty rules are skipped here because their left offset comes from the look-ahead, not from a
    // slot.
    if (node->count > 0) {
      EXPECT_EQ(node->left, node->pos(0));
    }
  }
}

TEST(EngineTest, CorpusReducesEveryRule) {
  int64_t reductions[kRuleCount] = {};
  // A rule counts as covered if any of the three files reduces it under either table set, since
  // counts are summed before the check.
  for (const char* name : {"corpus_text.c", "corpus_blocks.c", "corpus_all.c"}) {
    const std::string path = std::string(SIGVIEW_SOURCE_DIR) + "/parser/testdata/" + name;
    const std::string text = read_file(path);
    ASSERT_FALSE(text.empty()) << path;
    // Both table sets, build_parse_tables and build_parse_tables_without_defaults, must accept
    // every file and give trees whose slots match their rules.
    for (const ParseTables* t : {&build_parse_tables(), &build_parse_tables_without_defaults()}) {
      TestParse p(text, *t);
      ASSERT_FALSE(p.failed) << name << ": " << p.err;
      expect_slots_match_rules(p.tree);
      for (int r = 0; r < kRuleCount; ++r) reductions[r] += p.stats.reductions[r];
    }
  }
  for (int r = 0; r < kRuleCount; ++r) {
    // A zero here means no corpus file exercises the rule, and the message prints the rule's text.
    EXPECT_GT(reductions[r], 0) << "never reduced: " << r << " " << kRules[r].text;
  }
}

// ---------------------------------------------------------------------------
// Node shapes, source to tree

// The tree of the default value `expr`, without the one-child levels.
std::string expr_tree(const std::string& expr) {
  // The expression is placed as a parameter's default value inside a minimal definition block, so
  // it parses wherever a test is allowed.
  TestParse p("/*[define]\ndef f(a: c = " + expr + ") -> x: pass\n[define_end]*/\n");
  // On a failed parse the error text is returned, so the mismatch message shows it instead of a
  // tree.
  if (p.failed) return p.err;
  // Index 4 of the first rule-67 node is the slot holding that default value.
  return dump_tree(find_rule(p.tree, 67)->child(4), {.skip_single = true});
}

struct ShapeCase {
  const char* source;
  const char* tree;
};

TEST(EngineTest, ExpressionShapes) {
  const ShapeCase cases[] = {
      // Additive chains nest to the left, comparisons and "or" to the right.
      {"a - b - c", "SumExprMinus(SumExprMinus(AtomName(\"a\"), AtomName(\"b\")), AtomName(\"c\"))"},
      {"a - b + c", "SumExprPlus(SumExprMinus(AtomName(\"a\"), AtomName(\"b\")), AtomName(\"c\"))"},
      {"a or b or c", "DisjunctionOr(AtomName(\"a\"), DisjunctionOr(AtomName(\"b\"), AtomName(\"c\")))"},
      {"a < b < c",
       "ComparisonOp(AtomName(\"a\"), CmpLt, ComparisonOp(AtomName(\"b\"), CmpLt, AtomName(\"c\")))"},
      {"a << b >> c",
       "ShiftExprLshift(AtomName(\"a\"), ShiftExprRshift(AtomName(\"b\"), AtomName(\"c\")))"},
      {"a * b // c", "TermDoubleslash(TermStar(AtomName(\"a\"), AtomName(\"b\")), AtomName(\"c\"))"},
      // Signs bind looser than "**"; the exponent may carry one.
      {"-x ** 2", "FactorMinus(PowerDoublestar(AtomName(\"x\"), AtomNumber(\"2\")))"},
      {"2 ** -1", "PowerDoublestar(AtomNumber(\"2\"), FactorMinus(AtomNumber(\"1\")))"},
      {"not a in b", "NegationNot(ComparisonOp(AtomName(\"a\"), CmpIn, AtomName(\"b\")))"},
      {"a not b", "ComparisonOp(AtomName(\"a\"), CmpNot, AtomName(\"b\"))"},
      {"a not in b", "ComparisonOp(AtomName(\"a\"), CmpNotIn, AtomName(\"b\"))"},
      {"a is not b", "ComparisonOp(AtomName(\"a\"), CmpIsNot, AtomName(\"b\"))"},
      {"a if b else c if d else e",
       "TestIf(AtomName(\"a\"), AtomName(\"b\"), TestIf(AtomName(\"c\"), AtomName(\"d\"), "
       "AtomName(\"e\")))"},
      // (x) stays an atom of its own; "()" and "(x,)" differ from it.
      {"(x)",
       "AtomParen(SequenceBodyItems(SequenceItemListPlain(SequenceItemsOne(SequenceItemTest("
       "AtomName(\"x\"))))))"},
      {"(x,)",
       "AtomParen(SequenceBodyItems(SequenceItemListComma(SequenceItemsOne(SequenceItemTest("
       "AtomName(\"x\"))))))"},
      {"()", "AtomEmptyParen"},
      {"(*a, b)",
       "AtomParen(SequenceBodyItems(SequenceItemListPlain(SequenceItemsMore(SequenceItemsOne("
       "SequenceItemStarred(StarredExpr(AtomName(\"a\")))), SequenceItemTest(AtomName(\"b\"))))))"},
      {"(yield)", "AtomYield(YieldBare)"},
      {"(yield from a)", "AtomYield(YieldExprArgument(YieldArgumentFrom(AtomName(\"a\"))))"},
      {"(yield a, b)",
       "AtomYield(YieldExprArgument(YieldArgumentList(TestListPlain(TestItemsMore(TestItemsOne("
       "AtomName(\"a\")), AtomName(\"b\"))))))"},
      // Trailers nest to the left, the first innermost.
      {"f(x).y ** 2",
       "PowerTrailersDoublestar(AtomName(\"f\"), TrailersMore(TrailersOne(TrailerCall("
       "CallArgumentsPlain(ArgumentItemsOne(ArgumentPositional(AtomName(\"x\")))))), "
       "TrailerAttribute(\"y\")), AtomNumber(\"2\"))"},
      {"f()", "PowerTrailers(AtomName(\"f\"), TrailersOne(TrailerEmptyCall))"},
      {"f(a, *b, c, **d)",
       "PowerTrailers(AtomName(\"f\"), TrailersOne(TrailerCall(CallArgumentsStarMoreDoublestar("
       "ArgumentItemsOne(ArgumentPositional(AtomName(\"a\"))), AtomName(\"b\"), "
       "ArgumentItemsOne(ArgumentPositional(AtomName(\"c\"))), AtomName(\"d\")))))"},
      {"f(k=1)",
       "PowerTrailers(AtomName(\"f\"), TrailersOne(TrailerCall(CallArgumentsPlain(ArgumentItemsOne("
       "ArgumentKeyword(AtomName(\"k\"), AtomNumber(\"1\")))))))"},
      // Subscripts: a bare ":" step is present and empty.
      {"x[1:2:]",
       "PowerTrailers(AtomName(\"x\"), TrailersOne(TrailerSubscript(SubscriptListPlain("
       "SubscriptItemsOne(SubscriptLowerUpperStep(AtomNumber(\"1\"), AtomNumber(\"2\"), "
       "SliceStepEmpty))))))"},
      {"x[::2]",
       "PowerTrailers(AtomName(\"x\"), TrailersOne(TrailerSubscript(SubscriptListPlain("
       "SubscriptItemsOne(SubscriptStep(SliceStepTest(AtomNumber(\"2\"))))))))"},
      {"x[:]",
       "PowerTrailers(AtomName(\"x\"), TrailersOne(TrailerSubscript(SubscriptListPlain("
       "SubscriptItemsOne(SubscriptColon)))))"},
      {"x[a,]",
       "PowerTrailers(AtomName(\"x\"), TrailersOne(TrailerSubscript(SubscriptListComma("
       "SubscriptItemsOne(SubscriptIndex(AtomName(\"a\")))))))"},
      // Lambdas.
      {"lambda: 0", "TestLambda(LambdaExprBare(AtomNumber(\"0\")))"},
      {"lambda a, b=1, *c, d, **e: 0",
       "TestLambda(LambdaExprParams(LambdaParamsStar(LambdaParamListMore(LambdaParamListOne("
       "LambdaParamPlain(LambdaParamName(\"a\"))), LambdaParamDefault(LambdaParamName(\"b\"), "
       "AtomNumber(\"1\"))), LambdaStarParamsKwargs(LambdaStarNamed(LambdaParamName(\"c\")), "
       "LambdaParamListOne(LambdaParamPlain(LambdaParamName(\"d\"))), LambdaParamName(\"e\"))), "
       "AtomNumber(\"0\")))"},
      {"lambda *: 0",
       "TestLambda(LambdaExprParams(LambdaParamsOnlyStar(LambdaStarOnly(LambdaStarAbsent)), "
       "AtomNumber(\"0\")))"},
      {"lambda a,: 0",
       "TestLambda(LambdaExprParams(LambdaParamsComma(LambdaParamListOne(LambdaParamPlain("
       "LambdaParamName(\"a\")))), AtomNumber(\"0\")))"},
      // Displays and comprehensions.
      {"[x for x in y]",
       "AtomBracket(SequenceBodyComprehension(SequenceItemTest(AtomName(\"x\")), ComprehensionForLast("
       "TargetListPlain(TargetItemsOne(TargetExpr(AtomName(\"x\")))), AtomName(\"y\"))))"},
      {"{a: b for a in c if d}",
       "AtomBrace(BraceBodyDictComprehension(AtomName(\"a\"), AtomName(\"b\"), ComprehensionForMore("
       "TargetListPlain(TargetItemsOne(TargetExpr(AtomName(\"a\")))), AtomName(\"c\"), "
       "ComprehensionTailIf(ComprehensionIfLast(AtomName(\"d\"))))))"},
      {"{a, b}",
       "AtomBrace(BraceBodySet(TestListPlain(TestItemsMore(TestItemsOne(AtomName(\"a\")), "
       "AtomName(\"b\")))))"},
      {"{}", "AtomEmptyBrace"},
      {"'a' 'b' r'c'",
       "AtomStrings(StringListCons(\"'a'\", StringListCons(\"'b'\", StringListOne(\"r'c'\"))))"},
      {"0x1F", "AtomNumber(\"0x1F\")"},
      {"...", "AtomEllipsis"},
      {"None", "AtomNone"},
  };
  // Each case is checked on its own, with its source attached to any mismatch.
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(expr_tree(c.source), c.tree) << c.source;
  }
  // Without skipping, a lone name shows all thirteen levels.
  TestParse p("/*[define]\ndef f(a: c = x) -> x: pass\n[define_end]*/\n");
  ASSERT_FALSE(p.failed) << p.err;
  // The same input without skip_single shows what the cases above leave out: one single-child
  // wrapper for each level from TestSingle down to PowerSingle.
  EXPECT_EQ(dump_tree(find_rule(p.tree, 67)->child(4)),
            "TestSingle(DisjunctionSingle(ConjunctionSingle(NegationSingle(ComparisonSingle("
            "BitOrExprSingle(BitXorExprSingle(BitAndExprSingle(ShiftExprSingle(SumExprSingle("
            "TermSingle(FactorSingle(PowerSingle(AtomName(\"x\"))))))))))))))");
}

// The tree of the first node of `rule` in `source`.
std::string rule_tree(const std::string& source, int rule) {
  TestParse p(source);
  if (p.failed) return p.err;
  const Node* node = find_rule(p.tree, rule);
  // A rule that never occurs gives "no node" rather than dumping a null node, so the case simply
  // fails.
  return node == nullptr ? "no node" : dump_tree(node, {.skip_single = true});
}

TEST(EngineTest, BlockShapes) {
  // spec is a definition head without its end marker, so each case appends the sections it tests.
  const std::string spec = "/*[define]\ndef f() -> x: pass\n";
  struct Case {
    std::string source;
    int rule;  // the node shown
    const char* tree;
  } cases[] = {
      // A whole definition block, no C name, no sections.
      {spec + "[define_end]*/\n", 52,
       "DefineBlockPlain(DefineStartAbsent, DefineBodySpec(FunctionSpec(DottedNameOne("
       "IdentifierName(\"f\")), Parameters(ParamListEmpty), AtomName(\"x\"), GroupsOptAbsent)), "
       "SourceBlock(LiteralsOne(\"\\n\")))"},
      // Output section between the two markers.
      {spec + "[define_end]*/o/*[define_output_end]*/\n", 53,
       "DefineBlockOutput(DefineStartAbsent, DefineBodySpec(FunctionSpec(DottedNameOne("
       "IdentifierName(\"f\")), Parameters(ParamListEmpty), AtomName(\"x\"), GroupsOptAbsent)), "
       "SourceBlock(LiteralsOne(\"o\")), SourceBlock(LiteralsOne(\"\\n\")))"},
      // A keyword as the C name and inside a dotted name.
      {"/*[define if]\ndef if.x() -> x: pass\n[define_end]*/\n", 55, "DefineStartNamed(KwIf)"},
      {"/*[define if]\ndef if.x() -> x: pass\n[define_end]*/\n", 69,
       "DottedNameCons(KwIf, DottedNameOne(IdentifierName(\"x\")))"},
      // Parameters nest to the right; a trailing comma ends in the empty list.
      {"/*[define]\ndef f(a: x, b: y = 1) -> x: pass\n[define_end]*/\n", 60,
       "Parameters(ParamListCons(ParamPlain(IdentifierName(\"a\"), ConvNameIdent(IdentifierName("
       "\"x\"))), ParamListOne(ParamDefault(IdentifierName(\"b\"), ConvNameIdent(IdentifierName("
       "\"y\")), AtomNumber(\"1\")))))"},
      {"/*[define]\ndef f(*, /, b: 'x#',) -> x: pass\n[define_end]*/\n", 60,
       "Parameters(ParamListCons(ParamStar, ParamListCons(ParamSlash, ParamListCons(ParamPlain("
       "IdentifierName(\"b\"), ConvNameString(\"'x#'\")), ParamListEmpty))))"},
      // Groups clause: any two words, groups of names.
      {"/*[define]\ndef f() -> x: pass where groups = [[a, b], [c]]\n[define_end]*/\n", 71,
       "GroupsOpt(GroupsClause(IdentifierName(\"where\"), IdentifierName(\"groups\"), "
       "GroupListCons(GroupBracket(NameListCons(IdentifierName(\"a\"), NameListOne(IdentifierName("
       "\"b\")))), GroupListOne(GroupBracket(NameListOne(IdentifierName(\"c\")))))))"},
      // Declarations; the initialiser is kept as its literals.
      {spec + "%%\nint x;\nchar * p = NULL;\n[define_end]*/\n", 57,
       "DefineBodyDecls(FunctionSpec(DottedNameOne(IdentifierName(\"f\")), Parameters("
       "ParamListEmpty), AtomName(\"x\"), GroupsOptAbsent), CDeclSection(CDeclListCons(CDeclPlain("
       "CTypeOne(CTypeWordName(IdentifierName(\"int\"))), IdentifierName(\"x\")), CDeclListOne("
       "CDeclInit(CTypeMore(CTypeOne(CTypeWordName(IdentifierName(\"char\"))), CTypeWordStar), "
       "IdentifierName(\"p\"), LiteralsMore(LiteralsMore(LiteralsMore(LiteralsMore(LiteralsOne("
       "\" \"), \"N\"), \"U\"), \"L\"), \"L\"))))))"},
      // Empty sections: directly followed by the marker, or by a newline.
      {spec + "%%%%[define_end]*/\n", 58,
       "DefineBodyCleanup(FunctionSpec(DottedNameOne(IdentifierName(\"f\")), Parameters("
       "ParamListEmpty), AtomName(\"x\"), GroupsOptAbsent), CDeclListEmpty, CleanupEmpty)"},
      {spec + "%%\n%%\n[define_end]*/\n", 83, "CleanupText(LiteralsOne(\"\\n\"))"},
      // Converter declarations: C types nest to the left, results too.
      {"/*[converter]\na: b -> const char * *p;\n[converter_end]*/\n", 41,
       "CTypeMore(CTypeMore(CTypeMore(CTypeOne(CTypeWordName(IdentifierName(\"const\"))), "
       "CTypeWordName(IdentifierName(\"char\"))), CTypeWordStar), CTypeWordStar)"},
      {"/*[converter]\na: [b, c, d] -> int &x;\n[converter_end]*/\n", 32,
       "ConvDeclRef(ConvNameIdent(IdentifierName(\"a\")), TypeSpecList(TypeNameListCons("
       "IdentifierName(\"b\"), TypeNameListPair(IdentifierName(\"c\"), IdentifierName(\"d\")))), "
       "CTypeOne(CTypeWordName(IdentifierName(\"int\"))), \"x\")"},
      {"/*[converter]\n\"x#\": str -> (char *s, int &n, int m);\n[converter_end]*/\n", 33,
       "ConvDeclTuple(ConvNameString(\"\\\"x#\\\"\"), TypeSpecOne(IdentifierName(\"str\")), "
       "ResultMore(ResultPairRefSecond(CTypeMore(CTypeOne(CTypeWordName(IdentifierName(\"char\"))), "
       "CTypeWordStar), \"s\", CTypeOne(CTypeWordName(IdentifierName(\"int\"))), \"n\"), CTypeOne("
       "CTypeWordName(IdentifierName(\"int\"))), \"m\"))"},
  };
  // rule picks the node shown, since some cases parse the same source and look at different rules
  // (55 and 69).
  for (const Case& c : cases) EXPECT_EQ(rule_tree(c.source, c.rule), c.tree) << c.source;
}

TEST(EngineTest, ProgramShapesAndOffsets) {
  // Text only, blocks only, text then blocks.
  EXPECT_EQ(rule_tree("ab\n", 0), "Start(ProgramSource(SourceBlock(LiteralsMore(LiteralsMore("
                                  "LiteralsOne(\"a\"), \"b\"), \"\\n\"))))");
  const std::string block = "/*[define]\ndef f() -> x: pass\n[define_end]*/\n";
  TestParse blocks(block);
  ASSERT_FALSE(blocks.failed) << blocks.err;
  // child(0) of the start node is the program node: rule 2 for blocks alone, rule 3 for text
  // followed by blocks.
  EXPECT_EQ(blocks.tree->child(0)->rule, 2);
  TestParse mixed("ab" + block);
  ASSERT_FALSE(mixed.failed) << mixed.err;
  EXPECT_EQ(mixed.tree->child(0)->rule, 3);
  // The block's value starts at DEFINE; "()" reduces the empty list at ")".
  EXPECT_EQ(find_rule(mixed.tree, 52)->left, 2);
  EXPECT_EQ(find_rule(mixed.tree, 61)->left, 2 + 17);
  // Every piece of text is kept with its own offset, across reader chunks.
  TestParse chunked("ab" + block, build_parse_tables(), 3);
  ASSERT_FALSE(chunked.failed) << chunked.err;
  // Equal dumps show that feeding the input in chunks changes neither the tree's shape nor its
  // texts.
  EXPECT_EQ(dump_tree(chunked.tree), dump_tree(mixed.tree));
  EXPECT_EQ(dump_tree(find_rule(chunked.tree, 59), {.offsets = true, .skip_single = true}),
            "FunctionSpec@13(DottedNameOne@17(IdentifierName@17(\"f\"@17)), Parameters@18("
            "ParamListEmpty@19), AtomName@24(\"x\"@24), GroupsOptAbsent@32)");
}

}  // namespace
}  // namespace sigview
