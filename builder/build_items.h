// Turning an accepted file's syntax tree into its items.
#pragma once

#include <vector>

#include "model/action_env.h"
#include "model/arena.h"
#include "model/items.h"
#include "model/syntax.h"

namespace sigview {

/// Evaluates the tree whose root is the value of rule 0 (start ::= program):
/// interns names and texts in file order and returns the file's items.
/// Reports builder errors (invalid converter name, groups words) through
/// report_error, which throws Error. `tree_arena`, when given, is the arena
/// the tree lives in: a large text of it may be taken over by the text
/// table instead of copied.
std::vector<ParseItem> build_items(const Node* start, const ActionEnv& env, Arena* tree_arena = nullptr);

}  // namespace sigview
