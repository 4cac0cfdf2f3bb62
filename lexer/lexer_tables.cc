// Load-time checks of the decoded scanner automaton, and its flat table of
// next states.
#include "lexer/lexer_tables.h"

#include <algorithm>
#include <string>

namespace sigview {

void validate_lexer_tables(const LexerTables& t, const ErrorContext& ctx) {
  // Every row, used or not: long enough for every class, and every entry a
  // state that exists. The highest entry is found without a branch per
  // entry (this runs at every start); only a bad row is searched again for
  // its first bad entry.
  for (const std::vector<uint16_t>& row : t.rows) {
    if (row.size() < static_cast<size_t>(kCharClasses)) report_internal_error(ctx, "lexer tables: row too short");
    uint16_t highest = 0;
    for (size_t k = 0; k < static_cast<size_t>(kCharClasses); ++k) highest = std::max(highest, row[k]);
    if (highest < t.states.size()) continue;
    for (size_t k = 0; k < static_cast<size_t>(kCharClasses); ++k) {
      if (row[k] >= t.states.size()) report_internal_error(ctx, "lexer tables: no state " + std::to_string(row[k]));
    }
  }
  // Every state's accepting action is one of the actions.
  for (const LexerTables::State& state : t.states) {
    if (state.accept < 0) continue;
    const auto action = static_cast<size_t>(state.accept);
    if (action >= t.actions.size() || t.actions[action].number < 0) {
      report_internal_error(ctx, "lexer: unknown action " + std::to_string(state.accept));
    }
  }
}

std::vector<uint16_t> flat_next_states(const LexerTables& t) {
  std::vector<uint16_t> next;
  next.reserve(t.states.size() * kCharClasses);
  for (const LexerTables::State& state : t.states) next.insert(next.end(), state.row, state.row + kCharClasses);
  return next;
}

void find_self_loops(LexerTables& t) {
  t.loop_stops.assign(t.states.size(), StopBytes{});
  // State 0 is the dead state: nothing leads out of it, nothing is skipped.
  for (size_t s = 1; s < t.states.size(); ++s) {
    const uint16_t* row = t.next.data() + s * kCharClasses;
    t.states[s].self_loop = false;
    if (row[char_class(128)] != s) continue;
    std::vector<uint8_t> stops;
    for (unsigned b = 0; b < 128 && stops.size() <= 4; ++b) {
      if (row[b] != s) stops.push_back(static_cast<uint8_t>(b));
    }
    if (stops.empty() || stops.size() > 4) continue;
    t.states[s].self_loop = true;
    t.loop_stops[s] = make_stop_bytes(stops);
  }
}

}  // namespace sigview
