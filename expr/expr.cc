// Expression printing.
//
// Every rule of the expression grammar has one fixed form: a short template
// in which "$i" stands for the i-th right-hand symbol of the rule (a child
// node, or the bytes of a NAME, NUMBER or STRING token) and every other
// character is written as it stands. Because the tree keeps one node per
// rule, in source order, with nothing re-associated, printing a node is
// writing its form with the slots filled in; the forms carry all the blanks,
// brackets and separators of the output.
//
// The printer is one loop over an explicit stack of pending pieces, never a
// native recursion: a chain of 100,000 operands or list items, and an
// expression nested 100,000 parentheses deep, print in time linear in the
// size of the tree, appending to one string.
#include "expr/expr.h"

#include <array>
#include <cstdint>
#include <vector>

#include "parser/tables.h"

namespace sigview {
namespace {

struct FormRow {
  uint8_t rule;
  const char* production;  // the rule as the grammar writes it
  const char* text;        // what the node prints as; "$i" is slot i
};

// One row per rule that the printer handles, in rule order. [expr-forms]
constexpr FormRow kFormRows[] = {
    // A name where the definition language accepts keywords too: an
    // identifier's bytes, or the keyword's fixed spelling.
    {11, "name ::= NAME", "$0"},
    {12, "name ::= IN", "in"},
    {13, "name ::= IS", "is"},
    {14, "name ::= VX_NONE", "None"},
    {15, "name ::= TRUE", "True"},
    {16, "name ::= FALSE", "False"},
    {17, "name ::= OR", "or"},
    {18, "name ::= AND", "and"},
    {19, "name ::= NOT", "not"},
    {20, "name ::= IF", "if"},
    {21, "name ::= ELSE", "else"},
    {22, "name ::= FOR", "for"},
    {23, "name ::= DEF", "def"},
    {24, "name ::= LAMBDA", "lambda"},
    {25, "name ::= YIELD", "yield"},
    {26, "name ::= FROM", "from"},
    {27, "name ::= PASS", "pass"},

    // The dotted name of a function spec: names joined by ".".
    {68, "dotted_name ::= name", "$0"},
    {69, "dotted_name ::= name DOT dotted_name", "$0.$2"},

    // Lambda parameters. A default is written "name = default", like a
    // keyword argument: without the "=" the text would no longer parse.
    {84, "lambda_params ::= lambda_param_list", "$0"},
    {85, "lambda_params ::= lambda_param_list COMMA", "$0,"},
    {86, "lambda_params ::= lambda_param_list COMMA lambda_star_params", "$0, $2"},
    {87, "lambda_params ::= lambda_star_params", "$0"},
    {88, "lambda_param ::= lambda_param_name", "$0"},
    {89, "lambda_param ::= lambda_param_name EQ test", "$0 = $2"},
    {90, "lambda_param_list ::= lambda_param", "$0"},
    {91, "lambda_param_list ::= lambda_param_list COMMA lambda_param", "$0, $2"},
    {92, "lambda_star ::= STAR", "*"},
    {93, "lambda_star ::= STAR lambda_param_name", "*$1"},
    {94, "lambda_star_params ::= lambda_star", "$0"},
    {95, "lambda_star_params ::= lambda_star COMMA lambda_param_list", "$0, $2"},
    {96, "lambda_star_params ::= lambda_star COMMA DOUBLESTAR lambda_param_name", "$0, **$3"},
    {97, "lambda_star_params ::= lambda_star COMMA lambda_param_list COMMA DOUBLESTAR lambda_param_name",
     "$0, $2, **$5"},
    {98, "lambda_star_params ::= DOUBLESTAR lambda_param_name", "**$1"},
    {99, "lambda_param_name ::= NAME", "$0"},

    // Tests, conditionals and lambdas.
    {100, "test ::= disjunction", "$0"},
    {101, "test ::= disjunction IF disjunction ELSE test", "$0 if $2 else $4"},
    {102, "test ::= lambda_expr", "$0"},
    {103, "test_noif ::= disjunction", "$0"},
    {104, "test_noif ::= lambda_expr_noif", "$0"},
    {105, "lambda_expr ::= LAMBDA COLON test", "lambda: $2"},
    {106, "lambda_expr ::= LAMBDA lambda_params COLON test", "lambda $1: $3"},
    {107, "lambda_expr_noif ::= LAMBDA COLON test_noif", "lambda: $2"},
    {108, "lambda_expr_noif ::= LAMBDA lambda_params COLON test_noif", "lambda $1: $3"},

    // Boolean operators and comparisons.
    {109, "disjunction ::= conjunction", "$0"},
    {110, "disjunction ::= conjunction OR disjunction", "$0 or $2"},
    {111, "conjunction ::= negation", "$0"},
    {112, "conjunction ::= negation AND conjunction", "$0 and $2"},
    {113, "negation ::= NOT negation", "not $1"},
    {114, "negation ::= comparison", "$0"},
    {115, "comparison ::= bit_or_expr", "$0"},
    {116, "comparison ::= bit_or_expr comparison_operator comparison", "$0 $1 $2"},
    // The two-word operators print with one blank whatever separated the
    // words in the input.
    {117, "comparison_operator ::= LT", "<"},
    {118, "comparison_operator ::= GT", ">"},
    {119, "comparison_operator ::= EQEQ", "=="},
    {120, "comparison_operator ::= GE", ">="},
    {121, "comparison_operator ::= LE", "<="},
    {122, "comparison_operator ::= NEQ", "!="},
    {123, "comparison_operator ::= IN", "in"},
    {124, "comparison_operator ::= NOT", "not"},
    {125, "comparison_operator ::= NOT_IN", "not in"},
    {126, "comparison_operator ::= IS", "is"},
    {127, "comparison_operator ::= IS_NOT", "is not"},

    // Starred, bitwise, shift, additive, multiplicative and unary levels.
    {128, "starred_expr ::= STAR bit_or_expr", "*$1"},
    {129, "bit_or_expr ::= bit_xor_expr", "$0"},
    {130, "bit_or_expr ::= bit_xor_expr BAR bit_or_expr", "$0 | $2"},
    {131, "bit_xor_expr ::= bit_and_expr", "$0"},
    {132, "bit_xor_expr ::= bit_and_expr CARET bit_xor_expr", "$0 ^ $2"},
    {133, "bit_and_expr ::= shift_expr", "$0"},
    {134, "bit_and_expr ::= shift_expr AMPER bit_and_expr", "$0 & $2"},
    {135, "shift_expr ::= sum_expr", "$0"},
    {136, "shift_expr ::= sum_expr LSHIFT shift_expr", "$0 << $2"},
    {137, "shift_expr ::= sum_expr RSHIFT shift_expr", "$0 >> $2"},
    {138, "sum_expr ::= term", "$0"},
    {139, "sum_expr ::= sum_expr PLUS term", "$0 + $2"},
    {140, "sum_expr ::= sum_expr MINUS term", "$0 - $2"},
    {141, "term ::= factor", "$0"},
    {142, "term ::= term STAR factor", "$0 * $2"},
    {143, "term ::= term SLASH factor", "$0 / $2"},
    {144, "term ::= term PERCENT factor", "$0 % $2"},
    {145, "term ::= term DOUBLESLASH factor", "$0 // $2"},
    {146, "factor ::= power", "$0"},
    {147, "factor ::= PLUS factor", "+$1"},
    {148, "factor ::= MINUS factor", "-$1"},
    {149, "factor ::= TILDE factor", "~$1"},

    // Powers and atoms.
    {150, "power ::= atom", "$0"},
    {151, "power ::= atom DOUBLESTAR factor", "$0 ** $2"},
    {152, "power ::= atom trailers", "$0$1"},
    {153, "power ::= atom trailers DOUBLESTAR factor", "$0$1 ** $3"},
    {154, "atom ::= LPAREN RPAREN", "()"},
    {155, "atom ::= LPAREN yield_expr RPAREN", "($1)"},
    {156, "atom ::= LPAREN sequence_body RPAREN", "($1)"},
    {157, "atom ::= LBRACK RBRACK", "[]"},
    {158, "atom ::= LBRACK sequence_body RBRACK", "[$1]"},
    {159, "atom ::= LBRACE RBRACE", "{}"},
    {160, "atom ::= LBRACE brace_body RBRACE", "{$1}"},
    {161, "atom ::= NAME", "$0"},
    {162, "atom ::= NUMBER", "$0"},
    {163, "atom ::= string_list", "$0"},
    {164, "atom ::= ELLIPSIS", "..."},
    {165, "atom ::= VX_NONE", "None"},
    {166, "atom ::= TRUE", "True"},
    {167, "atom ::= FALSE", "False"},
    // Adjacent strings are joined with nothing between them.
    {168, "string_list ::= STRING", "$0"},
    {169, "string_list ::= STRING string_list", "$0$1"},

    // Parenthesised and bracketed contents.
    {170, "sequence_body ::= sequence_item comprehension_for", "$0 $1"},
    {171, "sequence_body ::= sequence_item_list", "$0"},
    {172, "sequence_item_list ::= sequence_items", "$0"},
    {173, "sequence_item_list ::= sequence_items COMMA", "$0,"},
    {174, "sequence_items ::= sequence_item", "$0"},
    {175, "sequence_items ::= sequence_items COMMA sequence_item", "$0, $2"},
    {176, "sequence_item ::= test", "$0"},
    {177, "sequence_item ::= starred_expr", "$0"},

    // Trailers and subscripts; no blank around a slice's colons.
    {178, "trailer ::= LPAREN RPAREN", "()"},
    {179, "trailer ::= LPAREN call_arguments RPAREN", "($1)"},
    {180, "trailer ::= LBRACK subscript_list RBRACK", "[$1]"},
    {181, "trailer ::= DOT NAME", ".$1"},
    {182, "trailers ::= trailer", "$0"},
    {183, "trailers ::= trailers trailer", "$0$1"},
    {184, "subscript_list ::= subscript_items", "$0"},
    {185, "subscript_list ::= subscript_items COMMA", "$0,"},
    {186, "subscript_items ::= subscript", "$0"},
    {187, "subscript_items ::= subscript_items COMMA subscript", "$0, $2"},
    {188, "subscript ::= test", "$0"},
    {189, "subscript ::= COLON", ":"},
    {190, "subscript ::= test COLON", "$0:"},
    {191, "subscript ::= test COLON test", "$0:$2"},
    {192, "subscript ::= test COLON slice_step", "$0:$2"},
    {193, "subscript ::= test COLON test slice_step", "$0:$2$3"},
    {194, "subscript ::= COLON test", ":$1"},
    {195, "subscript ::= COLON slice_step", ":$1"},
    {196, "subscript ::= COLON test slice_step", ":$1$2"},
    {197, "slice_step ::= COLON", ":"},
    {198, "slice_step ::= COLON test", ":$1"},

    // Comprehension targets, test lists and brace displays.
    {199, "target_list ::= target_items", "$0"},
    {200, "target_list ::= target_items COMMA", "$0,"},
    {201, "target_items ::= target", "$0"},
    {202, "target_items ::= target_items COMMA target", "$0, $2"},
    {203, "target ::= bit_or_expr", "$0"},
    {204, "target ::= starred_expr", "$0"},
    {205, "test_list ::= test_items", "$0"},
    {206, "test_list ::= test_items COMMA", "$0,"},
    {207, "test_items ::= test", "$0"},
    {208, "test_items ::= test_items COMMA test", "$0, $2"},
    {209, "brace_body ::= test COLON test comprehension_for", "$0: $2 $3"},
    {210, "brace_body ::= dict_entry_list", "$0"},
    {211, "brace_body ::= test comprehension_for", "$0 $1"},
    {212, "brace_body ::= test_list", "$0"},
    {213, "dict_entry_list ::= dict_entries", "$0"},
    {214, "dict_entry_list ::= dict_entries COMMA", "$0,"},
    {215, "dict_entries ::= test COLON test", "$0: $2"},
    {216, "dict_entries ::= dict_entries COMMA test COLON test", "$0, $2: $4"},

    // Call arguments.
    {217, "call_arguments ::= argument_items", "$0"},
    {218, "call_arguments ::= argument_items COMMA", "$0,"},
    {219, "call_arguments ::= argument_items COMMA STAR test", "$0, *$3"},
    {220, "call_arguments ::= argument_items COMMA STAR test COMMA argument_items", "$0, *$3, $5"},
    {221, "call_arguments ::= argument_items COMMA STAR test COMMA DOUBLESTAR test", "$0, *$3, **$6"},
    {222, "call_arguments ::= argument_items COMMA STAR test COMMA argument_items COMMA DOUBLESTAR test",
     "$0, *$3, $5, **$8"},
    {223, "call_arguments ::= argument_items COMMA DOUBLESTAR test", "$0, **$3"},
    {224, "argument_items ::= argument", "$0"},
    {225, "argument_items ::= argument_items COMMA argument", "$0, $2"},
    {226, "argument ::= test", "$0"},
    {227, "argument ::= test comprehension_for", "$0 $1"},
    {228, "argument ::= test EQ test", "$0 = $2"},

    // Comprehension clauses: each clause after the first follows one blank.
    {229, "comprehension_tail ::= comprehension_for", "$0"},
    {230, "comprehension_tail ::= comprehension_if", "$0"},
    {231, "comprehension_for ::= FOR target_list IN disjunction", "for $1 in $3"},
    {232, "comprehension_for ::= FOR target_list IN disjunction comprehension_tail", "for $1 in $3 $4"},
    {233, "comprehension_if ::= IF test_noif", "if $1"},
    {234, "comprehension_if ::= IF test_noif comprehension_tail", "if $1 $2"},

    // Yield, which stands only inside parentheses (rule 155).
    {235, "yield_expr ::= YIELD", "yield"},
    {236, "yield_expr ::= YIELD yield_argument", "yield $1"},
    {237, "yield_argument ::= FROM test", "from $1"},
    {238, "yield_argument ::= test_list", "$0"},
};

constexpr std::array<ExprForm, kRuleCount> make_forms() {
  std::array<ExprForm, kRuleCount> forms{};
  for (const FormRow& row : kFormRows) forms[row.rule] = {row.production, row.text};
  return forms;
}

// The forms by rule number; {nullptr, nullptr} for the rules of blocks,
// converter declarations and the rest of a function spec.
constexpr std::array<ExprForm, kRuleCount> kForms = make_forms();

// The rules whose nodes the three entry points accept as their root.
constexpr int kFirstNameRule = 11, kLastNameRule = 27;
constexpr int kFirstDottedRule = 68, kLastDottedRule = 69;
constexpr int kFirstExprRule = 84, kLastExprRule = 238;

/// One piece of output still to be written: a node to print, or bytes to
/// append as they stand (when `node` is null).
struct Piece {
  const Node* node;
  std::string_view text;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void no_form(const ErrorContext& ctx, const Node* node) {
  if (node == nullptr) report_internal_error(ctx, "expression printer given no node");
  report_internal_error(ctx, "expression printer has no form for rule " + std::to_string(node->rule));
}

/// Pushes the pieces of `node`'s form onto `pending`, last piece first, so
/// that they are popped in source order.
void push_form(const Node* node, std::vector<Piece>& pending, const ErrorContext& ctx) {
  if (node->rule >= kRuleCount || kForms[node->rule].text == nullptr) no_form(ctx, node);
  std::string_view form = kForms[node->rule].text;
  size_t end = form.size();  // the literal run still to push ends here
  for (size_t i = form.size(); i > 0;) {
    --i;
    if (i == 0 || form[i - 1] != '$' || !is_digit(form[i])) continue;
    // form[i - 1 .. i] is "$k": push the literal after it, then slot k.
    if (end > i + 1) pending.push_back({nullptr, form.substr(i + 1, end - (i + 1))});
    size_t k = static_cast<size_t>(form[i] - '0');
    if (k >= node->count) no_form(ctx, node);
    const Slot& slot = node->slots[k];
    pending.push_back({slot.node, slot.node != nullptr ? std::string_view{} : slot.text});
    --i;
    end = i;
  }
  if (end > 0) pending.push_back({nullptr, form.substr(0, end)});
}

/// The text of `root`: pops pieces in source order, writing bytes and
/// replacing each node by the pieces of its form.
std::string print_tree(const Node* root, const ErrorContext& ctx) {
  std::string out;
  std::vector<Piece> pending;
  pending.push_back({root, {}});
  while (!pending.empty()) {
    Piece piece = pending.back();
    pending.pop_back();
    if (piece.node == nullptr) {
      out.append(piece.text);
    } else {
      push_form(piece.node, pending, ctx);
    }
  }
  return out;
}

/// The text of `node` after checking that its rule lies in [first, last].
std::string print_root(const Node* node, int first, int last, const ErrorContext& ctx) {
  if (node == nullptr || node->rule < first || node->rule > last) no_form(ctx, node);
  return print_tree(node, ctx);
}

}  // namespace

ExprForm expression_form(int rule) {
  if (rule < 0 || rule >= kRuleCount) return {nullptr, nullptr};
  return kForms[rule];
}

std::string expression_text(const Node* node, const ErrorContext& ctx) {
  return print_root(node, kFirstExprRule, kLastExprRule, ctx);
}

std::string dotted_name_text(const Node* dotted_name, const ErrorContext& ctx) {
  return print_root(dotted_name, kFirstDottedRule, kLastDottedRule, ctx);
}

std::string name_text(const Node* name, const ErrorContext& ctx) {
  return print_root(name, kFirstNameRule, kLastNameRule, ctx);
}

}  // namespace sigview
