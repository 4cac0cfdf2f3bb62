// The LALR(1) parse tables and the grammar facts the engine needs.
#pragma once

#include <cstdint>

namespace sigview {

constexpr int kNonterminalCount = 85;
constexpr int kRuleCount = 239;
constexpr int kStateCount = 369;

enum class ActionKind : uint8_t { Shift, Reduce, Accept, Error };

struct Action {
  ActionKind kind = ActionKind::Error;
  int16_t value = 0;  // Shift: the target state; Reduce: the rule number
};

/// One grammar rule: its left-hand nonterminal, the number of right-hand
/// symbols, and its text as written in the grammar ("param ::= NAME COLON ...").
struct RuleInfo {
  uint8_t lhs;
  uint8_t length;
  const char* text;
};
extern const RuleInfo kRules[kRuleCount];

/// The printed name of a nonterminal.
const char* nonterminal_name(int nonterminal);

struct ParseTables;

/// The decoded tables, built once (with default reductions, as the program
/// uses them).
const ParseTables& build_parse_tables();

/// Test seam: the same automaton without default reductions (every reduce
/// listed under its look-ahead terminals).
const ParseTables& build_parse_tables_without_defaults();

Action lookup_action(const ParseTables& tables, int state, int terminal);
int lookup_goto(const ParseTables& tables, int state, int nonterminal);

}  // namespace sigview
