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

Action lookup_action(const ParseTables& tables, int state, int terminal) {
  const ActionRow& row = tables.action_rows[tables.row_of_state[state]];
  const ActionPair* pair = tables.action_pairs.data() + row.first;
  for (const ActionPair* end = pair + row.count; pair != end && pair->terminal <= terminal; ++pair) {
    if (pair->terminal == terminal) return pair->action;
  }
  return row.default_action;
}

int lookup_goto(const ParseTables& tables, int state, int nonterminal) {
  const GotoPair* pair = tables.goto_pairs.data() + tables.goto_first[state];
  for (const GotoPair* end = tables.goto_pairs.data() + tables.goto_first[state + 1];
       pair != end && pair->nonterminal <= nonterminal; ++pair) {
    if (pair->nonterminal == nonterminal) return pair->state;
  }
  return -1;
}

}  // namespace sigview
