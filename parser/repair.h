// The search for a small repair at the first syntax error, and the two
// syntax-error messages.
#pragma once

#include <deque>

#include "model/syntax.h"
#include "parser/engine.h"

namespace sigview {

/// Searches insertions, substitutions and deletions at the saved
/// configurations (oldest first in `queue`; its last one holds the offending
/// look-ahead `offending`), check-parses each, and reports the best deletion
/// or, when none gets far enough, the offending token. Never returns: the
/// report throws Error, and so does an illegal character met while reading
/// ahead (reported by the scanner itself).
[[noreturn]] void repair_syntax_error(const ParseRun& run, const ConfigQueue& queue,
                                      const Token& offending);

}  // namespace sigview
