// Syntax-error repair. The steps:
//  1. Number the saved configurations by distance from the error: the newest
//     (whose token is the offending one) is position 0, the one saved a
//     shift before it 1 (only these two can yield a report; see
//     SavedConfigurations).
//  2. Build the candidates in tie-break order: insertions of each correction
//     terminal before each configuration's token, then substitutions of that
//     token, then deletions of one, two and three tokens starting at it;
//     configurations are taken oldest first, terminals in ascending order.
//  3. Check-parse each candidate from its configuration's stack with the
//     distance p + inserted - deleted + look-ahead + 1; a shift lowers it, and
//     the parse stops when it is exactly 0, or on an error or accept.
//  4. Score look-ahead - distance - 1 (capped at the look-ahead after an
//     accept); the first candidate with the best score of at least
//     kMinAdvance is reported as a deletion, else the offending token.
// Nothing is applied and the parse never resumes.
#include "parser/repair.h"

#include <string>
#include <vector>

namespace sigview {

namespace {

// Terminals that insertions and substitutions put in: HEADER to PASS.
constexpr int kFirstCorrection = T_HEADER;
constexpr int kLastCorrection = T_PASS;

// A parse stack for check parses: a saved configuration's stack, never
// changed, plus the states pushed on top of it. Check parses keep only
// states: the values they would build are dropped unread, and building none
// has the same effect.
class CheckStack {
 public:
  CheckStack(const ParseStack& stack, const Configuration& saved)
      : stack_(stack), saved_(saved), depth_(saved.height) {}

  int32_t top_state() const { return pushed_.empty() ? saved_.state(stack_, depth_ - 1) : pushed_.back(); }
  void push(int32_t state) { pushed_.push_back(state); }
  void pop(int count) {
    for (int i = 0; i < count; ++i) {
      if (!pushed_.empty()) {
        pushed_.pop_back();
      } else {
        --depth_;
      }
    }
  }

 private:
  const ParseStack& stack_;
  const Configuration& saved_;
  size_t depth_;  // entries of the saved stack still on this one
  std::vector<int32_t> pushed_;
};

// One candidate change at the configuration at distance `position`.
struct Candidate {
  int position = 0;         // p: distance of the configuration from the error
  const Configuration* config = nullptr;  // the configuration it starts from
  bool has_inserted = false;
  Token inserted;           // the token put in (insertions and substitutions)
  int deleted = 0;          // number of tokens taken out
  int64_t first_deleted = 0;  // stream position of the first token taken out
  int64_t resume = 0;       // stream position where the input continues
  int32_t left = 0;         // the offset a report gives
};

// Runs the check parse of `c` and returns its score.
int64_t check_parse(const ParseRun& run, const ParseStack& main_stack, const Candidate& c) {
  int64_t distance = c.position + (c.has_inserted ? 1 : 0) - c.deleted + kRepairLookahead + 1;
  CheckStack stack(main_stack, *c.config);
  Token current = c.has_inserted ? c.inserted : run.tokens.at(c.resume);
  int64_t next = c.has_inserted ? c.resume : c.resume + 1;
  bool accepted = false;
  // Stop at exactly 0: a distance that starts below 0 never stops the parse.
  while (distance != 0) {
    const Action action = lookup_action(run.tables, stack.top_state(), current.terminal);
    if (action.kind == ActionKind::Shift) {
      stack.push(action.value);
      current = run.tokens.at(next++);
      --distance;
    } else if (action.kind == ActionKind::Reduce) {
      const RuleInfo& rule = kRules[action.value];
      stack.pop(rule.length);
      stack.push(goto_state(run, stack.top_state(), rule.lhs));
    } else {
      accepted = action.kind == ActionKind::Accept;
      break;
    }
  }
  int64_t score = kRepairLookahead - distance - 1;
  if (accepted && score > kRepairLookahead) score = kRepairLookahead;
  return score;
}

// " NAME" for each deleted token, in input order.
std::string terminal_list_text(const ParseRun& run, int64_t first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += ' ';
    text += terminal_name(run.tokens.at(first + i).terminal);
  }
  return text;
}

}  // namespace

void repair_syntax_error(const ParseRun& run, const ParseStack& stack, const SavedConfigurations& saved,
                         const Token& offending) {
  const int n = saved.count;
  // Position p counts back from the error: 0 is the newest configuration.
  auto config_at = [&](int p) -> const Configuration& { return p == 0 ? saved.newest : saved.older; };
  bool found = false;
  Candidate best;
  int64_t best_score = 0;
  // Keeps the first candidate of the best score: a later tie does not replace it.
  auto consider = [&](const Candidate& c) {
    const int64_t score = check_parse(run, stack, c);
    if (score >= kMinAdvance && (!found || score > best_score)) {
      found = true;
      best = c;
      best_score = score;
    }
  };

  // Insertions: t in front of the configuration's token, at its left offset.
  for (int p = n - 1; p >= 0; --p) {
    const Configuration& config = config_at(p);
    const Token token = run.tokens.at(config.token_pos);
    for (int t = kFirstCorrection; t <= kLastCorrection; ++t) {
      Candidate c;
      c.position = p;
      c.config = &config;
      c.has_inserted = true;
      c.inserted = Token{static_cast<uint8_t>(t), {}, token.left, token.left};
      c.resume = config.token_pos;
      c.left = token.left;
      consider(c);
    }
  }

  // Substitutions: t in place of the configuration's token, at its right
  // offset; end of input is never replaced.
  for (int p = n - 1; p >= 0; --p) {
    const Configuration& config = config_at(p);
    const Token token = run.tokens.at(config.token_pos);
    if (token.terminal == T_EOF) continue;
    for (int t = kFirstCorrection; t <= kLastCorrection; ++t) {
      Candidate c;
      c.position = p;
      c.config = &config;
      c.has_inserted = true;
      c.inserted = Token{static_cast<uint8_t>(t), {}, token.right, token.right};
      c.deleted = 1;
      c.first_deleted = config.token_pos;
      c.resume = config.token_pos + 1;
      c.left = token.left;
      consider(c);
    }
  }

  // Deletions of one, two, then three tokens from the configuration's token;
  // end of input is never deleted.
  for (int count = 1; count <= 3; ++count) {
    for (int p = n - 1; p >= 0; --p) {
      const Configuration& config = config_at(p);
      bool reaches_eof = false;
      for (int i = 0; i < count && !reaches_eof; ++i) {
        reaches_eof = run.tokens.at(config.token_pos + i).terminal == T_EOF;
      }
      if (reaches_eof) continue;
      run.tokens.at(config.token_pos + count);  // the token after the deletion is read here
      Candidate c;
      c.position = p;
      c.config = &config;
      c.deleted = count;
      c.first_deleted = config.token_pos;
      c.resume = config.token_pos + count;
      c.left = run.tokens.at(config.token_pos).left;
      consider(c);
    }
  }

  // With a look-ahead of 0 only deletions can score kMinAdvance or more.
  if (found && !best.has_inserted) {
    report_error(run.error_context, best.left,
                 "syntax error: deleting " +
                     terminal_list_text(run, best.first_deleted, best.deleted));
  }
  report_error(run.error_context, offending.left,
               std::string("syntax error found at ") + std::string(terminal_name(offending.terminal)));
}

}  // namespace sigview
