// Expressions as text: default values and result annotations.
#pragma once

#include <string>

#include "model/error.h"
#include "model/syntax.h"

namespace sigview {

/// The text of the expression whose value is `node` (the value of the
/// nonterminal that stands for a default value or a result annotation in
/// the grammar). Deep nesting that cannot be printed is reported through
/// report_error at the node's position.
std::string expression_text(const Node* node, const ErrorContext& ctx);

}  // namespace sigview
