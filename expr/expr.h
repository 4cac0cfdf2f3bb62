// Expressions as text: default values and result annotations, and the
// dotted name of a function spec.
//
// The texts are rebuilt from the tree, not copied from the input: each
// operator stands between single blanks, separators are ", ", keyword
// arguments and lambda defaults read "k = v", and parentheses appear exactly
// where the input wrote them. Token texts (names, numbers, strings) are
// copied byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "model/error.h"
#include "model/syntax.h"

namespace sigview {

/// The text of the expression whose value is `node`: normally the Node of a
/// `test` (a parameter's default value, a function's result annotation), but
/// any node built by an expression rule (lambda_params ... yield_argument)
/// is accepted. Printing uses no native recursion, so any depth of nesting
/// and any length of list prints. A node of any other rule is a contract
/// breach and is reported through report_internal_error.
std::string expression_text(const Node* node, const ErrorContext& ctx);

/// The text of a `dotted_name` node: its names in source order joined by
/// ".", each name as name_text gives it ("mod.if.f").
std::string dotted_name_text(const Node* dotted_name, const ErrorContext& ctx);

/// The text of one `name` node: an identifier's own bytes, or the fixed
/// spelling of the keyword that stands as a name ("in", "None", "pass", ...).
std::string name_text(const Node* name, const ErrorContext& ctx);

/// The production of `rule` as this printer reads it ("test ::= disjunction
/// IF disjunction ELSE test") and the form it prints (slot i written "$i"),
/// or two nulls for a rule that the printer does not handle. Test seam.
struct ExprForm {
  const char* production;
  const char* text;
};
ExprForm expression_form(int rule);

}  // namespace sigview
