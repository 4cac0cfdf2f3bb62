// parsegen: builds the LALR(1) parse tables of sigview's grammar.
//
//   parsegen parser/grammar.txt > parser/parse_tables.inc
//   parsegen --rule-names parser/grammar.txt > parser/grammar_rules.h
//
// With --rule-names it writes only the named rules' numbers (the rules
// written "... => NAME" in the grammar), as constants for the code that
// builds or reads their syntax-tree nodes. Otherwise:
//
// Reads the numbered terminals, nonterminals and rules, builds the LR(0)
// automaton, computes LALR(1) look-aheads by propagation to a fixed point,
// fills the action rows (a state whose reductions all use one rule reduces
// by default), and writes the tables as three texts of little-endian 16-bit
// numbers, plus the same action texts without default reductions, the rule
// table and the nonterminal names. Any shift-reduce or reduce-reduce conflict
// is reported on standard error and makes the tool exit with status 1; so
// does a malformed grammar.
//
// State numbering (stable, so the output can be byte-compared): state 0 is
// the start; states are visited in number order and each gives the next
// numbers to its successors that have none yet, first those on nonterminals
// by descending number, then those on terminals by descending number. The
// accept state (the start state's successor on the start symbol) is numbered
// last. Distinct action rows are sorted by default action, then by their
// pairs (terminal, then action; Accept < Error < Reduce < Shift, then by
// number; a prefix sorts first).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bits = uint64_t;  // a set of terminals (there are at most 64)
constexpr int kMaxTerminals = 64;
constexpr int kDotBits = 5;  // items are rule << kDotBits | dot

// ---------------------------------------------------------------- grammar

struct Rule {
  int lhs = 0;             // nonterminal number
  std::vector<int> rhs;    // symbols: terminal t is t, nonterminal n is terminal_count + n
  std::string text;        // "lhs ::= a b c"
  std::string name;        // the constant naming its number ("" when it has none)
};

struct Grammar {
  std::vector<std::string> terminals;
  std::vector<std::string> nonterminals;
  std::vector<Rule> rules;  // the grammar's rules, then the augmented start rule
  int terminal_count() const { return static_cast<int>(terminals.size()); }
  int nonterminal_count() const { return static_cast<int>(nonterminals.size()); }
  int grammar_rule_count() const { return static_cast<int>(rules.size()) - 1; }
  int augmented_rule() const { return grammar_rule_count(); }
  bool is_terminal(int sym) const { return sym < terminal_count(); }
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "parsegen: %s\n", message.c_str());
  std::exit(1);
}

std::string strip_comment(const std::string& line) {
  size_t hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

bool is_identifier(const std::string& word) {
  if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
  for (char c : word) {
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Reads the three numbered sections; every number must be the next one.
Grammar read_grammar(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot open " + path);
  Grammar g;
  enum Section { None, Terminals, Nonterminals, Rules } section = None;
  std::vector<std::vector<std::string>> rule_words;
  std::string raw;
  int line_no = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    std::istringstream words(strip_comment(raw));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    std::string where = path + ":" + std::to_string(line_no) + ": ";
    if (w.size() == 1 && w[0] == "terminals:") { section = Terminals; continue; }
    if (w.size() == 1 && w[0] == "nonterminals:") { section = Nonterminals; continue; }
    if (w.size() == 1 && w[0] == "rules:") { section = Rules; continue; }
    if (section == None) fail(where + "line outside a section");
    size_t expected = section == Terminals      ? g.terminals.size()
                      : section == Nonterminals ? g.nonterminals.size()
                                                : rule_words.size();
    if (w[0] != std::to_string(expected)) fail(where + "expected number " + std::to_string(expected));
    if (section == Rules) {
      if (w.size() < 3 || w[2] != "::=") fail(where + "a rule is 'N lhs ::= symbols [=> NAME]'");
      const auto arrow = std::find(w.begin() + 3, w.end(), "=>");
      if (arrow != w.end() && (arrow + 2 != w.end() || !is_identifier(w.back()))) {
        fail(where + "a rule's name is one identifier after '=>', at the end");
      }
      rule_words.emplace_back(w.begin() + 1, w.end());
      continue;
    }
    if (w.size() != 2) fail(where + "expected a number and one name");
    (section == Terminals ? g.terminals : g.nonterminals).push_back(w[1]);
  }
  if (g.terminals.empty() || g.terminals.size() > kMaxTerminals) fail("bad number of terminals");
  if (g.nonterminals.empty()) fail("no nonterminals");

  std::map<std::string, int> symbol;
  for (int t = 0; t < g.terminal_count(); ++t) {
    if (!symbol.emplace(g.terminals[t], t).second) fail("duplicate symbol " + g.terminals[t]);
  }
  for (int n = 0; n < g.nonterminal_count(); ++n) {
    if (!symbol.emplace(g.nonterminals[n], g.terminal_count() + n).second) {
      fail("duplicate symbol " + g.nonterminals[n]);
    }
  }
  std::vector<bool> has_rule(g.nonterminals.size(), false);
  std::set<std::string> rule_names;
  for (auto w : rule_words) {
    Rule rule;
    if (w.size() >= 4 && w[w.size() - 2] == "=>") {
      rule.name = w.back();
      w.resize(w.size() - 2);
      if (!rule_names.insert(rule.name).second) fail("duplicate rule name " + rule.name);
    }
    auto lhs = symbol.find(w[0]);
    if (lhs == symbol.end() || g.is_terminal(lhs->second)) fail("rule for a non-nonterminal " + w[0]);
    rule.lhs = lhs->second - g.terminal_count();
    has_rule[rule.lhs] = true;
    rule.text = w[0] + " ::=";
    for (size_t i = 2; i < w.size(); ++i) {
      auto sym = symbol.find(w[i]);
      if (sym == symbol.end()) fail("unknown symbol " + w[i] + " in rule of " + w[0]);
      rule.rhs.push_back(sym->second);
      rule.text += " " + w[i];
    }
    if (rule.rhs.size() >= (1u << kDotBits)) fail("rule too long: " + rule.text);
    g.rules.push_back(rule);
  }
  for (int n = 0; n < g.nonterminal_count(); ++n) {
    if (!has_rule[n]) fail("no rule for " + g.nonterminals[n]);
  }
  // The augmented rule S' -> start; S' is the nonterminal after the last.
  Rule augmented;
  augmented.lhs = g.nonterminal_count();
  augmented.rhs.push_back(g.terminal_count());
  g.rules.push_back(augmented);
  return g;
}

// ---------------------------------------------------------------- automaton

struct State {
  std::vector<int> kernel;        // sorted items
  std::vector<Bits> lookahead;    // per kernel item
  std::vector<int> goto_on;       // per symbol: target state, or -1
};

// The generator's whole state: the grammar, its FIRST sets and the automaton.
struct Generator {
  Grammar g;
  std::vector<bool> nullable;     // per nonterminal (the augmented one included)
  std::vector<Bits> first;        // per nonterminal
  std::vector<State> states;
  int symbol_count = 0;           // terminals + nonterminals + the augmented start

  int rule_of(int item) const { return item >> kDotBits; }
  int dot_of(int item) const { return item & ((1 << kDotBits) - 1); }
  // The symbol after the dot, or -1 for a completed item.
  int next_symbol(int item) const {
    const Rule& r = g.rules[rule_of(item)];
    return dot_of(item) < static_cast<int>(r.rhs.size()) ? r.rhs[dot_of(item)] : -1;
  }
};

// Nullable nonterminals and FIRST sets, by iteration to a fixed point.
void compute_first(Generator& gen) {
  const Grammar& g = gen.g;
  int n_count = g.nonterminal_count() + 1;
  gen.nullable.assign(n_count, false);
  gen.first.assign(n_count, 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& r : g.rules) {
      Bits f = 0;
      bool all_nullable = true;
      for (int sym : r.rhs) {
        if (g.is_terminal(sym)) {
          f |= Bits{1} << sym;
          all_nullable = false;
          break;
        }
        int n = sym - g.terminal_count();
        f |= gen.first[n];
        if (!gen.nullable[n]) {
          all_nullable = false;
          break;
        }
      }
      if ((gen.first[r.lhs] | f) != gen.first[r.lhs]) {
        gen.first[r.lhs] |= f;
        changed = true;
      }
      if (all_nullable && !gen.nullable[r.lhs]) {
        gen.nullable[r.lhs] = true;
        changed = true;
      }
    }
  }
}

// FIRST of rhs[from..] and whether all of it can derive the empty string.
Bits first_of_rest(const Generator& gen, const Rule& r, size_t from, bool& rest_nullable) {
  Bits f = 0;
  for (size_t i = from; i < r.rhs.size(); ++i) {
    int sym = r.rhs[i];
    if (gen.g.is_terminal(sym)) {
      rest_nullable = false;
      return f | Bits{1} << sym;
    }
    int n = sym - gen.g.terminal_count();
    f |= gen.first[n];
    if (!gen.nullable[n]) {
      rest_nullable = false;
      return f;
    }
  }
  rest_nullable = true;
  return f;
}

// The LR(0) closure of a kernel, kernel items first.
std::vector<int> closure_items(const Generator& gen, const std::vector<int>& kernel) {
  std::vector<int> items = kernel;
  std::vector<bool> expanded(gen.g.nonterminal_count() + 1, false);
  for (size_t i = 0; i < items.size(); ++i) {
    int sym = gen.next_symbol(items[i]);
    if (sym < 0 || gen.g.is_terminal(sym)) continue;
    int n = sym - gen.g.terminal_count();
    if (expanded[n]) continue;
    expanded[n] = true;
    for (int r = 0; r < static_cast<int>(gen.g.rules.size()); ++r) {
      if (gen.g.rules[r].lhs == n) items.push_back(r << kDotBits);
    }
  }
  return items;
}

// Builds the LR(0) states in the numbering described at the top.
void build_states(Generator& gen) {
  const Grammar& g = gen.g;
  gen.symbol_count = g.terminal_count() + g.nonterminal_count() + 1;
  std::map<std::vector<int>, int> number_of;
  auto add_state = [&](const std::vector<int>& kernel) {
    State s;
    s.kernel = kernel;
    s.lookahead.assign(kernel.size(), 0);
    s.goto_on.assign(gen.symbol_count, -1);
    number_of.emplace(kernel, static_cast<int>(gen.states.size()));
    gen.states.push_back(s);
  };
  add_state({g.augmented_rule() << kDotBits});
  std::vector<int> accept_kernel;
  int start_symbol = g.terminal_count();
  for (size_t s = 0;; ++s) {
    if (s == gen.states.size()) {
      // The accept state comes after all others (its successors, in a
      // grammar whose start symbol is recursive, after it).
      if (accept_kernel.empty() || gen.states[0].goto_on[start_symbol] >= 0) break;
      gen.states[0].goto_on[start_symbol] = static_cast<int>(gen.states.size());
      add_state(accept_kernel);
    }
    std::vector<int> items = closure_items(gen, gen.states[s].kernel);
    std::vector<std::vector<int>> successor(gen.symbol_count);
    for (int item : items) {
      int sym = gen.next_symbol(item);
      if (sym >= 0) successor[sym].push_back(item + 1);
    }
    // Nonterminals by descending number, then terminals by descending number.
    std::vector<int> order;
    for (int n = g.nonterminal_count() - 1; n >= 0; --n) order.push_back(g.terminal_count() + n);
    for (int t = g.terminal_count() - 1; t >= 0; --t) order.push_back(t);
    for (int sym : order) {
      std::vector<int>& kernel = successor[sym];
      if (kernel.empty()) continue;
      std::sort(kernel.begin(), kernel.end());
      if (s == 0 && sym == start_symbol) {
        accept_kernel = kernel;  // numbered last
        continue;
      }
      auto found = number_of.find(kernel);
      if (found == number_of.end()) {
        gen.states[s].goto_on[sym] = static_cast<int>(gen.states.size());
        add_state(kernel);
      } else {
        gen.states[s].goto_on[sym] = found->second;
      }
    }
  }
  if (accept_kernel.empty()) fail("the start symbol derives nothing");
}

// The LR(1) closure of state s under the current kernel look-aheads:
// every item of the LR(0) closure with its look-ahead set.
void closure_lookaheads(const Generator& gen, int s, std::vector<int>& items, std::vector<Bits>& la,
                        std::vector<int>& index_of) {
  const State& st = gen.states[s];
  items = closure_items(gen, st.kernel);
  la.assign(items.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) index_of[items[i]] = static_cast<int>(i);
  for (size_t i = 0; i < st.kernel.size(); ++i) la[i] = st.lookahead[i];
  // Propagate within the state until nothing changes (items may feed each other).
  std::vector<int> work;
  for (size_t i = 0; i < items.size(); ++i) work.push_back(static_cast<int>(i));
  std::vector<bool> queued(items.size(), true);
  while (!work.empty()) {
    int i = work.back();
    work.pop_back();
    queued[i] = false;
    int sym = gen.next_symbol(items[i]);
    if (sym < 0 || gen.g.is_terminal(sym)) continue;
    const Rule& r = gen.g.rules[gen.rule_of(items[i])];
    bool rest_nullable = false;
    Bits add = first_of_rest(gen, r, gen.dot_of(items[i]) + 1, rest_nullable);
    if (rest_nullable) add |= la[i];
    int n = sym - gen.g.terminal_count();
    for (int rule = 0; rule < static_cast<int>(gen.g.rules.size()); ++rule) {
      if (gen.g.rules[rule].lhs != n) continue;
      int j = index_of[rule << kDotBits];
      if ((la[j] | add) == la[j]) continue;
      la[j] |= add;
      if (!queued[j]) {
        queued[j] = true;
        work.push_back(j);
      }
    }
  }
}

// LALR(1) look-aheads: EOF for the start item, then propagation along the
// transitions until no kernel look-ahead set grows.
void compute_lookaheads(Generator& gen) {
  gen.states[0].lookahead[0] = Bits{1} << 0;  // EOF
  std::vector<int> items;
  std::vector<Bits> la;
  std::vector<int> index_of(gen.g.rules.size() << kDotBits, -1);
  for (bool changed = true; changed;) {
    changed = false;
    for (int s = 0; s < static_cast<int>(gen.states.size()); ++s) {
      closure_lookaheads(gen, s, items, la, index_of);
      for (size_t i = 0; i < items.size(); ++i) {
        int sym = gen.next_symbol(items[i]);
        if (sym < 0) continue;
        State& target = gen.states[gen.states[s].goto_on[sym]];
        auto at = std::lower_bound(target.kernel.begin(), target.kernel.end(), items[i] + 1);
        Bits& dest = target.lookahead[at - target.kernel.begin()];
        if ((dest | la[i]) != dest) {
          dest |= la[i];
          changed = true;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- actions

// Kinds in the order in which rows sort.
enum Kind { kAccept = 0, kError = 1, kReduce = 2, kShift = 3 };

struct Act {
  int kind = kError;
  int value = 0;  // Shift: state; Reduce: rule
  bool operator<(const Act& o) const { return std::tie(kind, value) < std::tie(o.kind, o.value); }
  bool operator==(const Act& o) const { return kind == o.kind && value == o.value; }
};

struct Row {
  Act default_action;
  std::vector<std::pair<int, Act>> pairs;  // (terminal, action), ascending terminal
  bool operator<(const Row& o) const {
    return std::tie(default_action, pairs) < std::tie(o.default_action, o.pairs);
  }
  bool operator==(const Row& o) const { return default_action == o.default_action && pairs == o.pairs; }
};

struct StateActions {
  std::vector<Act> on;      // per terminal, complete (no defaults)
  std::vector<int> reduce_rules;  // distinct rules reduced, ascending
};

std::string item_text(const Generator& gen, int item) {
  const Rule& r = gen.g.rules[gen.rule_of(item)];
  std::string lhs = r.lhs < gen.g.nonterminal_count() ? gen.g.nonterminals[r.lhs] : "$start";
  std::string text = lhs + " ::=";
  for (size_t i = 0; i <= r.rhs.size(); ++i) {
    if (static_cast<int>(i) == gen.dot_of(item)) text += " .";
    if (i == r.rhs.size()) break;
    int sym = r.rhs[i];
    text += " " + (gen.g.is_terminal(sym) ? gen.g.terminals[sym]
                                          : gen.g.nonterminals[sym - gen.g.terminal_count()]);
  }
  return text;
}

// The complete action table; conflicts are listed and make the tool fail.
std::vector<StateActions> compute_actions(const Generator& gen) {
  const Grammar& g = gen.g;
  std::vector<StateActions> table(gen.states.size());
  std::vector<int> items;
  std::vector<Bits> la;
  std::vector<int> index_of(g.rules.size() << kDotBits, -1);
  int conflicts = 0;
  for (int s = 0; s < static_cast<int>(gen.states.size()); ++s) {
    StateActions& sa = table[s];
    sa.on.assign(g.terminal_count(), Act{});
    for (int t = 0; t < g.terminal_count(); ++t) {
      if (gen.states[s].goto_on[t] >= 0) sa.on[t] = Act{kShift, gen.states[s].goto_on[t]};
    }
    closure_lookaheads(gen, s, items, la, index_of);
    for (size_t i = 0; i < items.size(); ++i) {
      if (gen.next_symbol(items[i]) >= 0) continue;
      int rule = gen.rule_of(items[i]);
      Act act = rule == g.augmented_rule() ? Act{kAccept, 0} : Act{kReduce, rule};
      for (int t = 0; t < g.terminal_count(); ++t) {
        if (!(la[i] >> t & 1)) continue;
        if (sa.on[t].kind != kError) {
          std::fprintf(stderr, "parsegen: conflict in state %d on %s: %s against %s %d\n", s,
                       g.terminals[t].c_str(), item_text(gen, items[i]).c_str(),
                       sa.on[t].kind == kShift ? "shift to" : "reduce by", sa.on[t].value);
          ++conflicts;
          continue;
        }
        sa.on[t] = act;
      }
      if (act.kind == kReduce) sa.reduce_rules.push_back(rule);
    }
    std::sort(sa.reduce_rules.begin(), sa.reduce_rules.end());
  }
  if (conflicts > 0) fail("conflicts: " + std::to_string(conflicts));
  return table;
}

// One state's row: with defaults, a single reduced rule becomes the default.
Row make_row(const StateActions& sa, bool use_defaults) {
  Row row;
  bool one_rule = use_defaults && sa.reduce_rules.size() == 1;
  if (one_rule) row.default_action = Act{kReduce, sa.reduce_rules[0]};
  for (int t = 0; t < static_cast<int>(sa.on.size()); ++t) {
    const Act& a = sa.on[t];
    if (a.kind == kError) continue;
    if (one_rule && a.kind == kReduce) continue;
    row.pairs.emplace_back(t, a);
  }
  return row;
}

struct EncodedActions {
  std::vector<Row> rows;           // distinct, sorted
  std::vector<int> row_of_state;
};

EncodedActions encode_actions(const std::vector<StateActions>& table, bool use_defaults) {
  EncodedActions out;
  std::vector<Row> per_state;
  for (const StateActions& sa : table) per_state.push_back(make_row(sa, use_defaults));
  out.rows = per_state;
  std::sort(out.rows.begin(), out.rows.end());
  out.rows.erase(std::unique(out.rows.begin(), out.rows.end()), out.rows.end());
  for (const Row& row : per_state) {
    out.row_of_state.push_back(
        static_cast<int>(std::lower_bound(out.rows.begin(), out.rows.end(), row) - out.rows.begin()));
  }
  return out;
}

// ---------------------------------------------------------------- output

struct Writer {
  std::string out;
  void line(const std::string& text) { out += text + "\n"; }
};

int action_code(const Generator& gen, const Act& a) {
  switch (a.kind) {
    case kAccept: return 0;
    case kError: return 1;
    case kShift: return 2 + a.value;
    default: return 2 + static_cast<int>(gen.states.size()) + a.value;
  }
}

std::string act_text(const Act& a) {
  switch (a.kind) {
    case kAccept: return "accept";
    case kError: return "error";
    case kShift: return "s" + std::to_string(a.value);
    default: return "r" + std::to_string(a.value);
  }
}

// Writes a list of 16-bit numbers as W(n) entries, wrapped.
void write_numbers(Writer& w, const std::vector<int>& numbers, int& bytes) {
  std::string text = "   ";
  for (int n : numbers) {
    std::string entry = " W(" + std::to_string(n) + "),";
    if (text.size() + entry.size() > 100) {
      w.line(text);
      text = "   ";
    }
    text += entry;
    bytes += 2;
  }
  if (text.size() > 3) w.line(text);
}

void write_action_rows(Writer& w, const Generator& gen, const EncodedActions& enc, const std::string& rows_name,
                       const std::string& numbers_name) {
  std::vector<std::vector<int>> users(enc.rows.size());
  for (size_t s = 0; s < enc.row_of_state.size(); ++s) users[enc.row_of_state[s]].push_back(static_cast<int>(s));
  Writer rows;
  int bytes = 0;
  for (size_t r = 0; r < enc.rows.size(); ++r) {
    const Row& row = enc.rows[r];
    std::string comment = "    // row " + std::to_string(r) + ": default " + act_text(row.default_action) + ";";
    for (const auto& [t, a] : row.pairs) comment += " " + gen.g.terminals[t] + " " + act_text(a);
    comment += " (state";
    if (users[r].size() > 1) comment += "s";
    for (int s : users[r]) {
      comment += ' ';
      comment += std::to_string(s);
    }
    comment += ")";
    rows.line(comment);
    std::vector<int> numbers{action_code(gen, row.default_action)};
    for (const auto& [t, a] : row.pairs) {
      numbers.push_back(t + 1);
      numbers.push_back(action_code(gen, a));
    }
    numbers.push_back(0);
    write_numbers(rows, numbers, bytes);
  }
  w.line("constexpr uint8_t " + rows_name + "[" + std::to_string(bytes) + "] = {");
  w.out += rows.out;
  w.line("};");
  w.line("");
  Writer numbers;
  bytes = 0;
  for (size_t s = 0; s < enc.row_of_state.size(); s += 10) {
    numbers.line("    // states " + std::to_string(s) + "..");
    std::vector<int> chunk(enc.row_of_state.begin() + s,
                           enc.row_of_state.begin() + std::min(s + 10, enc.row_of_state.size()));
    write_numbers(numbers, chunk, bytes);
  }
  w.line("constexpr uint8_t " + numbers_name + "[" + std::to_string(bytes) + "] = {");
  w.out += numbers.out;
  w.line("};");
  w.line("");
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string write_output(const Generator& gen, const EncodedActions& with_defaults,
                         const EncodedActions& without_defaults) {
  const Grammar& g = gen.g;
  Writer w;
  w.line("// Generated by tools/parsegen from parser/grammar.txt. Do not edit.");
  w.line("// Remake, from the source root after a build:");
  w.line("//   build/parsegen parser/grammar.txt > parser/parse_tables.inc");
  w.line("//");
  w.line("// Included once, by parser/tables.cc. Each table text is a run of 16-bit");
  w.line("// numbers stored low byte first (W(n) writes the two bytes of n).");
  w.line("//   kGotoRows: per state, pairs (nonterminal + 1, target state), ascending, then 0.");
  w.line("//   kActionRows: distinct rows; each the default action code, then pairs");
  w.line("//     (terminal + 1, action code), ascending, then 0.");
  w.line("//   kActionRowNumbers: per state, the index of its row in kActionRows.");
  w.line("//   kFullActionRows / kFullActionRowNumbers: the same automaton without");
  w.line("//     default reductions (every reduction listed under its look-aheads).");
  w.line("// Action codes: 0 accept, 1 error, 2 + s shift to state s,");
  w.line("// 2 + " + std::to_string(gen.states.size()) + " + r reduce by rule r.");
  w.line("");
  w.line("#define W(n) uint8_t((n) & 0xFF), uint8_t((n) >> 8)");
  w.line("");
  w.line("static_assert(kTerminalCount == " + std::to_string(g.terminal_count()) + ");");
  w.line("static_assert(kNonterminalCount == " + std::to_string(g.nonterminal_count()) + ");");
  w.line("static_assert(kRuleCount == " + std::to_string(g.grammar_rule_count()) + ");");
  w.line("static_assert(kStateCount == " + std::to_string(gen.states.size()) + ");");
  w.line("// The lexer's terminal numbers are the grammar's.");
  for (int t = 0; t < g.terminal_count(); ++t) {
    w.line("static_assert(T_" + g.terminals[t] + " == " + std::to_string(t) + ");");
  }
  w.line("");
  w.line("const RuleInfo kRules[kRuleCount] = {");
  for (int r = 0; r < g.grammar_rule_count(); ++r) {
    const Rule& rule = g.rules[r];
    w.line("    {" + std::to_string(rule.lhs) + ", " + std::to_string(rule.rhs.size()) + ", " +
           quoted(rule.text) + "},  // " + std::to_string(r));
  }
  w.line("};");
  w.line("");
  w.line("constexpr const char* kNonterminalNames[kNonterminalCount] = {");
  for (int n = 0; n < g.nonterminal_count(); ++n) {
    w.line("    " + quoted(g.nonterminals[n]) + ",  // " + std::to_string(n));
  }
  w.line("};");
  w.line("");

  Writer gotos;
  int bytes = 0;
  for (size_t s = 0; s < gen.states.size(); ++s) {
    std::vector<int> numbers;
    std::string comment = "    // state " + std::to_string(s);
    for (int n = 0; n < g.nonterminal_count(); ++n) {
      int target = gen.states[s].goto_on[g.terminal_count() + n];
      if (target < 0) continue;
      numbers.push_back(n + 1);
      numbers.push_back(target);
    }
    numbers.push_back(0);
    gotos.line(comment);
    write_numbers(gotos, numbers, bytes);
  }
  w.line("constexpr uint8_t kGotoRows[" + std::to_string(bytes) + "] = {");
  w.out += gotos.out;
  w.line("};");
  w.line("");
  write_action_rows(w, gen, with_defaults, "kActionRows", "kActionRowNumbers");
  write_action_rows(w, gen, without_defaults, "kFullActionRows", "kFullActionRowNumbers");
  w.line("#undef W");
  return w.out;
}

// The header of the named rules' numbers.
std::string write_rule_names(const Grammar& g) {
  Writer w;
  w.line("// Generated by tools/parsegen from parser/grammar.txt. Do not edit.");
  w.line("// Remake, from the source root after a build:");
  w.line("//   build/parsegen --rule-names parser/grammar.txt > parser/grammar_rules.h");
  w.line("//");
  w.line("// The numbers of the grammar rules named there (\"=> NAME\"): what a");
  w.line("// syntax-tree node of that rule is tagged with.");
  w.line("#pragma once");
  w.line("");
  w.line("#include <cstdint>");
  w.line("");
  w.line("namespace sigview::grammar_rules {");
  w.line("");
  w.line("enum : uint16_t {");
  for (int r = 0; r < g.grammar_rule_count(); ++r) {
    const Rule& rule = g.rules[r];
    if (!rule.name.empty()) w.line("  " + rule.name + " = " + std::to_string(r) + ",  // " + rule.text);
  }
  w.line("};");
  w.line("");
  w.line("}  // namespace sigview::grammar_rules");
  return w.out;
}

// Writes `text` on standard output; the exit status.
int print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rule_names = argc == 3 && std::string(argv[1]) == "--rule-names";
  if (argc != 2 && !rule_names) {
    std::fprintf(stderr, "usage: parsegen [--rule-names] GRAMMAR > OUTPUT\n");
    return 2;
  }
  Generator gen;
  // Read the numbered grammar and add S' -> start.
  gen.g = read_grammar(argv[argc - 1]);
  if (rule_names) return print(write_rule_names(gen.g));
  // Nullable nonterminals and FIRST sets.
  compute_first(gen);
  // LR(0) states, numbered breadth-first.
  build_states(gen);
  // LALR(1) look-aheads of every kernel item.
  compute_lookaheads(gen);
  // Complete actions; a conflict ends the run here.
  std::vector<StateActions> table = compute_actions(gen);
  // Rows with and without default reductions, merged and sorted.
  EncodedActions with_defaults = encode_actions(table, true);
  EncodedActions without_defaults = encode_actions(table, false);
  // The tables file on standard output.
  return print(write_output(gen, with_defaults, without_defaults));
}
