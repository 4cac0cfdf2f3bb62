// The LR engine: runs the LALR(1) automaton over a token stream, builds one
// syntax-tree Node per reduction, and on the first syntax error searches a
// small repair and reports it (see repair.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>
#include <functional>
#include <memory>
#include <vector>

#include "model/arena.h"
#include "model/error.h"
#include "model/syntax.h"
#include "parser/tables.h"

namespace sigview {

/// Fixed engine settings; they decide the text of every syntax-error message.
constexpr int kDeferralDistance = 15;  // shifts during which the configuration queue only grows
constexpr int kRepairLookahead = 0;    // how far past the error a check parse is asked to get
constexpr int kMinAdvance = 1;         // the least score a repair must reach to be reported

/// The token stream of one file, memoised by stream position (0 = the first
/// token) so that the repair can read positions again without scanning them
/// twice. Positions before the oldest saved configuration may be released.
class TokenBuffer {
 public:
  using Scan = std::function<Token()>;
  explicit TokenBuffer(Scan scan) : scan_(std::move(scan)) {}

  /// The token at `pos`, scanning up to it if it has not been read yet. Once
  /// EOF has been scanned the scanner is never asked again.
  const Token& at(int64_t pos);

  /// Forgets the tokens before `pos`; they are never asked for again.
  void release_before(int64_t pos);

  /// Tokens currently held (for memory checks in tests).
  size_t held() const { return count_; }

 private:
  void grow();

  Scan scan_;
  std::vector<Token> ring_ = std::vector<Token>(32);  // position p lives at ring_[p & mask]
  int64_t base_ = 0;   // oldest position held
  size_t count_ = 0;   // positions base_ .. base_ + count_ - 1 are held
  bool saw_eof_ = false;
};

/// One entry of the persistent parse stack. Cells are shared between the
/// running parse and the saved configurations and are recycled by reference
/// count, so a long parse keeps only the cells still reachable.
struct StackCell {
  StackCell* below = nullptr;  // the entry under this one; nullptr for the initial entry
  int32_t refs = 0;            // holders: the cell above, saved configurations, the running parse
  int32_t state = 0;           // automaton state
  Slot value;                  // the token (text, left) or the reduced nonterminal (node, left)
};

/// Allocates and recycles StackCells; freeing a chain is a loop, not recursion.
class StackPool {
 public:
  StackPool() = default;
  StackPool(const StackPool&) = delete;
  StackPool& operator=(const StackPool&) = delete;

  /// A new cell on top of `below` (which gains a holder), held once by the caller.
  StackCell* push(StackCell* below, int32_t state, Slot value);
  void retain(StackCell* cell) { ++cell->refs; }
  /// Drops one holder; cells nobody holds any more go back to the free list.
  void release(StackCell* cell);

  /// Cells in use (for memory checks in tests).
  size_t live() const { return live_; }

 private:
  std::vector<std::unique_ptr<StackCell[]>> chunks_;
  size_t chunk_used_ = 0;
  StackCell* free_ = nullptr;  // linked through `below`
  size_t live_ = 0;
};

/// A parser configuration saved right after a shift: the stack and the
/// position of the token that followed the shift.
struct Configuration {
  StackCell* stack = nullptr;  // holds one reference while queued
  int64_t token_pos = 0;
};

/// The saved configurations, oldest first: a fixed ring, so saving one after
/// every shift costs no allocation. The parse keeps at most
/// kDeferralDistance + 1; one more is held for a moment between the save
/// after a shift and the drop of the oldest.
class ConfigQueue {
 public:
  static constexpr size_t kCapacity = kDeferralDistance + 2;

  size_t size() const { return size_; }
  const Configuration& operator[](size_t i) const { return ring_[(head_ + i) % kCapacity]; }
  const Configuration& front() const { return ring_[head_]; }
  void push_back(const Configuration& c) {
    if (size_ == kCapacity) throw std::logic_error("configuration queue overflow");
    ring_[(head_ + size_) % kCapacity] = c;
    ++size_;
  }
  void pop_front() {
    head_ = (head_ + 1) % kCapacity;
    --size_;
  }

 private:
  Configuration ring_[kCapacity];
  size_t head_ = 0;
  size_t size_ = 0;
};

/// Counts of the reductions made by the main parse (not by check parses).
struct ParseStats {
  int64_t reductions[kRuleCount] = {};
};

/// Everything one parse needs. The arena receives the nodes; it must outlive
/// every use of the returned tree.
struct ParseRun {
  const ParseTables& tables;
  TokenBuffer& tokens;
  Arena& arena;
  const ErrorContext& error_context;
  ParseStats* stats = nullptr;  // optional
  /// Build each run of LITERALs as one `literals ::= LITERAL` node holding the
  /// run's joined text, instead of one node per LITERAL. Readers only ever
  /// join a run's texts, so the items are the same; a plain-text file then
  /// costs a few bytes of memory per input byte instead of one node each.
  /// Off for tests that look at the tree's exact shape.
  bool join_literal_runs = false;
  /// Take each run of plain-text tokens whole from the scanner instead of one
  /// token at a time (needs join_literal_runs). The parse, its messages and
  /// its locations are the same either way.
  bool fast_literal_runs = false;
};

/// The node of one reduction of `rule`: its slots are copied from the top
/// kRules[rule].length entries under and including `top`, first symbol
/// first. An empty rule gets `default_pos` as its left offset.
const Node* make_node(Arena& arena, int rule, const StackCell* top, int32_t default_pos);

/// The goto of `state` on `nonterminal`; a missing entry (impossible with
/// the generated tables) is reported as an internal error.
int goto_state(const ParseRun& run, int state, int nonterminal);

/// Parses the whole stream and returns the value of rule 0 (start ::= program).
/// A syntax error is reported through report_error (which throws Error);
/// so is an illegal character met by the scanner, also while the repair reads
/// ahead.
const Node* parse_tokens(const ParseRun& run);

}  // namespace sigview
