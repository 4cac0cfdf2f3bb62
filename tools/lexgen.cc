// lexgen: builds the scanner's automaton from its description file and
// writes it as constant records for lexer/lexer.cc.
//
//   lexgen lexer/lexer_rules.txt lexer/lexer_tables.inc
//
// The automaton is the subset construction over the positions of the rules'
// patterns (each rule is its pattern followed by an end marker): a state is
// the set of positions that may match the next byte, the start state of a
// start condition is the first-position set of all its rules, and a state
// accepts the lowest action number among the end markers it holds. It is not
// minimised. States 0 (dead) and 1..12 (each start state and its twin) are
// fixed; the others are numbered in the order the construction meets them,
// one start state after the other. Identical rows are stored once, numbered
// by the lowest state that has them. Any inconsistency in the description
// makes the tool fail without writing anything.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kClasses = 129;        // bytes 0..127, then one class for 128..255
constexpr int kMaxDepth = 64;        // nesting of groups and named patterns
constexpr int kMaxTreeDepth = 1000;  // pattern trees, postfix operators included
constexpr int kMaxStates = 65536;    // next states are 16-bit numbers
constexpr int kStartStates = 6;

using ClassSet = std::bitset<kClasses>;

struct GenError {
  std::string message;
};

// ---------------------------------------------------------------- patterns

enum class Kind { Leaf, End, Cat, Alt, Star, Plus, Opt, Empty };

struct Node {
  Kind kind;
  std::vector<int> kids;  // Cat, Alt: the parts; Star, Plus, Opt: one
  int pos = -1;           // Leaf, End: the position number
};

struct Position {
  ClassSet classes;  // Leaf: the classes it matches; End: none
  int action = -1;   // End: the rule's action number
};

struct Rule {
  int line;
  int action;
  std::string pattern_text;  // as written, for the comment beside the record
  std::string kind;          // "token", "skip", "illegal"
  std::string terminal;      // token rules
  std::string switch_to;     // "" when the start state stays
  bool newline = false;
};

struct StartState {
  std::string name;
  int number;
  std::vector<Rule> rules;
  int root = -1;
};

// The generator's whole state: the description, the pattern trees and the
// positions, then the automaton.
struct Gen {
  std::string input_name;
  std::map<std::string, std::string> macros;
  std::vector<StartState> starts;
  std::vector<Node> nodes;
  std::vector<Position> positions;
  std::vector<std::vector<int>> follow;

  std::vector<std::vector<int>> state_sets;
  std::vector<int> accept;                   // per state, -1: none
  std::vector<std::vector<int>> rows;        // per state, kClasses next states
  std::vector<int> row_number;               // per state
};

[[noreturn]] void fail(const Gen& g, int line, const std::string& message) {
  throw GenError{g.input_name + ":" + std::to_string(line) + ": " + message};
}

int add_node(Gen& g, Kind kind, std::vector<int> kids = {}) {
  g.nodes.push_back(Node{kind, std::move(kids), -1});
  return static_cast<int>(g.nodes.size()) - 1;
}

int add_leaf(Gen& g, const ClassSet& classes) {
  int n = add_node(g, Kind::Leaf);
  g.nodes[n].pos = static_cast<int>(g.positions.size());
  g.positions.push_back(Position{classes, -1});
  return n;
}

// Maps a set of bytes onto the classes: 128..255 must be all in or all out.
ClassSet classes_of(const Gen& g, int line, const std::bitset<256>& bytes) {
  ClassSet set;
  for (int b = 0; b < 128; ++b) set[b] = bytes[b];
  int high = 0;
  for (int b = 128; b < 256; ++b) high += bytes[b] ? 1 : 0;
  if (high != 0 && high != 128) fail(g, line, "a class must hold all or none of the bytes 128 to 255");
  set[128] = high == 128;
  return set;
}

// Reads one pattern. Each use of a named pattern is parsed afresh, so every
// use has positions of its own.
class PatternParser {
 public:
  PatternParser(Gen& g, int line, const std::string& text, int depth)
      : g_(g), line_(line), text_(text), depth_(depth) {
    if (depth_ > kMaxDepth) fail(g_, line_, "patterns nested too deeply");
  }

  // Parses the whole text as one pattern.
  int parse_all() {
    int n = parse_alt();
    skip_blanks();
    if (at_ < text_.size()) fail(g_, line_, "unexpected '" + text_.substr(at_, 1) + "' in pattern");
    return n;
  }

  // Parses the longest pattern prefix; stops at a bare word (the effects).
  int parse_prefix(size_t& end) {
    int n = parse_alt();
    end = at_;
    return n;
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  bool starts_atom() {
    skip_blanks();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    return c == '"' || c == '[' || c == '(' || c == '{';
  }

  // A copy of a pattern tree with new positions; depth as the pattern's.
  int clone(int n, int depth = 0) {
    if (depth > kMaxTreeDepth) fail(g_, line_, "pattern tree too deep");
    Node copy = g_.nodes[n];
    if (copy.kind == Kind::Leaf) return add_leaf(g_, g_.positions[copy.pos].classes);
    for (int& k : copy.kids) k = clone(k, depth + 1);
    return add_node(g_, copy.kind, copy.kids);
  }

  // alt ::= cat ('|' cat)*
  int parse_alt() {
    std::vector<int> parts{parse_cat()};
    for (;;) {
      skip_blanks();
      if (at_ >= text_.size() || text_[at_] != '|') break;
      ++at_;
      parts.push_back(parse_cat());
    }
    return parts.size() == 1 ? parts[0] : add_node(g_, Kind::Alt, parts);
  }

  // cat ::= post+
  int parse_cat() {
    std::vector<int> parts;
    while (starts_atom()) parts.push_back(parse_post());
    if (parts.empty()) fail(g_, line_, "empty pattern");
    return parts.size() == 1 ? parts[0] : add_node(g_, Kind::Cat, parts);
  }

  // post ::= atom ('*' | '+' | '?')*
  int parse_post() {
    int n = parse_atom();
    while (at_ < text_.size()) {
      char c = text_[at_];
      Kind k = c == '*' ? Kind::Star : c == '+' ? Kind::Plus : c == '?' ? Kind::Opt : Kind::Empty;
      if (k == Kind::Empty) break;
      ++at_;
      // r+ is r r*: the repeated copy has positions of its own.
      n = k == Kind::Plus ? add_node(g_, Kind::Cat, {n, add_node(g_, Kind::Star, {clone(n)})}) : add_node(g_, k, {n});
    }
    return n;
  }

  // atom ::= "text" | [class] | ( alt ) | {name}
  int parse_atom() {
    char c = text_[at_++];
    if (c == '"') return parse_string();
    if (c == '[') return parse_class();
    if (c == '(') {
      PatternParser inner(g_, line_, text_, depth_ + 1);
      inner.at_ = at_;
      int n = inner.parse_alt();
      at_ = inner.at_;
      skip_blanks();
      if (at_ >= text_.size() || text_[at_] != ')') fail(g_, line_, "missing ')'");
      ++at_;
      return n;
    }
    size_t close = text_.find('}', at_);
    if (close == std::string::npos) fail(g_, line_, "missing '}'");
    std::string name = text_.substr(at_, close - at_);
    at_ = close + 1;
    auto it = g_.macros.find(name);
    if (it == g_.macros.end()) fail(g_, line_, "unknown pattern {" + name + "}");
    return PatternParser(g_, line_, it->second, depth_ + 1).parse_all();
  }

  // One byte of a string or class, escapes included.
  int read_byte() {
    if (at_ >= text_.size()) fail(g_, line_, "unterminated string or class");
    unsigned char c = static_cast<unsigned char>(text_[at_++]);
    if (c != '\\') return c;
    if (at_ >= text_.size()) fail(g_, line_, "escape at end of line");
    char e = text_[at_++];
    switch (e) {
      case 'n': return '\n';
      case 't': return '\t';
      case 'x': {
        if (at_ + 2 > text_.size()) fail(g_, line_, "short \\x escape");
        std::string hex = text_.substr(at_, 2);
        at_ += 2;
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) fail(g_, line_, "bad \\x escape");
        return std::stoi(hex, nullptr, 16);
      }
      case '\\': case '"': case '\'': case ']': case '[': case '-': case '^':
        return static_cast<unsigned char>(e);
      default:
        fail(g_, line_, std::string("unknown escape \\") + e);
    }
  }

  int parse_string() {
    std::vector<int> parts;
    while (at_ < text_.size() && text_[at_] != '"') {
      std::bitset<256> one;
      one[read_byte()] = true;
      parts.push_back(add_leaf(g_, classes_of(g_, line_, one)));
    }
    if (at_ >= text_.size()) fail(g_, line_, "unterminated string");
    ++at_;
    if (parts.empty()) fail(g_, line_, "empty string in pattern");
    return parts.size() == 1 ? parts[0] : add_node(g_, Kind::Cat, parts);
  }

  int parse_class() {
    bool negated = at_ < text_.size() && text_[at_] == '^';
    if (negated) ++at_;
    std::bitset<256> bytes;
    while (at_ < text_.size() && text_[at_] != ']') {
      int lo = read_byte();
      int hi = lo;
      if (at_ + 1 < text_.size() && text_[at_] == '-' && text_[at_ + 1] != ']') {
        ++at_;
        hi = read_byte();
      }
      if (hi < lo) fail(g_, line_, "reversed range in class");
      for (int b = lo; b <= hi; ++b) bytes[b] = true;
    }
    if (at_ >= text_.size()) fail(g_, line_, "unterminated class");
    ++at_;
    if (negated) bytes.flip();
    if (bytes.none()) fail(g_, line_, "empty class");
    return add_leaf(g_, classes_of(g_, line_, bytes));
  }

  Gen& g_;
  int line_;
  const std::string& text_;
  int depth_;
  size_t at_ = 0;
};

// ---------------------------------------------------------- the description

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Reads the effects after a rule's pattern.
void read_effects(const Gen& g, Rule& r, const std::vector<std::string>& w) {
  for (size_t i = 0; i < w.size(); ++i) {
    const std::string& word = w[i];
    if (word == "token" && i + 1 < w.size() && r.kind.empty()) {
      r.kind = "token";
      r.terminal = w[++i];
    } else if (word == "switch" && i + 1 < w.size() && r.switch_to.empty()) {
      r.switch_to = w[++i];
    } else if ((word == "skip" || word == "illegal") && r.kind.empty()) {
      r.kind = word;
    } else if (word == "newline" && !r.newline) {
      r.newline = true;
    } else {
      fail(g, r.line, "unexpected effect word '" + word + "'");
    }
  }
  if (r.kind.empty()) fail(g, r.line, "rule without token, skip or illegal");
  if (!r.switch_to.empty() && r.kind != "token") fail(g, r.line, "only a token rule switches");
}

void read_description(Gen& g, std::istream& in) {
  // Join continuation lines (those that begin with a blank) to the line before.
  std::vector<std::pair<int, std::string>> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (trim(text).empty() || trim(text)[0] == '#') continue;
    if ((text[0] == ' ' || text[0] == '\t') && !lines.empty()) {
      lines.back().second += " " + trim(text);
    } else {
      lines.emplace_back(number, text);
    }
  }
  int last_action = -1;
  for (const auto& [line, body] : lines) {
    std::vector<std::string> w = words_of(body);
    if (w[0] == "let") {
      size_t eq = body.find('=');
      if (w.size() < 4 || w[2] != "=" || eq == std::string::npos) fail(g, line, "expected: let NAME = PATTERN");
      if (!g.macros.emplace(w[1], trim(body.substr(eq + 1))).second) fail(g, line, "pattern " + w[1] + " defined twice");
    } else if (w[0] == "start") {
      if (w.size() != 3) fail(g, line, "expected: start NAME NUMBER");
      int want = 2 * static_cast<int>(g.starts.size()) + 1;
      if (w[2] != std::to_string(want)) fail(g, line, "start state " + w[1] + " must be number " + std::to_string(want));
      if (static_cast<int>(g.starts.size()) == kStartStates) fail(g, line, "more than six start states");
      g.starts.push_back(StartState{w[1], want, {}, -1});
    } else if (w[0] == "rule") {
      if (g.starts.empty()) fail(g, line, "rule before the first start state");
      if (w.size() < 4) fail(g, line, "expected: rule ACTION PATTERN EFFECT");
      Rule r;
      r.line = line;
      if (w[1].find_first_not_of("0123456789") != std::string::npos || w[1].size() > 5) fail(g, line, "bad action number");
      r.action = std::stoi(w[1]);
      if (r.action <= last_action) fail(g, line, "action numbers must rise in rule order");
      last_action = r.action;
      size_t pattern_at = body.find(w[1], body.find("rule") + 4) + w[1].size();
      std::string rest = body.substr(pattern_at);
      size_t end = 0;
      // The pattern is parsed once here for its extent; the trees are built
      // start state by start state below, so positions follow rule order.
      Gen scratch;
      scratch.input_name = g.input_name;
      scratch.macros = g.macros;
      PatternParser(scratch, line, rest, 0).parse_prefix(end);
      r.pattern_text = trim(rest.substr(0, end));
      read_effects(g, r, words_of(rest.substr(end)));
      g.starts.back().rules.push_back(r);
    } else {
      fail(g, line, "unknown line kind '" + w[0] + "'");
    }
  }
  if (g.starts.size() != kStartStates) fail(g, 0, "expected six start states");
  for (const StartState& s : g.starts) {
    if (s.rules.empty()) fail(g, 0, "start state " + s.name + " has no rules");
    for (const Rule& r : s.rules) {
      if (r.switch_to.empty()) continue;
      bool known = false;
      for (const StartState& t : g.starts) known = known || t.name == r.switch_to;
      if (!known) fail(g, r.line, "unknown start state " + r.switch_to);
    }
  }
}

// ------------------------------------------------------------ the positions

struct Facts {
  bool nullable;
  std::vector<int> first, last;
};

void add_all(std::vector<int>& to, const std::vector<int>& from) {
  to.insert(to.end(), from.begin(), from.end());
  std::sort(to.begin(), to.end());
  to.erase(std::unique(to.begin(), to.end()), to.end());
}

// nullable / first / last of a node, filling follow on the way. The depth
// follows the pattern's nesting and is bounded.
Facts analyse(Gen& g, int n, int depth = 0) {
  if (depth > kMaxTreeDepth) fail(g, 0, "pattern tree too deep");
  const Node node = g.nodes[n];
  switch (node.kind) {
    case Kind::Leaf:
    case Kind::End:
      return Facts{false, {node.pos}, {node.pos}};
    case Kind::Empty:
      return Facts{true, {}, {}};
    case Kind::Alt: {
      Facts f{false, {}, {}};
      for (int k : node.kids) {
        Facts c = analyse(g, k, depth + 1);
        f.nullable = f.nullable || c.nullable;
        add_all(f.first, c.first);
        add_all(f.last, c.last);
      }
      return f;
    }
    case Kind::Cat: {
      Facts f{true, {}, {}};
      for (int k : node.kids) {
        Facts c = analyse(g, k, depth + 1);
        for (int p : f.last) add_all(g.follow[p], c.first);
        if (f.nullable) add_all(f.first, c.first);
        if (c.nullable) {
          add_all(f.last, c.last);
        } else {
          f.last = c.last;
        }
        f.nullable = f.nullable && c.nullable;
      }
      return f;
    }
    case Kind::Star:
    case Kind::Plus:
    case Kind::Opt: {
      Facts c = analyse(g, node.kids[0], depth + 1);
      if (node.kind != Kind::Opt) {
        for (int p : c.last) add_all(g.follow[p], c.first);
      }
      c.nullable = c.nullable || node.kind != Kind::Plus;
      return c;
    }
  }
  return Facts{};
}

// Each start state's rules as one alternation of (pattern, end marker);
// positions are numbered in rule order across the whole file.
void build_trees(Gen& g) {
  for (StartState& s : g.starts) {
    std::vector<int> alts;
    for (const Rule& r : s.rules) {
      int pattern = PatternParser(g, r.line, r.pattern_text, 0).parse_all();
      int end = add_node(g, Kind::End);
      g.nodes[end].pos = static_cast<int>(g.positions.size());
      // The action number is the end marker's position: checking it keeps
      // the numbers written in the description in step with the patterns.
      if (static_cast<size_t>(r.action) != g.positions.size()) {
        fail(g, r.line, "action " + std::to_string(r.action) + " should be " + std::to_string(g.positions.size()) +
                            " (the position of the rule's end)");
      }
      g.positions.push_back(Position{ClassSet{}, r.action});
      alts.push_back(add_node(g, Kind::Cat, {pattern, end}));
    }
    s.root = add_node(g, Kind::Alt, alts);
  }
  g.follow.assign(g.positions.size(), {});
}

// ------------------------------------------------------------ the automaton

int accept_of(const Gen& g, const std::vector<int>& set) {
  int best = -1;
  for (int p : set) {
    int a = g.positions[p].action;
    if (a >= 0 && (best < 0 || a < best)) best = a;
  }
  return best;
}

void build_automaton(Gen& g) {
  g.state_sets.assign(1 + 2 * kStartStates, {});
  std::vector<Facts> start_facts;
  for (StartState& s : g.starts) {
    Facts f = analyse(g, s.root);
    if (f.nullable) fail(g, s.rules[0].line, "start state " + s.name + " matches the empty text");
    g.state_sets[s.number] = f.first;
    g.state_sets[s.number + 1] = f.first;
  }
  std::map<std::vector<int>, int> known;
  g.rows.assign(g.state_sets.size(), std::vector<int>(kClasses, 0));
  for (const StartState& s : g.starts) {
    // The start state and its twin, then every state met from them.
    std::vector<int> todo{s.number, s.number + 1};
    size_t first_new = g.state_sets.size();
    for (size_t i = 0; i < todo.size() || first_new < g.state_sets.size();) {
      int state = i < todo.size() ? todo[i++] : static_cast<int>(first_new++);
      std::vector<std::vector<int>> next(kClasses);
      for (int p : g.state_sets[state]) {
        for (int c = 0; c < kClasses; ++c) {
          if (g.positions[p].classes[c]) add_all(next[c], g.follow[p]);
        }
      }
      for (int c = 0; c < kClasses; ++c) {
        if (next[c].empty()) continue;
        auto [it, added] = known.emplace(next[c], static_cast<int>(g.state_sets.size()));
        if (added) {
          if (static_cast<int>(g.state_sets.size()) == kMaxStates) fail(g, 0, "more than 65536 states");
          g.state_sets.push_back(next[c]);
          g.rows.emplace_back(kClasses, 0);
        }
        g.rows[state][c] = it->second;
      }
    }
  }
  g.accept.clear();
  for (const auto& set : g.state_sets) g.accept.push_back(accept_of(g, set));
  for (int k = 0; k < 2 * kStartStates; ++k) g.accept[1 + k] = -1;  // start states never accept

  // Every byte from a start state must complete a match at once.
  for (const StartState& s : g.starts) {
    for (int c = 0; c < kClasses; ++c) {
      int t = g.rows[s.number][c];
      if (t == 0 || g.accept[t] < 0) fail(g, s.rules[0].line, "start state " + s.name + " has no one-byte match for class " + std::to_string(c));
    }
  }

  // Rows: each distinct row once, numbered by its lowest state.
  std::map<std::vector<int>, int> row_of;
  g.row_number.clear();
  for (size_t s = 0; s < g.rows.size(); ++s) {
    g.row_number.push_back(row_of.emplace(g.rows[s], static_cast<int>(s)).first->second);
  }
}

// --------------------------------------------------------------- the output

std::string hex_byte(int b) {
  static const char kDigits[] = "0123456789abcdef";
  return std::string("\\x") + kDigits[(b >> 4) & 15] + kDigits[b & 15];
}

// A comment must not end in a backslash (it would swallow the next line).
std::string comment_text(const std::string& s) {
  return !s.empty() && s.back() == '\\' ? s + " " : s;
}

std::string render(const Gen& g) {
  std::ostringstream out;
  int distinct_rows = 0;
  for (size_t s = 0; s < g.row_number.size(); ++s) distinct_rows += g.row_number[s] == static_cast<int>(s) ? 1 : 0;
  int action_count = 0;
  for (const StartState& s : g.starts) action_count += static_cast<int>(s.rules.size());

  out << "// Generated by tools/lexgen from lexer/lexer_rules.txt: do not edit.\n"
      << "// Remake from the source root: build/lexgen lexer/lexer_rules.txt lexer/lexer_tables.inc\n"
      << "//\n"
      << "// " << g.state_sets.size() << " states, " << distinct_rows << " distinct rows, " << action_count
      << " actions. Included by lexer/lexer.cc inside namespace sigview.\n\n";

  out << "// The actions in ascending order: {number, kind, terminal, new start state\n"
      << "// (0: unchanged), counts a line}. [lexer actions]\n"
      << "constexpr LexActionRecord kLexActionRecords[] = {\n";
  for (const StartState& s : g.starts) {
    for (const Rule& r : s.rules) {
      int to = 0;
      for (const StartState& t : g.starts) to = t.name == r.switch_to ? t.number : to;
      std::string kind = r.kind == "token" ? "kToken" : r.kind == "skip" ? "kSkip" : "kIllegal";
      std::string terminal = r.kind == "token" ? "T_" + r.terminal : "T_EOF";
      out << "    {" << r.action << ", LexActionKind::" << kind << ", " << terminal << ", " << to << ", "
          << (r.newline ? "true" : "false") << "},  // " << s.name << ": " << comment_text(r.pattern_text) << "\n";
    }
  }
  out << "};\n\n";

  out << "// One record per state, state 0 first: {accepted action (-1: none), row}.\n"
      << "constexpr DfaStateRecord kDfaStateRecords[] = {\n";
  for (size_t s = 0; s < g.state_sets.size(); ++s) {
    out << "    /* " << s << " */ {" << g.accept[s] << ", " << g.row_number[s] << "},\n";
  }
  out << "};\n\n";

  out << "// One record per distinct row, ascending, then the sentinel: {row, entries,\n"
      << "// 2 bytes per entry: the next state of class k, big-endian, at 2k and 2k + 1}.\n"
      << "constexpr TransitionRowRecord kTransitionRowRecords[] = {\n";
  for (size_t s = 0; s < g.rows.size(); ++s) {
    if (g.row_number[s] != static_cast<int>(s)) continue;
    out << "    {" << s << ", " << kClasses << ",\n";
    for (int c = 0; c < kClasses; c += 16) {
      out << "     \"";
      for (int k = c; k < c + 16 && k < kClasses; ++k) out << hex_byte(g.rows[s][k] >> 8) << hex_byte(g.rows[s][k] & 255);
      out << "\"";
      out << (c + 16 >= kClasses ? "sv},  // classes " : "  // classes ") << c << "-" << std::min(c + 15, kClasses - 1)
          << "\n";
    }
  }
  out << "    {0, 0, \"\"sv},  // sentinel\n"
      << "};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lexgen RULES OUTPUT\n");
    return 2;
  }
  Gen g;
  g.input_name = argv[1];
  try {
    // Read the description, build the pattern trees, then the automaton.
    std::ifstream in(argv[1]);
    if (!in) throw GenError{std::string("cannot read ") + argv[1]};
    read_description(g, in);
    build_trees(g);
    build_automaton(g);
    std::string text = render(g);

    // Write the tables, leaving an unchanged file untouched.
    std::ifstream old(argv[2], std::ios::binary);
    std::ostringstream old_text;
    old_text << old.rdbuf();
    if (old && old_text.str() == text) return 0;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw GenError{std::string("cannot write ") + argv[2]};
  } catch (const GenError& e) {
    std::fprintf(stderr, "lexgen: %s\n", e.message.c_str());
    return 1;
  }
  return 0;
}
