#include "lexer/lexer.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "lexer/lexer_tables.h"

namespace sigview {

using namespace std::string_view_literals;

// ============================================================ the tables

#include "lexer/lexer_tables.inc"

LexerRecords generated_lexer_records() {
  return LexerRecords{kLexActionRecords, kDfaStateRecords, kTransitionRowRecords};
}

namespace {

// A row record's entries as next-state numbers.
std::vector<uint16_t> decode_transition_row(const TransitionRowRecord& record, const ErrorContext& ctx) {
  if (record.entry_count < 0) report_internal_error(ctx, "lexer tables: negative entry count");
  int32_t byte_count = 0;
  try {
    byte_count = checked_add(record.entry_count, record.entry_count);
  } catch (const Overflow&) {
    report_internal_error(ctx, "lexer tables: entry count overflows");
  }
  if (static_cast<size_t>(byte_count) > record.row_bytes.size()) {
    report_internal_error(ctx, "lexer tables: row " + std::to_string(record.row_number) + " is shorter than its entries");
  }
  std::vector<uint16_t> row(static_cast<size_t>(record.entry_count));
  for (size_t k = 0; k < row.size(); ++k) {
    auto hi = static_cast<unsigned char>(record.row_bytes[2 * k]);
    auto lo = static_cast<unsigned char>(record.row_bytes[2 * k + 1]);
    row[k] = static_cast<uint16_t>(256 * hi + lo);
  }
  return row;
}

}  // namespace

LexerTables decode_lexer_tables(const LexerRecords& records, const ErrorContext& ctx) {
  LexerTables t;
  // Every row but the last record, the sentinel, in stored order.
  if (records.rows.empty()) report_internal_error(ctx, "lexer tables: no sentinel row");
  std::vector<int32_t> row_numbers;
  for (size_t i = 0; i + 1 < records.rows.size(); ++i) {
    t.rows.push_back(decode_transition_row(records.rows[i], ctx));
    row_numbers.push_back(records.rows[i].row_number);
  }
  // Each state takes the first row of its number; a linear search is plenty
  // for a few hundred rows, once per run.
  for (size_t s = 0; s < records.states.size(); ++s) {
    const DfaStateRecord& record = records.states[s];
    size_t r = 0;
    while (r < row_numbers.size() && row_numbers[r] != record.row_number) ++r;
    if (r == row_numbers.size()) {
      report_internal_error(ctx, "lexer tables: state " + std::to_string(s) + " names the missing row " +
                                     std::to_string(record.row_number));
    }
    t.states.push_back(LexerTables::State{t.rows[r].data(), static_cast<uint32_t>(t.rows[r].size()),
                                          record.accept, false});
  }
  if (t.states.empty()) report_internal_error(ctx, "lexer tables: no states");
  // A state whose row is the dead state's has no way out: at the end of the
  // buffer its match is finished without reading on.
  const LexerTables::State dead = t.states[0];
  for (LexerTables::State& state : t.states) {
    state.stuck = std::equal(state.row, state.row + state.entries, dead.row, dead.row + dead.entries);
  }
  for (const LexActionRecord& action : records.actions) {
    if (action.number < 0) continue;
    if (static_cast<size_t>(action.number) >= t.actions.size()) {
      t.actions.resize(static_cast<size_t>(action.number) + 1, LexActionRecord{-1, LexActionKind::kIllegal, 0, 0, false});
    }
    t.actions[static_cast<size_t>(action.number)] = action;
  }
  validate_lexer_tables(t, ctx);
  t.next = flat_next_states(t);
  return t;
}

const LexerTables& build_lexer_tables() {
  // Start-up has no error context yet: a failing build reports on standard
  // error directly. The checked-in tables never fail.
  static const LexerTables tables = [] {
    OutStream err(STDERR_FILENO, "<stderr>");
    ErrorState state;
    ErrorContext ctx{err, state};
    return decode_lexer_tables(generated_lexer_records(), ctx);
  }();
  return tables;
}

// ============================================================ the scanner

namespace {

int32_t to_offset(size_t index) {
  if (index > static_cast<size_t>(INT32_MAX)) throw Overflow{};
  return static_cast<int32_t>(index);
}

bool is_name_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}

}  // namespace

struct Lexer::State {
  State(InFile& in, const ErrorContext& c, const LexerTables& t, Arena& a)
      : input(in), ctx(c), tables(t), arena(a) {}

  // Reads the next chunk behind the bytes from `start` on and drops the bytes
  // before them (tokens already delivered); `start` and `at` follow the bytes
  // they name. False at the end of the input, with nothing changed.
  bool refill(size_t& start, size_t& at) {
    if (input_done) return false;
    input.read(chunk);
    if (chunk.empty()) {
      input_done = true;
      return false;
    }
    buffer_origin = checked_add(buffer_origin, to_offset(start));
    // Erase-then-append moves the kept bytes once; a match spanning many
    // chunks is then only appended to, so long lines stay linear.
    buffer.erase(0, start);
    buffer.append(chunk);
    at -= start;
    start = 0;
    return true;
  }

  InFile& input;
  const ErrorContext& ctx;
  const LexerTables& tables;
  Arena& arena;
  // The window: the bytes of the token being scanned, from its first byte,
  // then the bytes read after them. It starts as one newline that is never
  // scanned, with origin -1, so that the first byte of the file gets offset 0.
  std::string buffer{"\n"};
  std::string chunk;           // the last chunk read; kept for its capacity
  int32_t buffer_origin = -1;  // file offset of buffer[0]
  size_t scan_pos = 1;         // where the next scan starts
  uint8_t start_state = kSourceText;
  bool input_done = false;     // the input has delivered its empty chunk
};

Lexer::Lexer(InFile& input, const ErrorContext& ctx, const LexerTables& tables, Arena& arena)
    : s_(new State(input, ctx, tables, arena)) {}

Lexer::~Lexer() { delete s_; }

Token Lexer::next_token() {
  State& s = *s_;
  const LexerTables& t = s.tables;
  // One pass per match; a skipped match goes round again.
  for (;;) {
    size_t start = s.scan_pos;
    size_t at = start;
    unsigned state = s.start_state;
    int action = -1;          // the last accepting state's action ...
    size_t match_length = 0;  // ... and the length matched up to it
    const char* bytes = s.buffer.data();
    size_t size = s.buffer.size();
    // Walk the automaton as far as it goes, refilling at the buffer's end.
    for (;;) {
      const LexerTables::State& here = t.states[state];
      if (here.accept >= 0) {
        action = here.accept;
        match_length = at - start;
      }
      if (at == size) {
        if (here.stuck) break;
        if (!s.refill(start, at)) {
          if (at == start) {
            // End of input before any byte of a token: EOF sits at the
            // newest line start, and stays there on every later call.
            int32_t newest = s.ctx.state.newest_line_start();
            return Token{T_EOF, {}, newest, newest};
          }
          break;
        }
        bytes = s.buffer.data();
        size = s.buffer.size();
        continue;
      }
      unsigned cls = static_cast<unsigned>(char_class(static_cast<unsigned char>(bytes[at])));
      if (cls >= here.entries) report_internal_error(s.ctx, "lexer tables: row too short");
      unsigned next = here.row[cls];
      if (next == 0) break;
      if (next >= t.states.size()) report_internal_error(s.ctx, "lexer tables: no state " + std::to_string(next));
      state = next;
      ++at;
    }
    // Finish with the longest match; the bytes after it are scanned again.
    if (action < 0) report_internal_error(s.ctx, "lexer: no rule matches");
    if (static_cast<size_t>(action) >= t.actions.size() || t.actions[static_cast<size_t>(action)].number < 0) {
      report_internal_error(s.ctx, "lexer: unknown action " + std::to_string(action));
    }
    const LexActionRecord& a = t.actions[static_cast<size_t>(action)];
    int32_t left = checked_add(s.buffer_origin, to_offset(start));
    s.scan_pos = start + match_length;

    if (a.kind == LexActionKind::kIllegal) {
      std::string message = "illegal character '";
      message += s.buffer[start];
      message += "'";
      report_error(s.ctx, left, message);
    }
    if (a.kind == LexActionKind::kToken && a.next_start != 0) s.start_state = a.next_start;
    if (a.counts_line) s.ctx.state.newline_at(left);
    if (a.kind == LexActionKind::kSkip) continue;

    uint8_t terminal = a.terminal;
    if (terminal == T_NOT_IN || terminal == T_IS_NOT) {
      // "not in" and "is not" are operators only when the word after the
      // blank ends there: "not inx" is NOT and the name "inx", "is nothing"
      // IS and "nothing". The byte after the match may need a refill.
      size_t after = s.scan_pos;
      if (after == s.buffer.size()) {
        s.refill(start, after);
        s.scan_pos = after;
      }
      if (after < s.buffer.size() && is_name_byte(static_cast<unsigned char>(s.buffer[after]))) {
        terminal = terminal == T_NOT_IN ? T_NOT : T_IS;
        match_length = terminal == T_NOT ? 3 : 2;
        s.scan_pos = start + match_length;
      }
    }
    std::string_view text;
    if (has_text(terminal)) text = s.arena.copy(std::string_view(s.buffer.data() + start, match_length));
    return Token{terminal, text, left, checked_add(left, to_offset(match_length))};
  }
}

}  // namespace sigview
