#include "lexer/lexer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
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
                                          record.accept, false, false});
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
  find_self_loops(t);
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

// Walks the automaton from `state` over bytes[at, size) as far as it goes,
// keeping the last accepting state's action in `action` and the length of
// its match, counted from `from`, in `length`. True when it stopped at
// `size` in a state with a way on: more bytes could make the match longer.
// The tables were validated when loaded: every row is whole and names
// existing states, so a step needs no checks. In a state that loops on all
// but a few bytes, the bytes that loop are skipped to the next that leaves:
// they would only move the position, and the match length with it.
// Inlined into both scans: a call per token costs more than the walk of a
// short one.
[[gnu::always_inline]] inline bool walk_automaton(const LexerTables& t, unsigned& state, const char* bytes,
                                                  size_t from, size_t& at, size_t size, int& action, size_t& length) {
  const uint16_t* next_states = t.next.data();
  for (;;) {
    const LexerTables::State& here = t.states[state];
    if (here.self_loop) at = find_stop_byte(bytes, at, size, t.loop_stops[state]);
    if (here.accept >= 0) {
      action = here.accept;
      length = at - from;
    }
    if (at == size) return !here.stuck;
    const unsigned next =
        next_states[state * kCharClasses + static_cast<unsigned>(char_class(static_cast<unsigned char>(bytes[at])))];
    if (next == 0) return false;
    state = next;
    ++at;
  }
}

bool is_name_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}

}  // namespace

namespace {

// What one byte is at the start of a scan from one start state.
enum PlainKind : uint8_t {
  kNotPlain = 0,      // it may begin another token, or a longer one: the automaton decides
  kPlain = 1,         // it is a whole one-byte LITERAL, whatever follows
  kPlainNewline = 2,  // the same, and it counts a line
};

// Start states are small numbers (see StartState); a table for each.
constexpr size_t kStartStateLimit = 16;

// The plain bytes of every start state, read off the automaton: a byte is
// plain when it leads from the start state to an accepting state with no
// way out whose action makes a LITERAL and keeps the start state. For the
// SIMD loop, the bytes that are not plain, when there are at most four of
// them and every byte from 128 up is plain.
struct PlainBytes {
  std::array<std::array<uint8_t, 256>, kStartStateLimit> kind{};
  std::array<StopBytes, kStartStateLimit> stops{};
  std::array<bool, kStartStateLimit> few_stops{};

  explicit PlainBytes(const LexerTables& t) {
    // Only the start states a scan can begin in: the first one and those the
    // actions switch to.
    std::array<bool, kStartStateLimit> used{};
    used[kSourceText] = true;
    for (const LexActionRecord& a : t.actions) {
      if (a.number >= 0 && a.next_start < kStartStateLimit) used[a.next_start] = true;
    }
    for (size_t start = 0; start < kStartStateLimit && start < t.states.size(); ++start) {
      if (used[start]) fill(t, start);
    }
  }

 private:
  void fill(const LexerTables& t, size_t start) {
    // Bytes of one class behave alike: decide each class once.
    std::array<uint8_t, kCharClasses> class_kind{};
    for (unsigned cls = 0; cls < kCharClasses; ++cls) {
      const unsigned next = t.next[start * kCharClasses + cls];
      const LexerTables::State& to = t.states[next];
      if (next == 0 || !to.stuck || to.accept < 0) continue;
      const LexActionRecord& a = t.actions[static_cast<size_t>(to.accept)];
      if (a.kind == LexActionKind::kToken && a.terminal == T_LITERAL && a.next_start == 0) {
        class_kind[cls] = a.counts_line ? kPlainNewline : kPlain;
      }
    }
    std::vector<uint8_t> stop_bytes;
    for (int b = 0; b < 128; ++b) {
      kind[start][static_cast<size_t>(b)] = class_kind[static_cast<size_t>(b)];
      if (class_kind[static_cast<size_t>(b)] != kPlain) stop_bytes.push_back(static_cast<uint8_t>(b));
    }
    const uint8_t high = class_kind[static_cast<size_t>(char_class(128))];
    for (int b = 128; b < 256; ++b) kind[start][static_cast<size_t>(b)] = high;
    few_stops[start] = high == kPlain && !stop_bytes.empty() && stop_bytes.size() <= 4;
    if (few_stops[start]) stops[start] = make_stop_bytes(stop_bytes);
  }
};

// The index of the first byte from `at` on (before `end`) that is not plain
// in `kind`; `stops`, when given, are the only bytes below 128 that are not
// plain and every byte from 128 up is plain.
size_t skip_plain(const char* bytes, size_t at, size_t end, const uint8_t* kind, const StopBytes* stops) {
  if (stops != nullptr) return find_stop_byte(bytes, at, end, *stops);
  while (at < end && kind[static_cast<unsigned char>(bytes[at])] == kPlain) ++at;
  return at;
}

// What the automaton makes of the bytes from a position on, for a literal
// stretch.
enum class StretchMatch {
  kLiteral,   // a LITERAL that keeps the start state: `length` bytes, `counts_line`
  kOther,     // any other token, a skip, an illegal byte: for next_token
  kNeedMore,  // the match runs to the end of the bytes read and the input goes on
};

// The scanner's window: its bytes in one buffer of the file's arena. It
// grows geometrically, a large buffer in huge pages, so that a token of many
// megabytes costs a few copies of its bytes and few page faults. It always
// has room for a chunk.
class Window {
 public:
  explicit Window(Arena& arena) : arena_(arena) { reserve(InFile::kChunk); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  char operator[](size_t i) const { return data_[i]; }
  void start_with(char byte) {
    data_[0] = byte;
    size_ = 1;
  }

  /// Reads the next chunk in place of the bytes held. False at the end of
  /// the input, with nothing changed.
  bool read_instead(InFile& input) {
    const size_t n = input.read(data_);
    if (n == 0) return false;
    size_ = n;
    return true;
  }

  /// Reads the next chunk behind the bytes held, then drops the first
  /// `drop` of them. False at the end of the input, with nothing dropped.
  bool read_behind(InFile& input, size_t drop) {
    reserve(add_sizes(size_, InFile::kChunk));
    const size_t n = input.read(data_ + size_);
    if (n == 0) return false;
    size_ += n;
    if (drop > 0) {
      std::memmove(data_, data_ + drop, size_ - drop);
      size_ -= drop;
    }
    return true;
  }

 private:
  void reserve(size_t needed) {
    if (needed <= capacity_) return;
    const size_t capacity = grown_capacity(needed, 2, kHugePage);
    data_ = arena_.regrow(data_, size_, capacity);
    capacity_ = capacity;
  }

  Arena& arena_;
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace

struct Lexer::State {
  State(InFile& in, const ErrorContext& c, const LexerTables& t, Arena& a)
      : input(in), ctx(c), tables(t), arena(a), buffer(a), plain(t) {
    buffer.start_with('\n');
  }

  // Reads the next chunk behind the bytes from `start` on and drops the bytes
  // before them (tokens already delivered); `start` and `at` follow the bytes
  // they name. False at the end of the input, with nothing changed.
  bool refill(size_t& start, size_t& at) {
    if (input_done) return false;
    // Nothing to keep (the usual case): the chunk takes the window's place.
    // Otherwise the kept bytes move once; a match spanning many chunks is
    // then only appended to, so long lines stay linear.
    if (start == buffer.size() ? !buffer.read_instead(input) : !buffer.read_behind(input, start)) {
      input_done = true;
      return false;
    }
    buffer_origin = checked_add(buffer_origin, to_offset(start));
    at -= start;
    start = 0;
    return true;
  }

  // How far past buffer[0] a token may end and still have a right offset
  // that fits in 32 bits.
  int64_t room() const { return int64_t{INT32_MAX} - buffer_origin; }

  // walk_automaton over the window, counted in the statistics.
  bool walk(unsigned& state, size_t from, size_t& at, int& action, size_t& length) {
    const size_t before = at;
    const bool more = walk_automaton(tables, state, buffer.data(), from, at, buffer.size(), action, length);
    stats.walked_bytes += static_cast<int64_t>(at - before);
    return more;
  }

  // The token that starts at `at`, for a literal stretch: its length, and
  // whether it counts a line when it is a plain-text LITERAL. A stretch that
  // has taken nothing yet (at == start) may read on: the walk goes on from
  // where it stopped after each refill, which moves `start` and `at` with
  // their bytes, so that a long token is walked once.
  StretchMatch match_for_stretch(size_t& start, size_t& at, size_t& length, bool& counts_line) {
    unsigned state = start_state;
    int action = -1;
    size_t pos = at;
    while (walk(state, at, pos, action, length)) {
      // A stretch that holds tokens still views the bytes before `at`,
      // which a refill would drop; at the end of the input the match is
      // whole.
      if (at != start && !input_done) return StretchMatch::kNeedMore;
      if (!refill(start, pos)) break;
      at = start;
    }
    if (action < 0 || static_cast<size_t>(action) >= tables.actions.size()) return StretchMatch::kOther;
    const LexActionRecord& a = tables.actions[static_cast<size_t>(action)];
    if (a.number < 0 || a.kind != LexActionKind::kToken || a.terminal != T_LITERAL || a.next_start != 0) {
      return StretchMatch::kOther;
    }
    counts_line = a.counts_line;
    return StretchMatch::kLiteral;
  }

  InFile& input;
  const ErrorContext& ctx;
  const LexerTables& tables;
  Arena& arena;
  // The window: the bytes of the token being scanned, from its first byte,
  // then the bytes read after them. It starts as one newline that is never
  // scanned, with origin -1, so that the first byte of the file gets offset 0.
  Window buffer;
  int32_t buffer_origin = -1;  // file offset of buffer[0]
  size_t scan_pos = 1;         // where the next scan starts
  uint8_t start_state = kSourceText;
  bool input_done = false;     // the input has delivered its empty chunk
  PlainBytes plain;            // per start state: the bytes a literal stretch takes without the automaton
  LexerStats stats;
};

Lexer::Lexer(InFile& input, const ErrorContext& ctx, const LexerTables& tables, Arena& arena)
    : s_(new State(input, ctx, tables, arena)) {}

Lexer::~Lexer() { delete s_; }

const LexerStats& Lexer::stats() const { return s_->stats; }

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
    // Walk the automaton as far as it goes, refilling at the buffer's end.
    while (s.walk(state, start, at, action, match_length)) {
      if (!s.refill(start, at)) {
        if (at == start) {
          // End of input before any byte of a token: EOF sits at the
          // newest line start, and stays there on every later call.
          int32_t newest = s.ctx.state.newest_line_start();
          return Token{T_EOF, {}, newest, newest};
        }
        break;
      }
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

void Lexer::take_literal_stretch(LiteralStretch& out) {
  State& s = *s_;
  out = LiteralStretch{};
  if (s.start_state >= kStartStateLimit) return;
  const uint8_t* kind = s.plain.kind[s.start_state].data();
  const StopBytes* stops = s.plain.few_stops[s.start_state] ? &s.plain.stops[s.start_state] : nullptr;
  size_t start = s.scan_pos;
  size_t at = start;
  if (at == s.buffer.size()) {
    if (!s.refill(start, at)) return;
    s.scan_pos = start;
  }
  int64_t tokens = 0;
  size_t last_size = 0;
  for (;;) {
    const char* bytes = s.buffer.data();
    // A token is only taken when its right offset fits in 32 bits; past
    // that, next_token meets the byte and raises the Overflow.
    const size_t end = std::min(s.buffer.size(), static_cast<size_t>(std::max<int64_t>(s.room(), 0)));
    const size_t plain_end = skip_plain(bytes, at, end, kind, stops);
    if (plain_end > at) {
      tokens += static_cast<int64_t>(plain_end - at);
      last_size = 1;
      at = plain_end;
    }
    if (at >= end) break;
    if (kind[static_cast<unsigned char>(bytes[at])] == kPlainNewline) {
      s.ctx.state.newline_at(static_cast<int32_t>(s.buffer_origin + static_cast<int64_t>(at)));
      ++tokens;
      last_size = 1;
      ++at;
      continue;
    }
    // The match may refill the window (only while the stretch is empty).
    size_t length = 0;
    bool counts_line = false;
    const StretchMatch m = s.match_for_stretch(start, at, length, counts_line);
    if (m != StretchMatch::kLiteral || static_cast<int64_t>(at + length) > s.room()) break;
    if (counts_line) s.ctx.state.newline_at(static_cast<int32_t>(s.buffer_origin + static_cast<int64_t>(at)));
    ++tokens;
    last_size = length;
    at += length;
  }
  s.scan_pos = at;
  out.text = std::string_view(s.buffer.data() + start, at - start);
  out.tokens = tokens;
  out.last_size = last_size;
  out.left = static_cast<int32_t>(s.buffer_origin + static_cast<int64_t>(start));
}

}  // namespace sigview
