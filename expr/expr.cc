// Placeholder until the expression printers land.
#include "expr/expr.h"

namespace sigview {

std::string expression_text(const Node*, const ErrorContext&) { return {}; }

}  // namespace sigview
