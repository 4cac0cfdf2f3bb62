// Expression printing from source text: each expression is parsed by the
// real lexer and parser as a parameter's default value (or as a result
// annotation) of a definition block, and the default's node is printed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "expr/expr.h"
#include "lexer/lexer.h"
#include "model/arena.h"
#include "model/io.h"
#include "parser/engine.h"
#include "parser/tables.h"

namespace sigview {
namespace {

// param ::= name COLON converter_name EQ test; function_spec ::= DEF
// dotted_name parameters ARROW test COLON PASS groups_opt.
constexpr int kParamWithDefault = 67, kFunctionSpec = 59;

/// Parses one definition block and prints the expressions in it.
class Block {
 public:
  // Runs the whole parse in the constructor: the source becomes an in-memory input, the error
  // state is reset to its path, and the parser pulls tokens from the lexer on demand. A syntax
  // error throws Error, which is swallowed here: start_ stays null and the messages stay in
  // errors_ for the caller to show.
  explicit Block(std::string source) : err_(&errors_), ctx_{err_, state_} {
    InFile input = InFile::from_memory(std::move(source));
    state_.reset(input.path());
    Lexer lexer(input, ctx_, build_lexer_tables(), arena_);
    // The lambda holds lexer by reference. lexer is declared first, so it outlives tokens for the
    // whole parse.
    TokenBuffer tokens([&lexer] { return lexer.next_token(); });
    try {
      // parse_tokens returns the start node, the root that find walks from.
      start_ = parse_tokens(ParseRun{build_parse_tables(), tokens, arena_, ctx_});
    } catch (const Error&) {
      // The message is in errors(); find() then finds nothing.
    }
  }

  /// The first node of `rule` in the tree (walked without recursion).
  const Node* find(int rule) const {
    // A failed parse leaves start_ null, and the callers then return "<not parsed> " followed by
    // errors().
    if (start_ == nullptr) return nullptr;
    std::vector<const Node*> pending{start_};
    while (!pending.empty()) {
      const Node* n = pending.back();
      pending.pop_back();
      if (n->rule == rule) return n;
      // Children are pushed last to first, so child 0 pops next and the walk is a preorder in
      // source order; "first node of rule" means the first in that order. The explicit stack lets
      // the 100,000-deep trees of the scale test be searched without native recursion.
      for (int i = n->count - 1; i >= 0; --i) {
        // child(i) can be null. Such slots are never pushed, so the popped n is never null.
        if (n->child(i) != nullptr) pending.push_back(n->child(i));
      }
    }
    return nullptr;
  }

  // Printing reports through the same context as the parse, whose stream writes into errors_.
  std::string print(const Node* n) { return expression_text(n, ctx_); }
  const ErrorContext& ctx() { return ctx_; }
  const std::string& errors() const { return errors_; }

 private:
  // Members are built in declaration order: err_ takes &errors_, and ctx_ takes err_ and state_.
  // These three must therefore stay above ctx_.
  std::string errors_;
  OutStream err_;
  ErrorState state_;
  ErrorContext ctx_;
  // arena_ is handed to both the lexer and the parser and is a member, so what they allocate there
  // stays alive as long as the Block, after the constructor returns.
  Arena arena_;
  const Node* start_ = nullptr;
};

/// The text of `expr` written as a parameter's default value.
std::string default_text(std::string_view expr) {
  // Wraps expr as the default of parameter a in a minimal definition block, so expr meets the
  // parser exactly as a default would.
  Block b("/*[define]\ndef m.f(a: object = " + std::string(expr) + ") -> None: pass\n[define_end]*/\n");
  const Node* param = b.find(kParamWithDefault);
  // In param ::= name COLON converter_name EQ test, the test is child 4: name is 0, COLON 1,
  // converter_name 2 and EQ 3.
  return param == nullptr ? "<not parsed> " + b.errors() : b.print(param->child(4));
}

/// The text of `expr` written as a result annotation.
std::string result_text(std::string_view expr) {
  Block b("/*[define]\ndef m.f() -> " + std::string(expr) + ": pass\n[define_end]*/\n");
  const Node* spec = b.find(kFunctionSpec);
  // In function_spec the result annotation is also child 4: DEF is 0, dotted_name 1, parameters 2,
  // ARROW 3 and test 4.
  return spec == nullptr ? "<not parsed> " + b.errors() : b.print(spec->child(4));
}

struct Case {
  const char* source;
  const char* text;
};

/// Checks every row as a default value and as a result annotation, and that
/// the printed text parses back to a tree that prints the same.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(default_text(c.source), c.text) << c.source;
    EXPECT_EQ(result_text(c.source), c.text) << c.source;
    // The third check feeds the printed text back in, so the printer must reach a fixed point;
    // that is why the forms keep written parentheses and print "k = v". For example, "a   and
    // b" prints "a and b", and "a and b" prints the same again.
    EXPECT_EQ(default_text(c.text), c.text) << "again: " << c.text;
  }
}

TEST(ExpressionTextFromSource, BooleanOperatorsAndComparisons) {
  // Comparisons are right-nested by rule 116, "$0 $1 $2". So "a < b <= c" prints a, then "<", then
  // the nested "b <= c", with single blanks that come from the form, never from the source.
  check({
      {"a or b or c", "a or b or c"},
      {"a and b or c and d", "a and b or c and d"},  // mixed levels, no parentheses added
      {"a or b and c", "a or b and c"},
      {"not a or b", "not a or b"},
      {"a   and    b", "a and b"},                   // source spacing not kept
      {"not not a and b", "not not a and b"},
      {"a and not b", "a and not b"},
      {"not a < b and c", "not a < b and c"},
      {"(a or b) and c", "(a or b) and c"},          // written parentheses kept
      {"a<b", "a < b"},
      {"a < b <= c", "a < b <= c"},                  // chained, right-nested
      {"a == b == c == d", "a == b == c == d"},
      {"a>b", "a > b"},
      {"a>=b", "a >= b"},
      {"a!=-b", "a != -b"},
      {"a not b", "a not b"},                        // bare "not" as an operator
      {"x in y", "x in y"},
      {"x not in y", "x not in y"},
      {"x not\tin y", "x not in y"},                 // one blank whatever separated the words
      {"x is y", "x is y"},
      {"x is not y", "x is not y"},
      {"x is\tnot y", "x is not y"},
      {"a | b < c", "a | b < c"},
      {"a ** 2 < b", "a ** 2 < b"},
      {"(a < b) == c", "(a < b) == c"},
      {"a < (b < c)", "a < (b < c)"},
  });
}

TEST(ExpressionTextFromSource, BitwiseShiftAndArithmeticOperators) {
  // Rule 148's form "-$1" puts no blank before its operand, so "- -a" becomes "--a". The re-parse
  // in check then expects "--a | b" to read back unchanged.
  check({
      {"a<<b", "a << b"},
      {"a  <<  b", "a << b"},
      {"x&y", "x & y"},
      {"a << b >> c", "a << b >> c"},
      {"a >> b << c", "a >> b << c"},
      {"a & b & c", "a & b & c"},
      {"a + b << c * d", "a + b << c * d"},
      {"a << b & c >> d", "a << b & c >> d"},
      {"-a << ~b", "-a << ~b"},
      {"(a << b) << c", "(a << b) << c"},
      {"a|b", "a | b"},
      {"a ^ b ^ c ^ d", "a ^ b ^ c ^ d"},
      {"a & b ^ c | d", "a & b ^ c | d"},
      {"a << 1 & b + c", "a << 1 & b + c"},
      {"a - b - c | d", "a - b - c | d"},
      {"a // b | c", "a // b | c"},
      {"a ** 2 ^ b", "a ** 2 ^ b"},
      {"- -a | b", "--a | b"},                       // signs join with no blank
      {"a ^ (b ^ c)", "a ^ (b ^ c)"},
      {"a+b", "a + b"},
      {"x//2", "x // 2"},
      {"a + b - c", "a + b - c"},
      {"a / b * c", "a / b * c"},
      {"a // b % c", "a // b % c"},
      {"a * b + c / d", "a * b + c / d"},
      {"a - (b - c)", "a - (b - c)"},
      {"a - -b", "a - -b"},
      {"a * ~b", "a * ~b"},
      {"a % +b", "a % +b"},
      {"2 ** 3 * 4", "2 ** 3 * 4"},
  });
}

TEST(ExpressionTextFromSource, UnaryOperatorsPowersAndAtoms) {
  // Rule 113, "not $1", always writes one blank, so "not(a)" prints "not (a)". Rule 169, "$0$1",
  // joins adjacent strings with nothing between them: "'a' 'b'" gives "'a''b'".
  check({
      {"-1", "-1"},
      {"- x", "-x"},
      {"-~+x", "-~+x"},
      {"not not not x", "not not not x"},
      {"not(a)", "not (a)"},
      {"not -x", "not -x"},
      {"-a ** b", "-a ** b"},                        // the sign covers the whole power
      {"-(a)", "-(a)"},
      {"x**2", "x ** 2"},
      {"2 ** 3 ** 2", "2 ** 3 ** 2"},
      {"x ** -y", "x ** -y"},
      {"a**-b", "a ** -b"},
      {"None", "None"},
      {"True", "True"},
      {"False", "False"},
      {"...", "..."},
      {"()", "()"},
      {"[]", "[]"},
      {"{}", "{}"},
      {"0x1F", "0x1F"},                              // numbers copied as written
      {"1.5e-3", "1.5e-3"},
      {"'abc'", "'abc'"},
      {"'a' 'b'", "'a''b'"},                         // adjacent strings joined
      {"'a'\n  \"b\"", "'a'\"b\""},
      {"r'x' b'y'", "r'x'b'y'"},
      {"'' ''", "''''"},
      {"'\\n'", "'\\n'"},                            // escapes copied unchanged
      {"'a' 'b' 'c'", "'a''b''c'"},
      {"'a'.join", "'a'.join"},
  });
}

TEST(ExpressionTextFromSource, ConditionalsAndLambdas) {
  // Rule 89, "$0 = $2", gives each lambda default its spaced "=". Rule 85, "$0,", keeps a trailing
  // comma, so "lambda x,: x" prints unchanged.
  check({
      {"a if b else c", "a if b else c"},
      {"a  if  b  else  c", "a if b else c"},
      {"a if b else c if d else e", "a if b else c if d else e"},
      {"a if b else lambda: c", "a if b else lambda: c"},
      {"(a if b else c) if d else e", "(a if b else c) if d else e"},
      {"x + 1 if not y else -x", "x + 1 if not y else -x"},
      {"lambda: x", "lambda: x"},
      {"lambda x: x", "lambda x: x"},
      {"lambda x,: x", "lambda x,: x"},
      {"lambda a, b,: a", "lambda a, b,: a"},
      {"lambda x=1: x", "lambda x = 1: x"},          // the "=" is kept: the text parses again
      {"lambda a, b=2, c: a", "lambda a, b = 2, c: a"},
      {"lambda *: x", "lambda *: x"},
      {"lambda *a: x", "lambda *a: x"},
      {"lambda **k: x", "lambda **k: x"},
      {"lambda *, k: x", "lambda *, k: x"},
      {"lambda *, **k: x", "lambda *, **k: x"},
      {"lambda a, *, b: x", "lambda a, *, b: x"},
      {"lambda a, *s, b=1: x", "lambda a, *s, b = 1: x"},
      {"lambda a=1, *s, b: x", "lambda a = 1, *s, b: x"},
      {"lambda a, b, *: x", "lambda a, b, *: x"},
      {"lambda a, **k: x", "lambda a, **k: x"},
      {"lambda a, *s, b, **k: x", "lambda a, *s, b, **k: x"},
      {"lambda *args, **kw: args", "lambda *args, **kw: args"},
      {"lambda: lambda: 0", "lambda: lambda: 0"},
      {"lambda f=lambda: 0: f", "lambda f = lambda: 0: f"},
      {"lambda x: lambda: x", "lambda x: lambda: x"},
      {"lambda  a ,b : a", "lambda a, b: a"},
      {"lambda x=a if b else c: x", "lambda x = a if b else c: x"},
  });
}

TEST(ExpressionTextFromSource, DisplaysAndYield) {
  // Dictionary entries print through rule 215, "$0: $2", so "{a:1}" becomes "{a: 1}". "(yield x,)"
  // keeps its comma through test_list rule 206, "$0,".
  check({
      {"(a)", "(a)"},
      {"((a))", "((a))"},
      {"[a]", "[a]"},
      {"(a,)", "(a,)"},
      {"[a, b ,]", "[a, b,]"},
      {"( a ,b )", "(a, b)"},
      {"(*a)", "(*a)"},
      {"[*a,]", "[*a,]"},
      {"[*a | b]", "[*a | b]"},
      {"[*x for x in y]", "[*x for x in y]"},
      {"(x for x in y if x)", "(x for x in y if x)"},
      {"[[a], (b,)]", "[[a], (b,)]"},
      {"{a}", "{a}"},
      {"{a,}", "{a,}"},
      {"{a,b}", "{a, b}"},
      {"{a , b}", "{a, b}"},
      {"{a, b, c}", "{a, b, c}"},
      {"{a, b ,}", "{a, b,}"},
      {"{lambda: a, b}", "{lambda: a, b}"},
      {"{a:1}", "{a: 1}"},
      {"{a : 1 ,}", "{a: 1,}"},
      {"{a: 1, b: 2,}", "{a: 1, b: 2,}"},
      {"{a: 1, b: 2, c: 3}", "{a: 1, b: 2, c: 3}"},
      {"{k: v for k in y}", "{k: v for k in y}"},
      {"{x for x in y}", "{x for x in y}"},
      {"{k: v for k in y if k for v in k}", "{k: v for k in y if k for v in k}"},
      {"{{a}: {b: c}}", "{{a}: {b: c}}"},
      {"{a if b else c: lambda: d}", "{a if b else c: lambda: d}"},
      {"(yield)", "(yield)"},
      {"(yield x)", "(yield x)"},
      {"(yield x,)", "(yield x,)"},
      {"(yield a, b)", "(yield a, b)"},
      {"(yield from g)", "(yield from g)"},
      {"(yield)[0]", "(yield)[0]"},
      {"(yield lambda: a, b)", "(yield lambda: a, b)"},
  });
}

TEST(ExpressionTextFromSource, ComprehensionClauses) {
  // Rule 232, "for $1 in $3 $4", puts one blank before each following clause. target_list rule 200
  // keeps a trailing comma, as in "[x for x, in y]".
  check({
      {"[x for x in y]", "[x for x in y]"},
      {"[x for x, in y]", "[x for x, in y]"},        // trailing comma of the targets kept
      {"[x for *x in y]", "[x for *x in y]"},
      {"[x for *x, in y]", "[x for *x, in y]"},
      {"[x for a,b in y]", "[x for a, b in y]"},
      {"[x for a , b , c in y]", "[x for a, b, c in y]"},
      {"[x for *a, b in y]", "[x for *a, b in y]"},
      {"[x for a, *b in y]", "[x for a, *b in y]"},
      {"[x for a, b, c, in y]", "[x for a, b, c, in y]"},
      {"[x for a|b in c]", "[x for a | b in c]"},
      {"[x for x.y in z]", "[x for x.y in z]"},
      {"[x for (a, b) in z]", "[x for (a, b) in z]"},
      {"[x for x in not a or b]", "[x for x in not a or b]"},
      {"[x for x in a for y in b if c]", "[x for x in a for y in b if c]"},
      {"[x for x in a if b for y in c]", "[x for x in a if b for y in c]"},
      {"[x for x in a if b if c]", "[x for x in a if b if c]"},
      {"[x for x in a if a or not b]", "[x for x in a if a or not b]"},
      {"[x for x in a if lambda: x]", "[x for x in a if lambda: x]"},
      {"[x for x in a if lambda a, b: a]", "[x for x in a if lambda a, b: a]"},
      {"[x for x in a if lambda a,: a]", "[x for x in a if lambda a,: a]"},
      {"[x for x in a if lambda a=1: a]", "[x for x in a if lambda a = 1: a]"},
      {"[x for x in a if lambda *, k: k]", "[x for x in a if lambda *, k: k]"},
      {"[x for x in a if lambda *: 0]", "[x for x in a if lambda *: 0]"},
      {"[x for x in a if lambda *args, **kw: args]", "[x for x in a if lambda *args, **kw: args]"},
      {"[x for x in a if lambda a, **kw: kw]", "[x for x in a if lambda a, **kw: kw]"},
      {"[x for x in a if lambda x: lambda: x]", "[x for x in a if lambda x: lambda: x]"},
  });
}

TEST(ExpressionTextFromSource, TrailersCallsAndSubscripts) {
  // Subscript rules 190 to 198 write no blank around colons, so "x[x + 1 : n - 1]" prints "x[x +
  // 1:n - 1]" while the operators inside keep their blanks. Argument rule 228, "$0 = $2", spaces
  // every keyword argument, even "f(x+1=2)", whose left side the grammar takes as any test.
  check({
      {"f()", "f()"},
      {"f ( )", "f()"},
      {"f()()", "f()()"},
      {"f()()()", "f()()()"},
      {"a.b.c", "a.b.c"},
      {"a.b . c", "a.b.c"},
      {"o.m(a)[k].n", "o.m(a)[k].n"},
      {"f()(a)", "f()(a)"},
      {"f(x).y ** 2", "f(x).y ** 2"},
      {"f(a,)", "f(a,)"},
      {"f(a,b,)", "f(a, b,)"},
      {"f( a , b )", "f(a, b)"},
      {"f(a,*b)", "f(a, *b)"},
      {"f(a, *b, c, d)", "f(a, *b, c, d)"},
      {"f(a, *b, **k)", "f(a, *b, **k)"},
      {"f(a, *b, c, **k)", "f(a, *b, c, **k)"},
      {"f(a, **k)", "f(a, **k)"},
      {"f(x=1)", "f(x = 1)"},
      {"f(k  =  1)", "f(k = 1)"},
      {"f(o.x=1)", "f(o.x = 1)"},
      {"f(x+1=2)", "f(x + 1 = 2)"},
      {"f(x for x in y)", "f(x for x in y)"},
      {"f(a, x for x in y if x)", "f(a, x for x in y if x)"},
      {"f(a,k=v,x for x in y)", "f(a, k = v, x for x in y)"},
      {"f(x=1, *b, y=2)", "f(x = 1, *b, y = 2)"},
      {"f(key=lambda x: x)", "f(key = lambda x: x)"},
      {"f(a, *s, k=1, **d)", "f(a, *s, k = 1, **d)"},
      {"f(a if b else c)", "f(a if b else c)"},
      {"x[i]", "x[i]"},
      {"x[i,]", "x[i,]"},
      {"x[i,j]", "x[i, j]"},
      {"x[i,j,]", "x[i, j,]"},
      {"x[ : ]", "x[:]"},
      {"x[a : b]", "x[a:b]"},
      {"x[a:]", "x[a:]"},
      {"x[: b]", "x[:b]"},
      {"x[::]", "x[::]"},
      {"x[:: 2]", "x[::2]"},
      {"x[a::]", "x[a::]"},
      {"x[a::c]", "x[a::c]"},
      {"x[:b:]", "x[:b:]"},
      {"x[:b:c]", "x[:b:c]"},
      {"x[a:b:]", "x[a:b:]"},
      {"x[a : b : c]", "x[a:b:c]"},
      {"x[x + 1 : n - 1]", "x[x + 1:n - 1]"},
      {"x[p if q else r : s]", "x[p if q else r:s]"},
      {"x[lambda: 0 :]", "x[lambda: 0:]"},
      {"x[a, b:c, ::d]", "x[a, b:c, ::d]"},
      {"x[y[i]:z[j]]", "x[y[i]:z[j]]"},
      {"a[1,]", "a[1,]"},
      {"a[1,2]", "a[1, 2]"},
  });
}

TEST(ExpressionTextFromSource, LambdaDefaultWithoutEqualsSignWouldNotParse) {
  // Why a lambda parameter's default prints as "name = default": the form
  // "name default" is a syntax error, so a printed default would not read back.
  EXPECT_EQ(default_text("lambda x=1: x"), "lambda x = 1: x");
  // This parse fails, so default_text returns its "<not parsed> " marker followed by the parser's
  // messages.
  EXPECT_NE(default_text("lambda x 1: x").find("<not parsed>"), std::string::npos);
}

// ---- the dotted name of a function spec ----

TEST(DottedNameTextFromSource, NamesAndKeywordsJoinedByDots) {
  struct NameCase {
    const char* written;
    const char* text;
  } cases[] = {
      {"f", "f"},
      {"def", "def"},                      // a keyword standing as a name
      {"mod.sub.f", "mod.sub.f"},
      {"mod . if .f", "mod.if.f"},         // blanks between the parts not kept
      {"None.True", "None.True"},
      {"False.x", "False.x"},
      {"Mod_2.getValue", "Mod_2.getValue"},
      {"in.is.or.and.not.else.for.lambda.yield.from.pass", "in.is.or.and.not.else.for.lambda.yield.from.pass"},
  };
  for (const NameCase& c : cases) {
    // Only the dotted name varies. Keywords in it reach name rules 12 to 27, whose forms give the
    // fixed spelling, and rule 69, "$0.$2", drops the blanks around each dot.
    Block b("/*[define]\ndef " + std::string(c.written) + "() -> None: pass\n[define_end]*/\n");
    const Node* spec = b.find(kFunctionSpec);
    ASSERT_NE(spec, nullptr) << c.written;
    // The dotted name is child 1 of function_spec.
    EXPECT_EQ(dotted_name_text(spec->child(1), b.ctx()), c.text) << c.written;
  }
}

// ---- scale through the real parser ----

TEST(ExpressionTextFromSourceScale, LongListsAndDeepNesting) {
  constexpr int kMany = 100000;
  std::string sum = "a";
  std::string args = "f(a";
  std::string strings = "'x'";
  // Each pass adds one link to a left-recursive sum_expr (rule 139), a left-recursive
  // argument_items (rule 225) and a right-recursive string_list (rule 169), so each tree is about
  // 100,000 nodes deep. The inputs are already in printed form, so each text must come back
  // unchanged.
  for (int i = 1; i < kMany; ++i) {
    sum += " + a";
    args += ", a";
    strings += "'x'";
  }
  args += ")";
  EXPECT_EQ(default_text(sum), sum);
  EXPECT_EQ(default_text(args), args);
  EXPECT_EQ(default_text(strings), strings);
  // Each parenthesis pair adds an atom (rule 156) plus the chain from sequence_body down through
  // the test levels to the inner atom. The nesting is therefore many times 100,000 nodes deep.
  std::string deep = std::string(kMany, '(') + "a" + std::string(kMany, ')');
  EXPECT_EQ(default_text(deep), deep);
}

}  // namespace
}  // namespace sigview
