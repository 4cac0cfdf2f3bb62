// The search for a small repair at the first syntax error, and the two
// syntax-error messages.
#pragma once

#include "model/syntax.h"
#include "parser/engine.h"

namespace sigview {

/// Searches insertions, substitutions and deletions at the saved
/// configurations (`saved.newest` holds the offending look-ahead
/// `offending`; their stacks are read through the running `stack`),
/// check-parses each, and reports the best deletion
/// or, when none gets far enough, the offending token. Never returns: the
/// report throws Error, and so does an illegal character met while reading
/// ahead (reported by the scanner itself).
[[noreturn]] void repair_syntax_error(const ParseRun& run, const ParseStack& stack,
                                      const SavedConfigurations& saved, const Token& offending);

}  // namespace sigview
