#include "parser/engine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "model/sizes.h"
#include "parser/grammar_rules.h"
#include "parser/repair.h"

namespace sigview {

// The two rules that build a run of plain-text tokens: the first starts it,
// the second adds a token to it.
using grammar_rules::R_LITERALS_ONE;
using grammar_rules::R_LITERALS_MORE;

// ---------------------------------------------------------------------------
// Token buffer

const Token& TokenBuffer::scan_to(int64_t pos) {
  if (pos < base_) throw std::logic_error("token position already released");
  while (static_cast<size_t>(pos - base_) >= count_) {
    // After EOF the stream only repeats it; the scanner is not asked again.
    if (saw_eof_) return ring_[static_cast<size_t>(base_ + static_cast<int64_t>(count_) - 1) & (ring_.size() - 1)];
    if (count_ == ring_.size()) grow();
    Token& slot = ring_[static_cast<size_t>(base_ + static_cast<int64_t>(count_)) & (ring_.size() - 1)];
    slot = scan_();
    ++count_;
    if (slot.terminal == T_EOF) saw_eof_ = true;
  }
  return ring_[static_cast<size_t>(pos) & (ring_.size() - 1)];
}

void TokenBuffer::grow() {
  // Doubling keeps every held position at p & mask of the new size.
  std::vector<Token> bigger(ring_.size() * 2);
  for (size_t i = 0; i < count_; ++i) {
    const size_t p = static_cast<size_t>(base_) + i;
    bigger[p & (bigger.size() - 1)] = ring_[p & (ring_.size() - 1)];
  }
  ring_.swap(bigger);
}

void TokenBuffer::release_before(int64_t pos) {
  // Keep the last token: it is the EOF repeated for later positions.
  if (pos <= base_ || count_ <= 1) return;
  const size_t drop = std::min(static_cast<size_t>(pos - base_), count_ - 1);
  base_ += static_cast<int64_t>(drop);
  count_ -= drop;
}

void TokenBuffer::skip_to(int64_t pos, const Token& token) {
  if (pos < base_ + static_cast<int64_t>(count_)) throw std::logic_error("token position already scanned");
  base_ = pos;
  count_ = 1;
  ring_[static_cast<size_t>(pos) & (ring_.size() - 1)] = token;
}

// ---------------------------------------------------------------------------
// Rule action: every reduction builds one node holding all its symbols.

namespace {

// A node of `rule` with `length` slots in one allocation, the slots right
// behind the node; the caller fills the slots.
Node* allocate_node(Arena& arena, int rule, size_t length, int32_t left, Slot*& slots) {
  static_assert(alignof(Node) >= alignof(Slot) && sizeof(Node) % alignof(Slot) == 0);
  void* memory = arena.allocate(sizeof(Node) + length * sizeof(Slot), alignof(Node));
  slots = length > 0 ? reinterpret_cast<Slot*>(static_cast<char*>(memory) + sizeof(Node)) : nullptr;
  return new (memory) Node{static_cast<uint16_t>(rule), static_cast<uint16_t>(length), left,
                           static_cast<const Slot*>(slots)};
}

}  // namespace

const Node* make_node(Arena& arena, int rule, const ParseStack& stack, int32_t default_pos) {
  const size_t length = kRules[rule].length;
  // The initial entry is never part of a right-hand side.
  if (length >= stack.height) throw std::logic_error("parse stack underflow");
  const Slot* first = stack.values.data() + (stack.height - length);
  Slot* slots = nullptr;
  Node* node = allocate_node(arena, rule, length, length > 0 ? first[0].left : default_pos, slots);
  for (size_t i = 0; i < length; ++i) new (slots + i) Slot(first[i]);
  return node;
}

// ---------------------------------------------------------------------------
// The parse loop. Actions (tables.h): Shift pushes the look-ahead and reads
// the next token at once; Reduce builds the rule's node and follows the goto;
// Accept returns the start node; Error hands the saved configurations to the
// repair search, which reports and never returns.

namespace {

// The value a shifted token leaves on the stack: its text and left offset.
Slot token_slot(const Token& token) {
  return Slot{nullptr, has_text(token.terminal) ? token.text : std::string_view{}, token.left};
}

// The state a LITERAL is shifted into when it can only be added to the run
// below it: every state that shifts LITERAL there has "literals" on top,
// and the state reduces by "literals ::= literals LITERAL" whatever comes
// next, which leads back to the same state. -1 when the tables have no such
// state (tables without default reductions).
int literal_append_state(const ParseTables& tables) {
  int found = -1;
  for (int s = 0; s < kStateCount; ++s) {
    const Action shift = lookup_action(tables, s, T_LITERAL);
    if (shift.kind != ActionKind::Shift) continue;
    const int w = shift.value;
    const ActionRow& row = tables.action_rows[tables.row_of_state[static_cast<size_t>(w)]];
    if (row.count != 0 || row.default_action.kind != ActionKind::Reduce ||
        row.default_action.value != R_LITERALS_MORE) {
      continue;
    }
    if (found >= 0 && found != w) return -1;
    found = w;
  }
  return found;
}

// The literal run being built when runs are joined: its node and slot, and
// the buffer that holds its text so far (growing geometrically, so appends
// are amortised constant time).
struct LiteralRun {
  const Node* node = nullptr;
  Slot* slot = nullptr;
  char* buffer = nullptr;
  size_t length = 0;
  size_t capacity = 0;
  bool growable = false;  // `buffer` came from Arena::regrow

  void append(Arena& arena, std::string_view piece) {
    const size_t needed = add_sizes(length, piece.size());
    if (needed > capacity) {
      // Small runs live in the arena's blocks; from 64 KiB on, in a buffer
      // of their own.
      constexpr size_t kGrowable = 64u << 10;
      // Past a few megabytes the buffer grows four times over: every growth
      // copies the text into fresh pages, and the untouched rest of a
      // buffer costs no memory. Near the top of the address space the
      // growth is capped, never wrapped (see grown_capacity).
      constexpr size_t kQuadruple = 4u << 20;
      const size_t new_capacity =
          std::max<size_t>(64, grown_capacity(needed, needed >= kQuadruple ? 4 : 2, kHugePage));
      if (new_capacity >= kGrowable) {
        char* grown = arena.regrow(growable ? buffer : nullptr, growable ? length : 0, new_capacity);
        if (!growable) std::memcpy(grown, slot->text().data(), length);
        buffer = grown;
        growable = true;
      } else {
        char* grown = static_cast<char*>(arena.allocate(new_capacity, 1));
        if (length > 0) std::memcpy(grown, slot->text().data(), length);
        buffer = grown;
      }
      capacity = new_capacity;
    }
    if (!piece.empty()) std::memcpy(buffer + length, piece.data(), piece.size());
    length = needed;
    *slot = Slot(nullptr, std::string_view(buffer, length), slot->left);
  }
};

// literals ::= LITERAL starts a run; literals ::= literals LITERAL appends to
// the run when the inner value is the run being built. The run's node is
// extended in place: the earlier, shorter values of it stay only on stack
// entries that have been popped or in saved configurations, which the repair
// reads without building anything, so no reader ever sees the change.
const Node* reduce_literals(Arena& arena, LiteralRun& run, int rule, const ParseStack& stack) {
  const Slot literal = stack.values[stack.height - 1];
  if (rule == R_LITERALS_MORE) {
    if (run.node == nullptr || stack.values[stack.height - 2].node() != run.node) return nullptr;  // an ordinary node
    run.append(arena, literal.text());
    return run.node;
  }
  Slot* slot = nullptr;
  const Node* node = allocate_node(arena, rule, 1, literal.left, slot);
  new (slot) Slot(literal);
  run = LiteralRun{node, slot, nullptr, literal.text().size(), 0, false};
  return run.node;
}

// The parse after a LITERAL has been shifted into the append state: the
// plain-text tokens after it are taken from the scanner whole. Each of them
// but the last is added to the run as its reduction would add it; the last
// takes the shifted token's place on the stack, and the token buffer and
// the saved configurations are left as the token-by-token parse leaves them
// after shifting it: the stack is the same in both, with the append state
// on top. Returns the stream position of the new top token.
int64_t take_literal_run(const ParseRun& run, ParseStack& stack, LiteralRun& literal_run,
                         SavedConfigurations& saved, int64_t pos) {
  if (literal_run.node == nullptr || stack.values[stack.height - 2].node() != literal_run.node) return pos;
  LiteralStretch stretch;
  run.lexer->take_literal_stretch(stretch);
  if (stretch.tokens == 0) return pos;
  literal_run.append(run.arena, stack.values[stack.height - 1].text());
  int64_t taken = 0;
  int32_t last_left = 0;
  size_t last_size = 0;
  do {
    literal_run.append(run.arena, stretch.text);
    taken += stretch.tokens;
    last_size = stretch.last_size;
    last_left = stretch.left + static_cast<int32_t>(stretch.text.size() - last_size);
    run.lexer->take_literal_stretch(stretch);
  } while (stretch.tokens > 0);
  // The last token leaves the run again: its reduction follows as usual.
  const std::string_view last_text =
      run.arena.copy(std::string_view(literal_run.buffer + literal_run.length - last_size, last_size));
  literal_run.length -= last_size;
  *literal_run.slot = Slot(nullptr, std::string_view(literal_run.buffer, literal_run.length), literal_run.slot->left);
  stack.values[stack.height - 1] = Slot{nullptr, last_text, last_left};
  pos += taken;
  run.tokens.skip_to(pos, Token{T_LITERAL, last_text, last_left, last_left + static_cast<int32_t>(last_size)});
  if (run.stats != nullptr) run.stats->reductions[R_LITERALS_MORE] += taken;
  // The configuration saved after the shift before the last token.
  saved.save(stack, pos);
  return pos;
}

}  // namespace

int goto_state(const ParseRun& run, int state, int nonterminal) {
  const int target = lookup_goto(run.tables, state, nonterminal);
  if (target < 0) {
    report_internal_error(run.error_context, "no goto from state " + std::to_string(state) + " on " +
                                                 nonterminal_name(nonterminal));
  }
  return target;
}

const Node* parse_tokens(const ParseRun& run) {
  const int append_state = run.fast_literal_runs && run.join_literal_runs && run.lexer != nullptr
                               ? literal_append_state(run.tables)
                               : -1;
  ParseStack stack;
  SavedConfigurations saved;
  LiteralRun literal_run;
  int64_t pos = 0;
  Token look = run.tokens.at(pos);
  // The initial entry sits at the first token's left offset.
  stack.push(0, Slot{nullptr, {}, look.left});
  saved.save(stack, pos);

  for (;;) {
    const Action action = lookup_action(run.tables, stack.top_state(), look.terminal);
    switch (action.kind) {
      case ActionKind::Shift: {
        stack.push(action.value, token_slot(look));
        if (action.value == append_state) pos = take_literal_run(run, stack, literal_run, saved, pos);
        // Read the next token before any reduction, then record the configuration.
        look = run.tokens.at(++pos);
        saved.save(stack, pos);
        run.tokens.release_before(saved.older.token_pos);
        break;
      }
      case ActionKind::Reduce: {
        const int rule = action.value;
        const Node* node = nullptr;
        if (run.join_literal_runs && (rule == R_LITERALS_ONE || rule == R_LITERALS_MORE)) {
          node = reduce_literals(run.arena, literal_run, rule, stack);
        }
        if (node == nullptr) node = make_node(run.arena, rule, stack, look.left);
        const size_t rest = stack.height - kRules[rule].length;
        saved.before_pop(stack, rest);
        stack.height = rest;
        const int target = goto_state(run, stack.top_state(), kRules[rule].lhs);
        stack.push(target, Slot{node, {}, node->left});
        if (run.stats != nullptr) ++run.stats->reductions[rule];
        break;
      }
      case ActionKind::Accept:
        return stack.values[stack.height - 1].node();
      case ActionKind::Error:
        repair_syntax_error(run, stack, saved, look);
    }
  }
}

}  // namespace sigview
