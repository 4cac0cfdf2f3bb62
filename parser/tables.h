// The LALR(1) parse tables and the grammar facts the engine needs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/syntax.h"

namespace sigview {

constexpr int kNonterminalCount = 85;
constexpr int kRuleCount = 239;
constexpr int kStateCount = 369;

enum class ActionKind : uint8_t { Shift, Reduce, Accept, Error };

struct Action {
  ActionKind kind = ActionKind::Error;
  int16_t value = 0;  // Shift: the target state; Reduce: the rule number
};

/// The compact action codes of ParseTables::action_codes, one int16 per
/// (state, terminal):
///   0 .. kStateCount - 1   shift to that state
///   kAcceptCode            accept
///   kErrorCode             error
///   -1 - r                 reduce by rule r (-1 .. -kRuleCount)
/// They are read through lookup_action, which turns a code back into an
/// Action (action_of_code); the parse loop and the repair's check parses
/// switch on that Action's kind.
constexpr int16_t kAcceptCode = kStateCount;
constexpr int16_t kErrorCode = kStateCount + 1;
static_assert(kRuleCount <= 32768 && kErrorCode < 32767, "codes fit int16");

/// One grammar rule: its left-hand nonterminal, the number of right-hand
/// symbols, and its text as written in the grammar ("param ::= name COLON
/// converter_name"; an empty rule reads "param_list ::=").
struct RuleInfo {
  uint8_t lhs;
  uint8_t length;
  const char* text;
};
extern const RuleInfo kRules[kRuleCount];

/// The printed name of a nonterminal.
const char* nonterminal_name(int nonterminal);

/// One entry of an action row.
struct ActionPair {
  uint8_t terminal;
  Action action;
};

/// A decoded action row: its pairs (ascending terminal, none twice) and the
/// action of every terminal the pairs do not name.
struct ActionRow {
  uint32_t first = 0;     // index of the row's first pair in ParseTables::action_pairs
  uint16_t count = 0;     // number of pairs
  Action default_action;  // Reduce (the state's single reduced rule) or Error
};

/// One entry of a goto row.
struct GotoPair {
  uint8_t nonterminal;
  int16_t state;
};

/// The decoded LALR(1) automaton. States with equal action rows share one
/// row; the start state is 0.
struct ParseTables {
  std::vector<ActionPair> action_pairs;             // all rows' pairs, row after row
  std::vector<ActionRow> action_rows;               // the distinct rows, in text order
  std::array<uint16_t, kStateCount> row_of_state{}; // state -> index into action_rows
  std::vector<GotoPair> goto_pairs;                 // all states' goto pairs, state after state
  std::array<uint32_t, kStateCount + 1> goto_first{}; // state s: goto_pairs[goto_first[s], goto_first[s + 1])
  // The same tables expanded for constant-time lookups by the parse loop,
  // which asks them once or twice per token; two bytes an entry, so both fit
  // the first-level cache together.
  std::vector<int16_t> action_codes;  // [state * kTerminalCount + terminal], codes as above
  std::vector<int16_t> dense_gotos;   // [state * kNonterminalCount + nonterminal], -1 when missing
};

/// The encoded texts the tables are decoded from: runs of 16-bit numbers,
/// low byte first.
struct ParseTableTexts {
  std::span<const uint8_t> goto_rows;           // per state: (nonterminal + 1, state) pairs, then 0
  std::span<const uint8_t> action_rows;         // per distinct row: default code, (terminal + 1, code) pairs, then 0
  std::span<const uint8_t> action_row_numbers;  // per state: its row's index
};

/// The program's texts (with default reductions).
ParseTableTexts parse_table_texts();
/// The texts of the same automaton without default reductions.
ParseTableTexts parse_table_texts_without_defaults();

/// Decodes three texts (action codes: 0 accept, 1 error, 2 + s shift to s,
/// 2 + kStateCount + r reduce by r).
ParseTables decode_parse_tables(const ParseTableTexts& texts);

/// The decoded tables, built once (with default reductions, as the program
/// uses them).
const ParseTables& build_parse_tables();

/// Test seam: the same automaton without default reductions (every reduce
/// listed under its look-ahead terminals).
const ParseTables& build_parse_tables_without_defaults();

/// The action a code of action_codes stands for.
inline Action action_of_code(int code) {
  if (code < 0) return Action{ActionKind::Reduce, static_cast<int16_t>(-1 - code)};
  if (code < kStateCount) return Action{ActionKind::Shift, static_cast<int16_t>(code)};
  if (code == kAcceptCode) return Action{ActionKind::Accept, 0};
  return Action{};
}

/// The action code of `state` (0 <= state < kStateCount) on `terminal`
/// (0 <= terminal < kTerminalCount), unchecked: lookup_action checks both
/// before it asks.
inline int action_code(const ParseTables& tables, int state, int terminal) {
  return tables.action_codes[static_cast<size_t>(state) * kTerminalCount + static_cast<size_t>(terminal)];
}

/// The action of `state` on `terminal`: the row's pair for the terminal, else
/// the row's default; Error for a state or terminal out of range.
inline Action lookup_action(const ParseTables& tables, int state, int terminal) {
  if (static_cast<unsigned>(state) >= static_cast<unsigned>(kStateCount) ||
      static_cast<unsigned>(terminal) >= static_cast<unsigned>(kTerminalCount)) {
    return Action{};
  }
  return action_of_code(action_code(tables, state, terminal));
}

/// The state after a reduction to `nonterminal` uncovers `state`; -1 when the
/// state has no entry for it (tables built from the grammar never ask for one
/// that is missing: the caller reports it as an internal error), and for a
/// state or nonterminal out of range.
inline int lookup_goto(const ParseTables& tables, int state, int nonterminal) {
  if (static_cast<unsigned>(state) >= static_cast<unsigned>(kStateCount) ||
      static_cast<unsigned>(nonterminal) >= static_cast<unsigned>(kNonterminalCount)) {
    return -1;
  }
  return tables.dense_gotos[static_cast<size_t>(state) * kNonterminalCount + static_cast<size_t>(nonterminal)];
}

}  // namespace sigview
