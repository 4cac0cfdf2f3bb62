// Turning an accepted file's syntax tree into its items.
#pragma once

#include <vector>

#include "model/action_env.h"
#include "model/items.h"
#include "model/syntax.h"

namespace sigview {

/// Evaluates the tree whose root is the value of rule 0 (start ::= program):
/// interns names and texts in file order and returns the file's items.
/// Reports builder errors (invalid converter name, groups words) through
/// report_error, which throws Error.
std::vector<ParseItem> build_items(const Node* start, const ActionEnv& env);

}  // namespace sigview
