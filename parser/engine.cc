#include "parser/engine.h"

#include <stdexcept>

#include "parser/repair.h"

namespace sigview {

// ---------------------------------------------------------------------------
// Token buffer

const Token& TokenBuffer::at(int64_t pos) {
  if (pos < base_) throw std::logic_error("token position already released");
  while (pos - base_ >= static_cast<int64_t>(tokens_.size())) {
    // After EOF the stream only repeats it; the scanner is not asked again.
    if (saw_eof_) return tokens_.back();
    tokens_.push_back(scan_());
    if (tokens_.back().terminal == T_EOF) saw_eof_ = true;
  }
  return tokens_[static_cast<size_t>(pos - base_)];
}

void TokenBuffer::release_before(int64_t pos) {
  // Keep the last token: it is the EOF repeated for later positions.
  while (base_ < pos && tokens_.size() > 1) {
    tokens_.pop_front();
    ++base_;
  }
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

// Owns the running stack and the saved configurations, so that their cells
// go back to the pool however the parse ends.
struct LoopState {
  StackPool pool;
  StackCell* top = nullptr;
  std::deque<Configuration> queue;  // oldest first; at most kDeferralDistance + 1

  ~LoopState() {
    for (Configuration& c : queue) pool.release(c.stack);
    pool.release(top);
  }

  void save(int64_t token_pos) {
    pool.retain(top);
    queue.push_back(Configuration{top, token_pos});
  }
};

}  // namespace

const Node* parse_tokens(const ParseRun& run) {
  LoopState loop;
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
        const Node* node = make_node(run.arena, rule, loop.top, look.left);
        StackCell* rest = loop.top;
        for (int i = 0; i < kRules[rule].length; ++i) rest = rest->below;
        const int target = lookup_goto(run.tables, rest->state, kRules[rule].lhs);
        StackCell* pushed = loop.pool.push(rest, target, Slot{node, {}, node->left});
        loop.pool.release(loop.top);
        loop.top = pushed;
        if (run.stats != nullptr) ++run.stats->reductions[rule];
        break;
      }
      case ActionKind::Accept:
        return loop.top->value.node;
      case ActionKind::Error:
        repair_syntax_error(run, loop.queue, look);
    }
  }
}

}  // namespace sigview
