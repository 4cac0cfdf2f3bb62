#include "parser/tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/syntax.h"

namespace sigview {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the generator with `arguments` (a grammar file, an option before it);
// its output (standard error too when asked) and whether it exited with
// status 0.
std::string run_parsegen(const std::string& arguments, bool& ok, bool with_errors = false) {
  std::string command = std::string(SIGVIEW_BINARY_DIR "/parsegen ") + arguments + (with_errors ? " 2>&1" : "");
  FILE* pipe = popen(command.c_str(), "r");
  ok = false;
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ok = pclose(pipe) == 0;
  return out;
}

std::vector<int> leading_bytes(std::span<const uint8_t> text, size_t n) {
  return std::vector<int>(text.begin(), text.begin() + n);
}

bool is_reduce(Action a, int rule) { return a.kind == ActionKind::Reduce && a.value == rule; }
bool is_shift(Action a, int state) { return a.kind == ActionKind::Shift && a.value == state; }

// The states whose row lists reductions as pairs.
std::vector<int> states_with_reduce_pairs(const ParseTables& t) {
  std::vector<int> states;
  for (int s = 0; s < kStateCount; ++s) {
    const ActionRow& row = t.action_rows[t.row_of_state[s]];
    for (uint32_t i = 0; i < row.count; ++i) {
      if (t.action_pairs[row.first + i].action.kind == ActionKind::Reduce) {
        states.push_back(s);
        break;
      }
    }
  }
  return states;
}

TEST(ParseTablesTest, GeneratorReproducesCheckedInFiles) {
  // Each checked-in output of the generator and the option that makes it.
  const std::pair<const char*, const char*> outputs[] = {
      {"", "parser/parse_tables.inc"},
      {"--rule-names ", "parser/grammar_rules.h"},
  };
  for (const auto& [option, file] : outputs) {
    std::string path = SIGVIEW_SOURCE_DIR "/";
    path += file;
    std::string checked_in = read_file(path);
    ASSERT_FALSE(checked_in.empty()) << file;
    std::string arguments = option;
    arguments += SIGVIEW_SOURCE_DIR "/parser/grammar.txt";
    bool ok = false;
    std::string generated = run_parsegen(arguments, ok);
    EXPECT_TRUE(ok) << file;
    EXPECT_TRUE(generated == checked_in) << "rerun tools/parsegen (see the first lines of " << file << ")";
  }
}

TEST(ParseTablesTest, GeneratorRefusesConflictsAndBadGrammars) {
  struct GrammarCase {
    const char* text;
    const char* message;  // expected in the output; "" when the grammar is fine
  };
  const char* const kHead = "terminals:\n 0 EOF\n 1 X\n 2 EQ\n 3 STAR\nnonterminals:\n";
  const GrammarCase cases[] = {
      // s s is ambiguous: shift-reduce conflict
      {"0 s\nrules:\n 0 s ::= s s\n 1 s ::= X\n", "conflict in state"},
      // two rules for one input: reduce-reduce conflict
      {"0 s\n 1 a\n 2 b\nrules:\n 0 s ::= a\n 1 s ::= b\n 2 a ::= X\n 3 b ::= X\n", "conflict in state"},
      // LALR(1) but not SLR(1): FOLLOW(r) holds EQ, the state after l does not
      {"0 s\n 1 l\n 2 r\nrules:\n 0 s ::= l EQ r\n 1 s ::= r\n 2 l ::= STAR r\n 3 l ::= X\n 4 r ::= l\n",
       ""},
      // numbers must count up without gaps
      {"0 s\nrules:\n 1 s ::= X\n", "expected number 0"},
      {"0 s\nrules:\n 0 s ::= Y\n", "unknown symbol Y"},
      {"0 s\n 1 a\nrules:\n 0 s ::= X\n", "no rule for a"},
      // a rule's name: one identifier at the end, used once
      {"0 s\nrules:\n 0 s ::= X => R_ONE\n 1 s ::= => R_EMPTY\n", ""},
      {"0 s\nrules:\n 0 s ::= X => R_ONE\n 1 s ::= X X => R_ONE\n", "duplicate rule name R_ONE"},
      {"0 s\nrules:\n 0 s ::= X => R_ONE X\n", "a rule's name is one identifier"},
      {"0 s\nrules:\n 0 s ::= X => 1st\n", "a rule's name is one identifier"},
  };
  std::string path = testing::TempDir() + "/parsegen_case.txt";
  for (const GrammarCase& c : cases) {
    std::ofstream(path) << kHead << c.text;
    bool ok = false;
    std::string out = run_parsegen(path, ok, true);
    if (*c.message == 0) {
      EXPECT_TRUE(ok) << c.text << out.substr(0, 300);
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_NE(out.find(c.message), std::string::npos) << c.text << out;
    }
  }
}

TEST(ParseTablesTest, TextSizesAndLeadingBytes) {
  ParseTableTexts texts = parse_table_texts();
  EXPECT_EQ(texts.goto_rows.size(), 4394u);
  EXPECT_EQ(texts.action_rows.size(), 4660u);
  EXPECT_EQ(texts.action_row_numbers.size(), 738u);
  // start -> the accept state 368
  EXPECT_EQ(leading_bytes(texts.goto_rows, 4), (std::vector<int>{0x01, 0x00, 0x70, 0x01}));
  // The start state's whole goto row: start 368, program 8, ..., define_start 1.
  std::vector<int> goto_row0;
  for (size_t i = 0; i < 19; ++i) goto_row0.push_back(texts.goto_rows[2 * i] | texts.goto_rows[2 * i + 1] << 8);
  EXPECT_EQ(goto_row0, (std::vector<int>{1, 368, 2, 8, 3, 7, 4, 6, 5, 5, 6, 4, 7, 3, 11, 2, 12, 1, 0}));
  // Rows 0 to 2: the accept row, then LITERAL alone, then the start state's row.
  std::vector<int> rows;
  for (size_t i = 0; i < 16; ++i) rows.push_back(texts.action_rows[2 * i] | texts.action_rows[2 * i + 1] << 8);
  EXPECT_EQ(rows, (std::vector<int>{1, 1, 0, 0, 1, 2, 13, 0, 1, 2, 13, 3, 12, 5, 11, 0}));
  // State 0 uses row 2, state 1 row 66.
  EXPECT_EQ(leading_bytes(texts.action_row_numbers, 4), (std::vector<int>{0x02, 0x00, 0x42, 0x00}));
}

TEST(ParseTablesTest, DecodedCounts) {
  const ParseTables& t = build_parse_tables();
  EXPECT_EQ(t.action_rows.size(), 315u);
  EXPECT_EQ(t.goto_pairs.size(), 914u);
  EXPECT_EQ(t.goto_first[kStateCount], 914u);

  int shifts = 0, reduces = 0, accepts = 0, reduce_default_rows = 0, empty_rows = 0;
  size_t longest_row = 0;
  for (const ActionRow& row : t.action_rows) {
    if (row.default_action.kind == ActionKind::Reduce) ++reduce_default_rows;
    if (row.count == 0) ++empty_rows;
    longest_row = std::max<size_t>(longest_row, row.count);
    for (uint32_t i = 0; i < row.count; ++i) {
      const ActionPair& pair = t.action_pairs[row.first + i];
      if (i > 0) {
        EXPECT_LT(t.action_pairs[row.first + i - 1].terminal, pair.terminal);
      }
      // no pair repeats the default
      EXPECT_FALSE(pair.action.kind == row.default_action.kind && pair.action.value == row.default_action.value);
      shifts += pair.action.kind == ActionKind::Shift;
      reduces += pair.action.kind == ActionKind::Reduce;
      accepts += pair.action.kind == ActionKind::Accept;
    }
  }
  EXPECT_EQ(t.action_pairs.size(), 850u);
  EXPECT_EQ(shifts, 786);
  EXPECT_EQ(reduces, 63);
  EXPECT_EQ(accepts, 1);
  EXPECT_EQ(reduce_default_rows, 240);
  EXPECT_EQ(empty_rows, 171);
  EXPECT_EQ(longest_row, 21u);

  int reduce_default_states = 0, nonempty_goto_rows = 0;
  uint32_t longest_goto = 0;
  for (int s = 0; s < kStateCount; ++s) {
    EXPECT_LT(t.row_of_state[s], 315);
    if (t.action_rows[t.row_of_state[s]].default_action.kind == ActionKind::Reduce) ++reduce_default_states;
    uint32_t gotos = t.goto_first[s + 1] - t.goto_first[s];
    nonempty_goto_rows += gotos > 0;
    longest_goto = std::max(longest_goto, gotos);
  }
  EXPECT_EQ(reduce_default_states, 241);
  EXPECT_EQ(kStateCount - reduce_default_states, 128);
  EXPECT_EQ(nonempty_goto_rows, 119);
  EXPECT_EQ(longest_goto, 22u);
}

TEST(ParseTablesTest, TellingStates) {
  const ParseTables& t = build_parse_tables();
  // The start state: LITERAL, HEADER, DEFINE shift; NAME falls off the end of the row.
  EXPECT_EQ(t.row_of_state[0], 2);
  EXPECT_TRUE(is_shift(lookup_action(t, 0, T_LITERAL), 11));
  EXPECT_TRUE(is_shift(lookup_action(t, 0, T_HEADER), 10));
  EXPECT_TRUE(is_shift(lookup_action(t, 0, T_DEFINE), 9));
  EXPECT_EQ(lookup_action(t, 0, T_NAME).kind, ActionKind::Error);
  EXPECT_EQ(lookup_action(t, 0, T_EOF).kind, ActionKind::Error);
  // Its gotos, one per nonterminal that can begin a file.
  const int start_gotos[][2] = {{0, 368}, {1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {10, 2}, {11, 1}};
  for (const auto& [nonterminal, state] : start_gotos) {
    EXPECT_EQ(lookup_goto(t, 0, nonterminal), state) << nonterminal_name(nonterminal);
  }
  // No entry: below the first key, between keys, past the last.
  EXPECT_EQ(lookup_goto(t, 1, 0), -1);
  EXPECT_EQ(lookup_goto(t, 0, 7), -1);
  EXPECT_EQ(lookup_goto(t, 0, 84), -1);

  // After a whole program: Reduce 0 whatever comes, EOF and PATHNAME included.
  for (int term = 0; term < kTerminalCount; ++term) EXPECT_TRUE(is_reduce(lookup_action(t, 8, term), 0));

  // The accept state: Accept on EOF only.
  EXPECT_EQ(t.row_of_state[368], 0);
  EXPECT_EQ(lookup_action(t, 368, T_EOF).kind, ActionKind::Accept);
  for (int term = 1; term < kTerminalCount; ++term) EXPECT_EQ(lookup_action(t, 368, term).kind, ActionKind::Error);

  // The state after "name ::= NAME" alone: Reduce 11, no pairs.
  bool found_rule11_row = false;
  for (const ActionRow& row : t.action_rows) {
    found_rule11_row |= row.count == 0 && is_reduce(row.default_action, 11);
  }
  EXPECT_TRUE(found_rule11_row);

  // Row 18, shared by the 18 states that expect an operand.
  const ActionRow& operand = t.action_rows[18];
  std::vector<int> operand_terminals;
  for (uint32_t i = 0; i < operand.count; ++i) {
    EXPECT_EQ(t.action_pairs[operand.first + i].action.kind, ActionKind::Shift);
    operand_terminals.push_back(t.action_pairs[operand.first + i].terminal);
  }
  EXPECT_EQ(operand.default_action.kind, ActionKind::Error);
  EXPECT_EQ(operand_terminals, (std::vector<int>{T_LPAREN, T_LBRACE, T_LBRACK, T_TILDE, T_PLUS, T_MINUS, T_VX_NONE,
                                                 T_FALSE, T_TRUE, T_ELLIPSIS, T_NAME, T_NUMBER, T_STRING}));
  int sharing = 0;
  for (int s = 0; s < kStateCount; ++s) sharing += t.row_of_state[s] == 18;
  EXPECT_EQ(sharing, 18);
}

TEST(ParseTablesTest, ThreeStatesReduceByTwoRules) {
  const ParseTables& t = build_parse_tables();
  ASSERT_EQ(states_with_reduce_pairs(t), (std::vector<int>{314, 327, 338}));
  const int declarator_rule[] = {46, 42, 44};  // by state 314, 327, 338
  const std::set<int> name_word = {T_AMPER, T_STAR, T_IN,   T_IS,   T_VX_NONE, T_FALSE, T_TRUE,
                                   T_OR,    T_AND,  T_NOT,  T_IF,   T_ELSE,    T_FOR,   T_DEF,
                                   T_LAMBDA, T_YIELD, T_FROM, T_PASS, T_NAME};
  int i = 0;
  for (int s : {314, 327, 338}) {
    EXPECT_EQ(t.action_rows[t.row_of_state[s]].default_action.kind, ActionKind::Error);
    for (int term = 0; term < kTerminalCount; ++term) {
      Action a = lookup_action(t, s, term);
      if (term == T_COMMA || term == T_RPAREN) {
        EXPECT_TRUE(is_reduce(a, declarator_rule[i])) << s << " " << kTerminalNames[term];
      } else if (name_word.count(term) != 0) {
        EXPECT_TRUE(is_reduce(a, 11)) << s << " " << kTerminalNames[term];
      } else {
        EXPECT_EQ(a.kind, ActionKind::Error) << s << " " << kTerminalNames[term];
      }
    }
    ++i;
  }
}

// Without default reductions the automaton is the same: equal shifts, gotos
// and accept; a default Reduce is the only thing that stands for an Error.
TEST(ParseTablesTest, TablesWithoutDefaultsAgree) {
  const ParseTables& t = build_parse_tables();
  const ParseTables& full = build_parse_tables_without_defaults();
  EXPECT_EQ(parse_table_texts_without_defaults().action_row_numbers.size(), 738u);
  EXPECT_EQ(full.goto_pairs.size(), t.goto_pairs.size());
  for (const ActionRow& row : full.action_rows) EXPECT_EQ(row.default_action.kind, ActionKind::Error);
  int reduce_only_with_defaults = 0;
  for (int s = 0; s < kStateCount; ++s) {
    for (int term = 0; term < kTerminalCount; ++term) {
      Action a = lookup_action(t, s, term);
      Action b = lookup_action(full, s, term);
      if (a.kind == b.kind && a.value == b.value) continue;
      EXPECT_EQ(b.kind, ActionKind::Error);
      EXPECT_TRUE(is_reduce(a, t.action_rows[t.row_of_state[s]].default_action.value));
      ++reduce_only_with_defaults;
    }
    for (int n = 0; n < kNonterminalCount; ++n) EXPECT_EQ(lookup_goto(t, s, n), lookup_goto(full, s, n));
  }
  EXPECT_GT(reduce_only_with_defaults, 0);
  // A reducing state lists only its look-aheads: state 8 reduces on EOF alone.
  EXPECT_TRUE(is_reduce(lookup_action(full, 8, T_EOF), 0));
  EXPECT_EQ(lookup_action(full, 8, T_NAME).kind, ActionKind::Error);
}

// The action the row form gives: the row's pair for the terminal, else its
// default.
Action row_action(const ParseTables& t, int state, int terminal) {
  const ActionRow& row = t.action_rows[t.row_of_state[state]];
  for (uint32_t i = row.first; i < row.first + row.count; ++i) {
    if (t.action_pairs[i].terminal == terminal) return t.action_pairs[i].action;
  }
  return row.default_action;
}

// The goto the pair form gives; -1 when the state has none.
int pair_goto(const ParseTables& t, int state, int nonterminal) {
  for (uint32_t i = t.goto_first[state]; i < t.goto_first[state + 1]; ++i) {
    if (t.goto_pairs[i].nonterminal == nonterminal) return t.goto_pairs[i].state;
  }
  return -1;
}

// The compact codes answer every question exactly as the decoded rows and
// pairs do, in both table sets; arguments out of range read as Error and -1.
TEST(ParseTablesTest, CompactCodesAgreeWithRowsAndPairs) {
  for (const ParseTables* t : {&build_parse_tables(), &build_parse_tables_without_defaults()}) {
    int kinds[4] = {};
    for (int s = 0; s < kStateCount; ++s) {
      for (int term = 0; term < kTerminalCount; ++term) {
        const Action want = row_action(*t, s, term);
        const Action got = lookup_action(*t, s, term);
        EXPECT_TRUE(got.kind == want.kind && got.value == want.value) << s << " " << kTerminalNames[term];
        const Action raw = action_of_code(action_code(*t, s, term));
        EXPECT_TRUE(raw.kind == want.kind && raw.value == want.value) << s << " " << kTerminalNames[term];
        ++kinds[static_cast<int>(want.kind)];
      }
      for (int n = 0; n < kNonterminalCount; ++n) {
        EXPECT_EQ(lookup_goto(*t, s, n), pair_goto(*t, s, n)) << s << " " << nonterminal_name(n);
      }
    }
    // Every kind of action is among them, the one Accept included.
    EXPECT_GT(kinds[static_cast<int>(ActionKind::Shift)], 0);
    EXPECT_GT(kinds[static_cast<int>(ActionKind::Reduce)], 0);
    EXPECT_EQ(kinds[static_cast<int>(ActionKind::Accept)], 1);
    EXPECT_GT(kinds[static_cast<int>(ActionKind::Error)], 0);
    for (auto [state, term] : {std::pair{-1, 0}, {kStateCount, 0}, {0, -1}, {0, kTerminalCount}}) {
      EXPECT_EQ(lookup_action(*t, state, term).kind, ActionKind::Error) << state << " " << term;
    }
    for (auto [state, n] : {std::pair{-1, 0}, {kStateCount, 0}, {0, -1}, {0, kNonterminalCount}}) {
      EXPECT_EQ(lookup_goto(*t, state, n), -1) << state << " " << n;
    }
  }
  // The ends of the code ranges: the last state, the first and last rules.
  EXPECT_TRUE(is_shift(action_of_code(kStateCount - 1), kStateCount - 1));
  EXPECT_TRUE(is_reduce(action_of_code(-1), 0));
  EXPECT_TRUE(is_reduce(action_of_code(-kRuleCount), kRuleCount - 1));
  EXPECT_EQ(action_of_code(kAcceptCode).kind, ActionKind::Accept);
  EXPECT_EQ(action_of_code(kErrorCode).kind, ActionKind::Error);
}

// The lexer's printed terminal names are the grammar's, in the same order.
TEST(ParseTablesTest, TerminalNamesMatchGrammar) {
  std::istringstream grammar(read_file(SIGVIEW_SOURCE_DIR "/parser/grammar.txt"));
  std::vector<std::string> names;
  bool in_terminals = false;
  for (std::string line; std::getline(grammar, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string number, name;
    if (!(words >> number)) continue;
    if (number.back() == ':') {
      in_terminals = number == "terminals:";
      continue;
    }
    if (in_terminals && words >> name) names.push_back(name);
  }
  ASSERT_EQ(names.size(), static_cast<size_t>(kTerminalCount));
  for (int t = 0; t < kTerminalCount; ++t) EXPECT_EQ(names[t], kTerminalNames[t]) << t;
}

TEST(ParseTablesTest, RuleTable) {
  EXPECT_STREQ(kRules[0].text, "start ::= program");
  EXPECT_STREQ(kRules[11].text, "name ::= NAME");
  EXPECT_STREQ(kRules[61].text, "param_list ::=");
  EXPECT_STREQ(kRules[67].text, "param ::= name COLON converter_name EQ test");
  EXPECT_EQ(kRules[67].lhs, 16);
  EXPECT_EQ(kRules[67].length, 5);
  EXPECT_STREQ(kRules[238].text, "yield_argument ::= test_list");
  EXPECT_STREQ(nonterminal_name(0), "start");
  EXPECT_STREQ(nonterminal_name(84), "yield_argument");
  // Every rule's text starts with its left side and has `length` symbols.
  for (int r = 0; r < kRuleCount; ++r) {
    std::istringstream words(kRules[r].text);
    std::string lhs, arrow, word;
    words >> lhs >> arrow;
    int symbols = 0;
    while (words >> word) ++symbols;
    EXPECT_EQ(lhs, nonterminal_name(kRules[r].lhs)) << r;
    EXPECT_EQ(symbols, kRules[r].length) << r;
  }
}

}  // namespace
}  // namespace sigview
