#include "parser/engine.h"

#include <string>
#include <algorithm>
#include <stdexcept>

#include "parser/repair.h"

namespace sigview {

// ---------------------------------------------------------------------------
// Token buffer

const Token& TokenBuffer::at(int64_t pos) {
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

// ---------------------------------------------------------------------------
// Stack cells

StackCell* StackPool::push(StackCell* below, int32_t state, Slot value) {
  StackCell* cell = free_;
  if (cell != nullptr) {
    free_ = cell->below;
  } else {
    constexpr size_t kChunk = 1024;
    if (chunks_.empty() || chunk_used_ == kChunk) {
      chunks_.push_back(std::make_unique<StackCell[]>(kChunk));
      chunk_used_ = 0;
    }
    cell = &chunks_.back()[chunk_used_++];
  }
  if (below != nullptr) ++below->refs;
  cell->below = below;
  cell->refs = 1;
  cell->state = state;
  cell->value = value;
  ++live_;
  return cell;
}

void StackPool::release(StackCell* cell) {
  // A loop down the chain: a deep stack is never freed recursively.
  while (cell != nullptr && --cell->refs == 0) {
    StackCell* below = cell->below;
    cell->below = free_;
    free_ = cell;
    --live_;
    cell = below;
  }
}

// ---------------------------------------------------------------------------
// Rule action: every reduction builds one node holding all its symbols.

const Node* make_node(Arena& arena, int rule, const StackCell* top, int32_t default_pos) {
  const int length = kRules[rule].length;
  Slot* slots = arena.make_array<Slot>(static_cast<size_t>(length));
  // The top entry is the last symbol; fill the slots from the right.
  const StackCell* cell = top;
  for (int i = length - 1; i >= 0; --i) {
    // The initial entry (no cell below it) is never part of a right-hand side.
    if (cell == nullptr || cell->below == nullptr) throw std::logic_error("parse stack underflow");
    slots[i] = cell->value;
    cell = cell->below;
  }
  const int32_t left = length > 0 ? slots[0].left : default_pos;
  return arena.make<Node>(static_cast<uint16_t>(rule), static_cast<uint16_t>(length), left,
                          static_cast<const Slot*>(slots));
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

// The literal run being built when runs are joined: its node and slot, and
// the buffer that holds its text so far (doubling, so appends are amortised
// constant time).
struct LiteralRun {
  const Node* node = nullptr;
  Slot* slot = nullptr;
  char* buffer = nullptr;
  size_t length = 0;
  size_t capacity = 0;
};

// literals ::= LITERAL starts a run; literals ::= literals LITERAL appends to
// the run when the inner value is the run being built. The run's node is
// extended in place: the earlier, shorter values of it stay only on stack
// entries that have been popped or in saved configurations, which the repair
// reads without building anything, so no reader ever sees the change.
const Node* reduce_literals(Arena& arena, LiteralRun& run, int rule, const StackCell* top) {
  const Slot literal = top->value;
  if (rule == 10 && top->below != nullptr && run.node != nullptr && top->below->value.node() == run.node) {
    const std::string_view piece = literal.text();
    const size_t needed = run.length + piece.size();
    if (needed > run.capacity) {
      const std::string_view so_far = run.slot->text();
      const size_t capacity = std::max<size_t>(64, needed * 2);
      char* grown = static_cast<char*>(arena.allocate(capacity, 1));
      std::copy(so_far.begin(), so_far.end(), grown);
      run.buffer = grown;
      run.capacity = capacity;
    }
    std::copy(piece.begin(), piece.end(), run.buffer + run.length);
    run.length = needed;
    *run.slot = Slot(nullptr, std::string_view(run.buffer, run.length), run.slot->left);
    return run.node;
  }
  if (rule == 10) return nullptr;  // not the run being built: an ordinary node
  Slot* slot = arena.make_array<Slot>(1);
  *slot = literal;
  run = LiteralRun{arena.make<Node>(static_cast<uint16_t>(9), static_cast<uint16_t>(1), literal.left,
                                    static_cast<const Slot*>(slot)),
                   slot, nullptr, literal.text().size(), 0};
  return run.node;
}

// Owns the running stack and the saved configurations, so that their cells
// go back to the pool however the parse ends.
struct LoopState {
  StackPool pool;
  StackCell* top = nullptr;
  ConfigQueue queue;  // oldest first; at most kDeferralDistance + 1

  ~LoopState() {
    for (size_t i = 0; i < queue.size(); ++i) pool.release(queue[i].stack);
    pool.release(top);
  }

  void save(int64_t token_pos) {
    pool.retain(top);
    queue.push_back(Configuration{top, token_pos});
  }
};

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
  LoopState loop;
  LiteralRun literal_run;
  int64_t pos = 0;
  Token look = run.tokens.at(pos);
  // The initial entry sits at the first token's left offset.
  loop.top = loop.pool.push(nullptr, 0, Slot{nullptr, {}, look.left});
  loop.save(pos);
  int deferral = kDeferralDistance;

  for (;;) {
    const Action action = lookup_action(run.tables, loop.top->state, look.terminal);
    switch (action.kind) {
      case ActionKind::Shift: {
        StackCell* pushed = loop.pool.push(loop.top, action.value, token_slot(look));
        loop.pool.release(loop.top);
        loop.top = pushed;
        // Read the next token before any reduction, then record the configuration.
        look = run.tokens.at(++pos);
        loop.save(pos);
        if (deferral > 0) {
          --deferral;
        } else {
          loop.pool.release(loop.queue.front().stack);
          loop.queue.pop_front();
          run.tokens.release_before(loop.queue.front().token_pos);
        }
        break;
      }
      case ActionKind::Reduce: {
        const int rule = action.value;
        const Node* node = nullptr;
        if (run.join_literal_runs && (rule == 9 || rule == 10)) {
          node = reduce_literals(run.arena, literal_run, rule, loop.top);
        }
        if (node == nullptr) node = make_node(run.arena, rule, loop.top, look.left);
        StackCell* rest = loop.top;
        for (int i = 0; i < kRules[rule].length; ++i) rest = rest->below;
        const int target = goto_state(run, rest->state, kRules[rule].lhs);
        StackCell* pushed = loop.pool.push(rest, target, Slot{node, {}, node->left});
        loop.pool.release(loop.top);
        loop.top = pushed;
        if (run.stats != nullptr) ++run.stats->reductions[rule];
        break;
      }
      case ActionKind::Accept:
        return loop.top->value.node();
      case ActionKind::Error:
        repair_syntax_error(run, loop.queue, look);
    }
  }
}

}  // namespace sigview
