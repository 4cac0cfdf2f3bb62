// Decoding of the generated parse tables, and the two lookups.
#include "parser/tables.h"

#include <cstddef>

#include "model/syntax.h"

namespace sigview {

// The generated tables: kRules, kNonterminalNames and the table texts (the
// constexpr arrays are local to this file).
#include "parser/parse_tables.inc"

namespace {

// Every Shift and Reduce of the decoded tables comes from here: entry s is
// Shift s, entry kStateCount + r is Reduce r.
constexpr int kMemoSize = kStateCount + kRuleCount;
using ActionMemo = std::array<Action, kMemoSize>;

ActionMemo make_action_memo() {
  ActionMemo memo{};
  for (int s = 0; s < kStateCount; ++s) memo[s] = Action{ActionKind::Shift, static_cast<int16_t>(s)};
  for (int r = 0; r < kRuleCount; ++r) {
    memo[kStateCount + r] = Action{ActionKind::Reduce, static_cast<int16_t>(r)};
  }
  return memo;
}

// The decoders' read state: one text and the byte position in it.
struct TableCursor {
  std::span<const uint8_t> text;
  size_t pos = 0;

  bool more() const { return pos < text.size(); }

  // The next little-endian number; a text cut inside a number reads as the
  // 0 that ends a row, so a damaged text cannot make a decoder run past it.
  int read_number() {
    if (pos + 2 > text.size()) {
      pos = text.size();
      return 0;
    }
    int n = text[pos] | text[pos + 1] << 8;
    pos += 2;
    return n;
  }
};

Action decode_action_code(const ActionMemo& memo, int code) {
  if (code == 0) return Action{ActionKind::Accept, 0};
  if (code == 1 || code - 2 >= kMemoSize) return Action{};
  return memo[code - 2];
}

void decode_goto_table(TableCursor& cursor, ParseTables& tables) {
  int state = 0;
  while (cursor.more() && state < kStateCount) {
    tables.goto_first[state] = static_cast<uint32_t>(tables.goto_pairs.size());
    for (int k = cursor.read_number(); k != 0; k = cursor.read_number()) {
      int target = cursor.read_number();
      tables.goto_pairs.push_back(GotoPair{static_cast<uint8_t>(k - 1), static_cast<int16_t>(target)});
    }
    ++state;
  }
  for (; state <= kStateCount; ++state) tables.goto_first[state] = static_cast<uint32_t>(tables.goto_pairs.size());
}

void decode_action_table(TableCursor& cursor, const ActionMemo& memo, ParseTables& tables) {
  while (cursor.more()) {
    ActionRow row;
    row.default_action = decode_action_code(memo, cursor.read_number());
    row.first = static_cast<uint32_t>(tables.action_pairs.size());
    for (int k = cursor.read_number(); k != 0; k = cursor.read_number()) {
      Action action = decode_action_code(memo, cursor.read_number());
      tables.action_pairs.push_back(ActionPair{static_cast<uint8_t>(k - 1), action});
      ++row.count;
    }
    tables.action_rows.push_back(row);
  }
}

void decode_action_row_numbers(TableCursor& cursor, ParseTables& tables) {
  for (int state = 0; cursor.more() && state < kStateCount; ++state) {
    tables.row_of_state[state] = static_cast<uint16_t>(cursor.read_number());
  }
}

// The compact code of a decoded action (see kAcceptCode).
int16_t code_of_action(Action action) {
  switch (action.kind) {
    case ActionKind::Shift: return action.value;
    case ActionKind::Reduce: return static_cast<int16_t>(-1 - action.value);
    case ActionKind::Accept: return kAcceptCode;
    case ActionKind::Error: break;
  }
  return kErrorCode;
}

// Fills the dense copies from the row lookups, so both answer alike.
void expand_tables(ParseTables& tables) {
  tables.action_codes.assign(static_cast<size_t>(kStateCount) * kTerminalCount, kErrorCode);
  tables.dense_gotos.assign(static_cast<size_t>(kStateCount) * kNonterminalCount, -1);
  for (int state = 0; state < kStateCount; ++state) {
    const ActionRow& row = tables.action_rows[tables.row_of_state[state]];
    int16_t* codes = tables.action_codes.data() + static_cast<size_t>(state) * kTerminalCount;
    for (int t = 0; t < kTerminalCount; ++t) codes[t] = code_of_action(row.default_action);
    for (uint32_t i = row.first; i < row.first + row.count; ++i) {
      const ActionPair& pair = tables.action_pairs[i];
      if (pair.terminal < kTerminalCount) codes[pair.terminal] = code_of_action(pair.action);
    }
    for (uint32_t i = tables.goto_first[state]; i < tables.goto_first[state + 1]; ++i) {
      const GotoPair& pair = tables.goto_pairs[i];
      if (pair.nonterminal < kNonterminalCount) {
        tables.dense_gotos[static_cast<size_t>(state) * kNonterminalCount + pair.nonterminal] = pair.state;
      }
    }
  }
}

}  // namespace

const char* nonterminal_name(int nonterminal) {
  if (nonterminal < 0 || nonterminal >= kNonterminalCount) return "?";
  return kNonterminalNames[nonterminal];
}

ParseTableTexts parse_table_texts() { return {kGotoRows, kActionRows, kActionRowNumbers}; }

ParseTableTexts parse_table_texts_without_defaults() {
  return {kGotoRows, kFullActionRows, kFullActionRowNumbers};
}

ParseTables decode_parse_tables(const ParseTableTexts& texts) {
  ActionMemo memo = make_action_memo();
  ParseTables tables;
  TableCursor cursor{texts.goto_rows};
  decode_goto_table(cursor, tables);
  cursor = TableCursor{texts.action_rows};
  decode_action_table(cursor, memo, tables);
  cursor = TableCursor{texts.action_row_numbers};
  decode_action_row_numbers(cursor, tables);
  expand_tables(tables);
  return tables;
}

// Decoded once and never changed: a constant of the run.
const ParseTables& build_parse_tables() {
  static const ParseTables tables = decode_parse_tables(parse_table_texts());
  return tables;
}

const ParseTables& build_parse_tables_without_defaults() {
  static const ParseTables tables = decode_parse_tables(parse_table_texts_without_defaults());
  return tables;
}

}  // namespace sigview
