// The messages of the definition checks, one constant each, and the list of
// them all. Only these messages reach the top-level handler (every message
// of the lexer, the parser and the item builder ends the run inside
// parse_file), so the fuzz target tells them from the others by this list.
#pragma once

#include <string_view>

namespace sigview {

/// A check's message: the whole text, or, when `names_item` is set, the text
/// that stands before the item's name in single quotes (see quoted()).
struct CheckMessage {
  std::string_view text;
  bool names_item = false;
};

namespace check_messages {

// converter declarations
inline constexpr CheckMessage kDuplicateResults{"duplicate identifiers in results"};
inline constexpr CheckMessage kResultPrefix{"invalid prefix for additional arg"};
inline constexpr CheckMessage kConflictingTypes{"conflicting types for ", true};
// a definition in the header
inline constexpr CheckMessage kDefineInHeader{"unexpected preprocessor function spec in header file"};
// markers and parameter kinds
inline constexpr CheckMessage kGroupsAndSlash{"conflicting groups/slash specification"};
inline constexpr CheckMessage kGroupsAndStar{"conflicting groups/star specification"};
inline constexpr CheckMessage kDuplicateMarker{"duplicate special parameter"};
inline constexpr CheckMessage kGroupDefault{"group spec arg with default value"};
inline constexpr CheckMessage kPositionalDefault{"positional-only arg with default value"};
inline constexpr CheckMessage kNonDefaultAfterDefault{"non-default argument follows default argument"};
inline constexpr CheckMessage kDuplicateParam{"duplicate parameter name: ", true};
inline constexpr CheckMessage kUndeclaredConverter{"undeclared converter function: ", true};
inline constexpr CheckMessage kNoMainResult{"converter declares no main result for parameter: ", true};
// C variables
inline constexpr CheckMessage kUndeclaredVariable{"undeclared variable name: ", true};
inline constexpr CheckMessage kOptionalNeedsInit{"optional argument requires C initialization"};
inline constexpr CheckMessage kDuplicateVariable{"duplicate variable name: ", true};
// groups
inline constexpr CheckMessage kGroupIncomplete{"required group incomplete or missing"};
inline constexpr CheckMessage kDuplicateGroupLength{"duplicate group length"};
inline constexpr CheckMessage kDuplicateGroupSymbols{"duplicate symbols in group"};
inline constexpr CheckMessage kAmbiguousGroups{"ambiguous groups definition"};
inline constexpr CheckMessage kGroupParamsDiffer{"group parameters differ from declared parameters"};

/// Every message above.
inline constexpr CheckMessage kAll[] = {
    kDuplicateResults, kResultPrefix, kConflictingTypes, kDefineInHeader,
    kGroupsAndSlash, kGroupsAndStar, kDuplicateMarker, kGroupDefault, kPositionalDefault,
    kNonDefaultAfterDefault, kDuplicateParam, kUndeclaredConverter, kNoMainResult,
    kUndeclaredVariable, kOptionalNeedsInit, kDuplicateVariable,
    kGroupIncomplete, kDuplicateGroupLength, kDuplicateGroupSymbols, kAmbiguousGroups, kGroupParamsDiffer,
};

}  // namespace check_messages
}  // namespace sigview
