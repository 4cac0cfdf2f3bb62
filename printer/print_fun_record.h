// The function record of a definition: its seven field lines.
#pragma once

#include <optional>
#include <vector>

#include "model/io.h"
#include "model/program.h"

namespace sigview {

/// The record at indent 9, parameter items at indent 13; ends with " }",
/// "," and a newline.
void print_fun_record(OutStream& out, const FunRecord& record);

/// The value of fun_groups alone: "NONE", or the groups in nested brackets.
void print_groups(OutStream& out, const std::optional<std::vector<std::vector<Symbol>>>& groups);

/// The word of a function kind: "Tuple", "Keywords" or "Switch".
std::string_view fun_kind_text(FunKind kind);

}  // namespace sigview
