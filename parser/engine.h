// The LR engine: runs the LALR(1) automaton over a token stream, builds one
// syntax-tree Node per reduction, and on the first syntax error searches a
// small repair and reports it (see repair.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <functional>
#include <utility>
#include <vector>

#include "model/arena.h"
#include "model/error.h"
#include "lexer/lexer.h"
#include "model/syntax.h"
#include "parser/tables.h"

namespace sigview {

/// Fixed engine settings; they decide the text of every syntax-error message.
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
  const Token& at(int64_t pos) {
    // The common case: a position already held (the main parse asks for
    // each position once, just after the scan that made it the newest).
    if (pos >= base_ && static_cast<size_t>(pos - base_) < count_) return ring_[static_cast<size_t>(pos) & (ring_.size() - 1)];
    return scan_to(pos);
  }

  /// Forgets the tokens before `pos`; they are never asked for again.
  void release_before(int64_t pos);

  /// Records `token` as the token at `pos` when the tokens up to it were
  /// taken from the scanner directly (a plain-text run taken whole): every
  /// earlier position is forgotten, and the next scan gives position pos + 1.
  void skip_to(int64_t pos, const Token& token);

  /// Tokens currently held (for memory checks in tests).
  size_t held() const { return count_; }

 private:
  const Token& scan_to(int64_t pos);
  void grow();

  Scan scan_;
  std::vector<Token> ring_ = std::vector<Token>(8);  // position p lives at ring_[p & mask]
  int64_t base_ = 0;   // oldest position held
  size_t count_ = 0;   // positions base_ .. base_ + count_ - 1 are held
  bool saw_eof_ = false;
};

/// The parse stack: automaton states and the values beside them, in two
/// arrays that grow by doubling. Entry 0 is the initial entry.
struct ParseStack {
  std::vector<int16_t> states;
  std::vector<Slot> values;
  size_t height = 0;

  void push(int state, Slot value) {
    if (height == states.size()) [[unlikely]] grow();
    states[height] = static_cast<int16_t>(state);
    values[height] = value;
    ++height;
  }
  int top_state() const { return states[height - 1]; }

 private:
  [[gnu::noinline]] void grow() {
    const size_t size = states.empty() ? 256 : states.size() * 2;
    states.resize(size);
    values.resize(size);
  }
};

/// A parser configuration saved right after a shift: the stack as it was
/// then, and the position of the token that followed the shift. The stack is
/// not copied: its entries below `low` are still the running stack's, and
/// the ones from `low` up to `height` are kept in `popped` as the reductions
/// since the shift took them off (popped[k] is entry height - 1 - k).
struct Configuration {
  size_t height = 0;
  size_t low = 0;
  std::vector<int16_t> popped;
  int64_t token_pos = 0;

  /// The state of entry `i` (i < height) of the saved stack.
  int state(const ParseStack& stack, size_t i) const {
    return i < low ? stack.states[i] : popped[height - 1 - i];
  }
};

/// The configurations the repair can use. With a look-ahead of 0 and a
/// least advance of 1 a candidate can only be reported when it deletes at
/// least p + 2 tokens (p: the configuration's distance from the error) and
/// at most three are deleted, so only the two newest configurations can
/// yield a report; the older ones' check parses read no token that the
/// newest one's do not, so dropping them changes no message.
struct SavedConfigurations {
  static_assert(kRepairLookahead == 0 && kMinAdvance == 1,
                "only the two newest configurations are kept, which is enough only with a "
                "look-ahead of 0 and a least advance of 1: other settings need older ones");

  Configuration newest;   // the one whose token is the offending token
  Configuration older;    // the one saved a shift before it, when `count` is 2
  int count = 0;          // 1 until the first shift, then 2

  /// Saves the stack after a shift; the newest becomes the older one.
  void save(const ParseStack& stack, int64_t token_pos) {
    std::swap(newest, older);
    newest.height = stack.height;
    newest.low = stack.height;
    newest.popped.clear();
    newest.token_pos = token_pos;
    if (count < 2) ++count;
  }

  /// Called before a reduction takes the stack down to `height`: keeps the
  /// states it takes off that a saved stack still holds.
  void before_pop(const ParseStack& stack, size_t height) {
    keep(newest, stack, height);
    if (count == 2) keep(older, stack, height);
  }

 private:
  static void keep(Configuration& c, const ParseStack& stack, size_t height) {
    for (size_t i = c.low; i > height; --i) c.popped.push_back(stack.states[i - 1]);
    if (height < c.low) c.low = height;
  }
};

/// Counts of the reductions made by the main parse (not by check parses).
struct ParseStats {
  int64_t reductions[kRuleCount] = {};
};

/// Whether runs of plain-text tokens are taken whole from the scanner where
/// no one says otherwise (ParseRun, ParseContext, RunOptions). The parse,
/// its messages and its locations are the same either way; the token-by-token
/// way stays for the tests that compare the two.
constexpr bool kFastLiteralRunsByDefault = true;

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
  bool fast_literal_runs = kFastLiteralRunsByDefault;
  /// The scanner the tokens come from; needed by fast_literal_runs.
  Lexer* lexer = nullptr;
};

/// The node of one reduction of `rule`: its slots are copied from the top
/// kRules[rule].length entries of `stack`, first symbol first. An empty
/// rule gets `default_pos` as its left offset. Node and slots are one
/// allocation.
const Node* make_node(Arena& arena, int rule, const ParseStack& stack, int32_t default_pos);

/// The goto of `state` on `nonterminal`; a missing entry (impossible with
/// the generated tables) is reported as an internal error.
int goto_state(const ParseRun& run, int state, int nonterminal);

/// Parses the whole stream and returns the value of rule 0 (start ::= program).
/// A syntax error is reported through report_error (which throws Error);
/// so is an illegal character met by the scanner, also while the repair reads
/// ahead.
const Node* parse_tokens(const ParseRun& run);

}  // namespace sigview
