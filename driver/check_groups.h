// The groups clause of a Switch definition: the argument lists it allows,
// told apart by their number of arguments alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "model/error.h"
#include "model/items.h"
#include "model/program.h"

namespace sigview {

using GroupList = std::vector<std::vector<Symbol>>;

/// Checks the clause against the model "required group with nested left and
/// right extensions" and against the declared parameters; returns every
/// combination of extension levels, shortest first (absent without a clause).
/// Reports the first error found and does not return then.
std::optional<GroupList> check_groups(const std::optional<std::vector<ParsedGroup>>& groups,
                                      const std::map<int32_t, Param>& param_map, const ErrorContext& ec);

}  // namespace sigview
