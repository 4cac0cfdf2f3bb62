// Expression printing over trees built by hand, rule by rule, as the parser
// builds them: one node per reduction, one slot per right-hand symbol.
#include "expr/expr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/arena.h"
#include "parser/tables.h"

namespace sigview {
namespace {

// The precedence levels from the atom up to the test, and the unit rule that
// lifts a node of each level to the next looser one.
enum Level { Atom, Power, Factor, Term, Sum, Shift, BitAnd, BitXor, BitOr, Comparison, Negation,
             Conjunction, Disjunction, TopTest };
constexpr uint16_t kLiftRule[] = {150, 146, 141, 138, 135, 133, 131, 129, 115, 114, 111, 109, 100};

class Trees {
 public:
  Trees() : err_(&errors_), ctx_{err_, state_} {}

  /// A node of `rule` over `slots`, as a reduction builds it.
  const Node* node(int rule, std::initializer_list<Slot> slots) {
    Slot* s = arena_.make_array<Slot>(slots.size());
    size_t i = 0;
    for (const Slot& slot : slots) s[i++] = slot;
    return arena_.make<Node>(static_cast<uint16_t>(rule), static_cast<uint16_t>(slots.size()), 0, s);
  }
  /// A nonterminal's slot.
  static Slot sub(const Node* child) { return Slot{child, {}, 0}; }
  /// A terminal's slot, with the token's bytes for NAME, NUMBER and STRING.
  static Slot tok(std::string_view text = {}) { return Slot{nullptr, text, 0}; }

  /// `n`, a node of level `from`, wrapped in the unit rules up to `to`.
  const Node* lift(const Node* n, Level from, Level to) {
    for (int level = from; level < to; ++level) n = node(kLiftRule[level], {sub(n)});
    return n;
  }
  const Node* name_atom(std::string_view text) { return node(161, {tok(text)}); }
  /// A name at `level`.
  const Node* name(std::string_view text, Level level = TopTest) { return lift(name_atom(text), Atom, level); }
  /// An atom at `level`.
  const Node* atom(const Node* a, Level level = TopTest) { return lift(a, Atom, level); }

  std::string text(const Node* n) { return expression_text(n, ctx_); }

  Arena& arena() { return arena_; }
  const ErrorContext& ctx() { return ctx_; }
  const std::string& errors() const { return errors_; }

 private:
  Arena arena_;
  std::string errors_;
  OutStream err_;
  ErrorState state_;
  ErrorContext ctx_;
};

using T = Trees;

TEST(ExpressionText, BinaryOperatorsStandBetweenSingleBlanks) {
  // rule, the node's level, the levels of its left and right operands, text.
  struct Case {
    int rule;
    Level level, left, right;
    const char* want;
  } cases[] = {
      {110, Disjunction, Conjunction, Disjunction, "a or b"},
      {112, Conjunction, Negation, Conjunction, "a and b"},
      {130, BitOr, BitXor, BitOr, "a | b"},
      {132, BitXor, BitAnd, BitXor, "a ^ b"},
      {134, BitAnd, Shift, BitAnd, "a & b"},
      {136, Shift, Sum, Shift, "a << b"},
      {137, Shift, Sum, Shift, "a >> b"},
      {139, Sum, Sum, Term, "a + b"},
      {140, Sum, Sum, Term, "a - b"},
      {142, Term, Term, Factor, "a * b"},
      {143, Term, Term, Factor, "a / b"},
      {144, Term, Term, Factor, "a % b"},
      {145, Term, Term, Factor, "a // b"},
      {151, Power, Atom, Factor, "a ** b"},
  };
  for (const Case& c : cases) {
    T t;
    const Node* n = t.node(c.rule, {T::sub(t.name("a", c.left)), T::tok(), T::sub(t.name("b", c.right))});
    EXPECT_EQ(t.text(t.lift(n, c.level, TopTest)), c.want) << c.rule;
  }
}

TEST(ExpressionText, ComparisonOperatorsPrintTheirOwnSpelling) {
  struct Case {
    int rule;
    const char* want;
  } cases[] = {
      {117, "a < b"},  {118, "a > b"},      {119, "a == b"}, {120, "a >= b"},
      {121, "a <= b"}, {122, "a != b"},     {123, "a in b"}, {124, "a not b"},  // bare "not"
      {125, "a not in b"},  // one blank, whatever separated the words
      {126, "a is b"}, {127, "a is not b"},
  };
  for (const Case& c : cases) {
    T t;
    const Node* op = t.node(c.rule, {T::tok()});
    const Node* n = t.node(116, {T::sub(t.name("a", BitOr)), T::sub(op), T::sub(t.name("b", Comparison))});
    EXPECT_EQ(t.text(t.lift(n, Comparison, TopTest)), c.want) << c.rule;
  }
}

TEST(ExpressionText, PrefixOperatorsAndConstants) {
  T t;
  // not not x
  const Node* x = t.name("x", Negation);
  const Node* notnot = t.node(113, {T::tok(), T::sub(t.node(113, {T::tok(), T::sub(x)}))});
  EXPECT_EQ(t.text(t.lift(notnot, Negation, TopTest)), "not not x");
  // -~+1: signs join their operand with no blank
  const Node* one = t.atom(t.node(162, {T::tok("1")}), Factor);
  const Node* plus = t.node(147, {T::tok(), T::sub(one)});
  const Node* f = t.node(148, {T::tok(), T::sub(t.node(149, {T::tok(), T::sub(plus)}))});
  EXPECT_EQ(t.text(t.lift(f, Factor, TopTest)), "-~+1");
  // The constant atoms.
  struct Case {
    int rule;
    const char* want;
  } constants[] = {{154, "()"}, {157, "[]"}, {159, "{}"}, {164, "..."}, {165, "None"}, {166, "True"}, {167, "False"}};
  for (const Case& c : constants) {
    const Node* a = c.rule == 154 || c.rule == 157 || c.rule == 159 ? t.node(c.rule, {T::tok(), T::tok()})
                                                                      : t.node(c.rule, {T::tok()});
    EXPECT_EQ(t.text(t.atom(a)), c.want) << c.rule;
  }
}

TEST(ExpressionText, ConditionalAndAdjacentStrings) {
  T t;
  // a if b else c if d else e
  const Node* inner = t.node(101, {T::sub(t.name("c", Disjunction)), T::tok(), T::sub(t.name("d", Disjunction)),
                                   T::tok(), T::sub(t.name("e"))});
  const Node* outer = t.node(101, {T::sub(t.name("a", Disjunction)), T::tok(), T::sub(t.name("b", Disjunction)),
                                   T::tok(), T::sub(inner)});
  EXPECT_EQ(t.text(outer), "a if b else c if d else e");
  // r'x' "y" '\n': token bytes copied, joined with nothing between them
  const Node* strings = t.node(169, {T::tok("r'x'"), T::sub(t.node(169, {T::tok("\"y\""),
                                                                         T::sub(t.node(168, {T::tok("'\\n'")}))}))});
  EXPECT_EQ(t.text(t.atom(t.node(163, {T::sub(strings)}))), "r'x'\"y\"'\\n'");
}

// lambda_param_list of NAME slots (each with an optional default test).
const Node* param(T& t, std::string_view name, const Node* def = nullptr) {
  const Node* n = t.node(99, {T::tok(name)});
  if (def == nullptr) return t.node(88, {T::sub(n)});
  return t.node(89, {T::sub(n), T::tok(), T::sub(def)});
}

TEST(ExpressionText, LambdaDefaultsKeepTheirEqualsSign) {
  T t;
  const Node* one = t.atom(t.node(162, {T::tok("1")}));
  // lambda x=1: x prints with " = ", so that the text parses again
  const Node* params = t.node(84, {T::sub(t.node(90, {T::sub(param(t, "x", one))}))});
  EXPECT_EQ(t.text(t.node(106, {T::tok(), T::sub(params), T::tok(), T::sub(t.name("x"))})), "lambda x = 1: x");
  // lambda a, *s, b=1, **k: a  (rules 86, 97, 93)
  const Node* lead = t.node(90, {T::sub(param(t, "a"))});
  const Node* star = t.node(93, {T::tok(), T::sub(t.node(99, {T::tok("s")}))});
  const Node* rest = t.node(90, {T::sub(param(t, "b", one))});
  const Node* kw = t.node(99, {T::tok("k")});
  const Node* star_params = t.node(97, {T::sub(star), T::tok(), T::sub(rest), T::tok(), T::tok(), T::sub(kw)});
  const Node* all = t.node(86, {T::sub(lead), T::tok(), T::sub(star_params)});
  EXPECT_EQ(t.text(t.node(106, {T::tok(), T::sub(all), T::tok(), T::sub(t.name("a"))})),
            "lambda a, *s, b = 1, **k: a");
  // lambda a, b,: lambda: 0  (trailing comma; bare lambda as body)
  const Node* ab = t.node(91, {T::sub(lead), T::tok(), T::sub(param(t, "b"))});
  const Node* zero = t.atom(t.node(162, {T::tok("0")}));
  const Node* body = t.node(102, {T::sub(t.node(105, {T::tok(), T::tok(), T::sub(zero)}))});
  EXPECT_EQ(t.text(t.node(106, {T::tok(), T::sub(t.node(85, {T::sub(ab), T::tok()})), T::tok(), T::sub(body)})),
            "lambda a, b,: lambda: 0");
  // lambda *: 0 and lambda **k: 0
  const Node* bare_star = t.node(87, {T::sub(t.node(94, {T::sub(t.node(92, {T::tok()}))}))});
  EXPECT_EQ(t.text(t.node(106, {T::tok(), T::sub(bare_star), T::tok(), T::sub(zero)})), "lambda *: 0");
  const Node* kwargs = t.node(87, {T::sub(t.node(98, {T::tok(), T::sub(kw)}))});
  EXPECT_EQ(t.text(t.node(106, {T::tok(), T::sub(kwargs), T::tok(), T::sub(zero)})), "lambda **k: 0");
}

// A power: the name `base` followed by `trailers` (left-nested chain).
const Node* with_trailers(T& t, std::string_view base, std::initializer_list<const Node*> trailers) {
  const Node* chain = nullptr;
  for (const Node* tr : trailers) {
    chain = chain == nullptr ? t.node(182, {T::sub(tr)}) : t.node(183, {T::sub(chain), T::sub(tr)});
  }
  return t.lift(t.node(152, {T::sub(t.name_atom(base)), T::sub(chain)}), Power, TopTest);
}

// argument_items over positional names.
const Node* args(T& t, std::initializer_list<const Node*> arguments) {
  const Node* items = nullptr;
  for (const Node* a : arguments) {
    items = items == nullptr ? t.node(224, {T::sub(a)}) : t.node(225, {T::sub(items), T::tok(), T::sub(a)});
  }
  return items;
}

TEST(ExpressionText, CallsSubscriptsAndAttributes) {
  T t;
  const Node* a = t.node(226, {T::sub(t.name("a"))});
  const Node* c = t.node(226, {T::sub(t.name("c"))});
  const Node* kx = t.node(228, {T::sub(t.name("x")), T::tok(), T::sub(t.name("y"))});
  // f(a, *b, c, **d): every part once, "*" and "**" joined to their test
  const Node* call = t.node(222, {T::sub(args(t, {a})), T::tok(), T::tok(), T::sub(t.name("b")), T::tok(),
                                  T::sub(args(t, {c, kx})), T::tok(), T::tok(), T::sub(t.name("d"))});
  EXPECT_EQ(t.text(with_trailers(t, "f", {t.node(179, {T::tok(), T::sub(call), T::tok()})})),
            "f(a, *b, c, x = y, **d)");
  // o.m(a,)()[k]: trailing comma kept, trailers joined with nothing between
  const Node* comma_call = t.node(218, {T::sub(args(t, {a})), T::tok()});
  const Node* index = t.node(184, {T::sub(t.node(186, {T::sub(t.node(188, {T::sub(t.name("k"))}))}))});
  EXPECT_EQ(t.text(with_trailers(t, "o", {t.node(181, {T::tok(), T::tok("m")}),
                                          t.node(179, {T::tok(), T::sub(comma_call), T::tok()}),
                                          t.node(178, {T::tok(), T::tok()}),
                                          t.node(180, {T::tok(), T::sub(index), T::tok()})})),
            "o.m(a,)()[k]");
  // x[a:b:c, ::, :b:, i,]: no blanks around slice colons
  const Node* step_c = t.node(198, {T::tok(), T::sub(t.name("c"))});
  const Node* empty_step = t.node(197, {T::tok()});
  const Node* s1 = t.node(193, {T::sub(t.name("a")), T::tok(), T::sub(t.name("b")), T::sub(step_c)});
  const Node* s2 = t.node(195, {T::tok(), T::sub(empty_step)});
  const Node* s3 = t.node(196, {T::tok(), T::sub(t.name("b")), T::sub(empty_step)});
  const Node* s4 = t.node(188, {T::sub(t.name("i"))});
  const Node* items = t.node(186, {T::sub(s1)});
  for (const Node* s : {s2, s3, s4}) items = t.node(187, {T::sub(items), T::tok(), T::sub(s)});
  const Node* list = t.node(185, {T::sub(items), T::tok()});
  EXPECT_EQ(t.text(with_trailers(t, "x", {t.node(180, {T::tok(), T::sub(list), T::tok()})})),
            "x[a:b:c, ::, :b:, i,]");
}

TEST(ExpressionText, DisplaysComprehensionsAndYield) {
  T t;
  // target_list "k" and comprehension "for k in y if k"
  const Node* targets = t.node(199, {T::sub(t.node(201, {T::sub(t.node(203, {T::sub(t.name("k", BitOr))}))}))});
  const Node* cond = t.node(103, {T::sub(t.name("k", Disjunction))});
  const Node* tail = t.node(230, {T::sub(t.node(233, {T::tok(), T::sub(cond)}))});
  const Node* comp = t.node(232, {T::tok(), T::sub(targets), T::tok(), T::sub(t.name("y", Disjunction)), T::sub(tail)});
  // {k: v for k in y if k}
  const Node* dict_comp = t.node(209, {T::sub(t.name("k")), T::tok(), T::sub(t.name("v")), T::sub(comp)});
  EXPECT_EQ(t.text(t.atom(t.node(160, {T::tok(), T::sub(dict_comp), T::tok()}))), "{k: v for k in y if k}");
  // {a: 1, b: 2,}
  const Node* one = t.atom(t.node(162, {T::tok("1")}));
  const Node* two = t.atom(t.node(162, {T::tok("2")}));
  const Node* e1 = t.node(215, {T::sub(t.name("a")), T::tok(), T::sub(one)});
  const Node* e2 = t.node(216, {T::sub(e1), T::tok(), T::sub(t.name("b")), T::tok(), T::sub(two)});
  const Node* dict = t.node(210, {T::sub(t.node(214, {T::sub(e2), T::tok()}))});
  EXPECT_EQ(t.text(t.atom(t.node(160, {T::tok(), T::sub(dict), T::tok()}))), "{a: 1, b: 2,}");
  // [*a, b,] and (a,)
  const Node* starred = t.node(177, {T::sub(t.node(128, {T::tok(), T::sub(t.name("a", BitOr))}))});
  const Node* b = t.node(176, {T::sub(t.name("b"))});
  const Node* seq = t.node(175, {T::sub(t.node(174, {T::sub(starred)})), T::tok(), T::sub(b)});
  const Node* body = t.node(171, {T::sub(t.node(173, {T::sub(seq), T::tok()}))});
  EXPECT_EQ(t.text(t.atom(t.node(158, {T::tok(), T::sub(body), T::tok()}))), "[*a, b,]");
  const Node* tuple = t.node(171, {T::sub(t.node(173, {T::sub(t.node(174, {T::sub(b)})), T::tok()}))});
  EXPECT_EQ(t.text(t.atom(t.node(156, {T::tok(), T::sub(tuple), T::tok()}))), "(b,)");
  // (x for x in y): generator in parentheses
  const Node* xs = t.node(199, {T::sub(t.node(201, {T::sub(t.node(203, {T::sub(t.name("x", BitOr))}))}))});
  const Node* gen = t.node(231, {T::tok(), T::sub(xs), T::tok(), T::sub(t.name("y", Disjunction))});
  const Node* gbody = t.node(170, {T::sub(t.node(176, {T::sub(t.name("x"))})), T::sub(gen)});
  EXPECT_EQ(t.text(t.atom(t.node(156, {T::tok(), T::sub(gbody), T::tok()}))), "(x for x in y)");
  // (yield), (yield a, b,), (yield from g)
  EXPECT_EQ(t.text(t.atom(t.node(155, {T::tok(), T::sub(t.node(235, {T::tok()})), T::tok()}))), "(yield)");
  const Node* ab = t.node(208, {T::sub(t.node(207, {T::sub(t.name("a"))})), T::tok(), T::sub(t.name("b"))});
  const Node* ylist = t.node(236, {T::tok(), T::sub(t.node(238, {T::sub(t.node(206, {T::sub(ab), T::tok()}))}))});
  EXPECT_EQ(t.text(t.atom(t.node(155, {T::tok(), T::sub(ylist), T::tok()}))), "(yield a, b,)");
  const Node* yfrom = t.node(236, {T::tok(), T::sub(t.node(237, {T::tok(), T::sub(t.name("g"))}))});
  EXPECT_EQ(t.text(t.atom(t.node(155, {T::tok(), T::sub(yfrom), T::tok()}))), "(yield from g)");
}

TEST(DottedNameText, JoinsNamesAndSpellsKeywords) {
  T t;
  // mod.if.None: an identifier and two keywords standing as names
  const Node* last = t.node(68, {T::sub(t.node(14, {T::tok()}))});
  const Node* mid = t.node(69, {T::sub(t.node(20, {T::tok()})), T::tok(), T::sub(last)});
  const Node* first = t.node(69, {T::sub(t.node(11, {T::tok("mod")})), T::tok(), T::sub(mid)});
  EXPECT_EQ(dotted_name_text(first, t.ctx()), "mod.if.None");
  const char* keywords[] = {"in", "is", "None", "True", "False", "or", "and", "not",
                            "if", "else", "for", "def", "lambda", "yield", "from", "pass"};
  for (int rule = 12; rule <= 27; ++rule) {
    EXPECT_EQ(name_text(t.node(rule, {T::tok()}), t.ctx()), keywords[rule - 12]) << rule;
  }
  EXPECT_EQ(name_text(t.node(11, {T::tok("Mod_2")}), t.ctx()), "Mod_2");
}

TEST(ExpressionText, NodeOfAnotherRuleIsAnInternalError) {
  T t;
  const Node* pass_param = t.node(64, {T::tok()});  // param ::= STAR
  EXPECT_THROW(t.text(pass_param), Error);
  EXPECT_EQ(t.errors(), "Internal error: expression printer has no form for rule 64\n");
  T u;
  EXPECT_THROW(dotted_name_text(u.name("a"), u.ctx()), Error);
  EXPECT_EQ(u.errors(), "Internal error: expression printer has no form for rule 100\n");
}

// ---- scale: long chains and deep nesting ----

constexpr int kMany = 100000;

TEST(ExpressionTextScale, LongChainsPrintWhole) {
  // a + a + ... (left-nested sum_expr)
  {
    T t;
    const Node* sum = t.name("a", Sum);
    for (int i = 1; i < kMany; ++i) sum = t.node(139, {T::sub(sum), T::tok(), T::sub(t.name("a", Term))});
    std::string text = t.text(t.lift(sum, Sum, TopTest));
    EXPECT_EQ(text.size(), kMany * 4u - 3);
    EXPECT_EQ(text.substr(0, 9), "a + a + a");
  }
  // a | a | ... (right-nested bit_or_expr)
  {
    T t;
    const Node* chain = t.name("a", BitOr);
    for (int i = 1; i < kMany; ++i) chain = t.node(130, {T::sub(t.name("a", BitXor)), T::tok(), T::sub(chain)});
    EXPECT_EQ(t.text(t.lift(chain, BitOr, TopTest)).size(), kMany * 4u - 3);
  }
  // f(a, a, ...) (left-nested argument_items) and 'x' 'x' ... (right-nested strings)
  {
    T t;
    const Node* arg = t.node(226, {T::sub(t.name("a"))});
    const Node* items = t.node(224, {T::sub(arg)});
    for (int i = 1; i < kMany; ++i) items = t.node(225, {T::sub(items), T::tok(), T::sub(arg)});
    const Node* call = t.node(179, {T::tok(), T::sub(t.node(217, {T::sub(items)})), T::tok()});
    std::string text = t.text(with_trailers(t, "f", {call}));
    EXPECT_EQ(text.size(), 3 + kMany * 3u - 2);
    EXPECT_EQ(text.substr(text.size() - 5), "a, a)");
    const Node* strings = t.node(168, {T::tok("'x'")});
    for (int i = 1; i < kMany; ++i) strings = t.node(169, {T::tok("'x'"), T::sub(strings)});
    std::string want;
    for (int i = 0; i < kMany; ++i) want += "'x'";
    EXPECT_EQ(t.text(t.atom(t.node(163, {T::sub(strings)}))), want);
  }
}

TEST(ExpressionTextScale, DeepNestingPrintsWithoutNativeRecursion) {
  // ((((...(a)...)))): each level is an atom, a sequence body and the whole
  // chain of unit rules, about twenty nodes per parenthesis.
  T t;
  const Node* inner = t.name("a");
  for (int i = 0; i < kMany; ++i) {
    const Node* item = t.node(176, {T::sub(inner)});
    const Node* body = t.node(171, {T::sub(t.node(172, {T::sub(t.node(174, {T::sub(item)}))}))});
    inner = t.atom(t.node(156, {T::tok(), T::sub(body), T::tok()}));
  }
  std::string text = t.text(inner);
  EXPECT_EQ(text, std::string(kMany, '(') + "a" + std::string(kMany, ')'));
}

}  // namespace
}  // namespace sigview

namespace sigview {
namespace {

// The symbols of a production "lhs ::= A b C", right-hand side only.
std::vector<std::string> right_side(std::string_view production) {
  std::vector<std::string> symbols;
  size_t at = production.find("::=");
  std::string_view rest = production.substr(at + 3);
  while (!rest.empty()) {
    size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    size_t end = rest.find(' ', start);
    symbols.emplace_back(rest.substr(start, end == std::string_view::npos ? end : end - start));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  }
  return symbols;
}

TEST(ExpressionForms, EachFormWritesEverySymbolWithContentOnceInSourceOrder) {
  int handled = 0;
  for (int rule = 0; rule < kRuleCount; ++rule) {
    ExprForm form = expression_form(rule);
    if (form.production == nullptr) continue;
    ++handled;
    std::vector<std::string> symbols = right_side(form.production);
    // Slots written by the form, in the order written.
    std::vector<int> written;
    std::string_view text = form.text;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '$' && text[i + 1] >= '0' && text[i + 1] <= '9') written.push_back(text[i + 1] - '0');
    }
    // Nonterminals and the terminals that carry bytes have content.
    std::vector<int> with_content;
    for (size_t i = 0; i < symbols.size(); ++i) {
      const std::string& s = symbols[i];
      bool nonterminal = s[0] >= 'a' && s[0] <= 'z';
      if (nonterminal || s == "NAME" || s == "NUMBER" || s == "STRING") with_content.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(written, with_content) << form.production;
  }
  EXPECT_EQ(handled, 17 + 2 + 155);  // names, dotted names, rules 84-238
}

TEST(ExpressionForms, ProductionsAreTheGrammarRules) {
  for (int rule = 0; rule < kRuleCount; ++rule) {
    ExprForm form = expression_form(rule);
    if (form.production == nullptr) continue;
    EXPECT_STREQ(form.production, kRules[rule].text) << rule;
  }
}

}  // namespace
}  // namespace sigview
