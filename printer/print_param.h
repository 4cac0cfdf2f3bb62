// Records of a function's parameter list: parameter items and their parse
// arguments.
#pragma once

#include "model/io.h"
#include "model/program.h"

namespace sigview {

/// One element of fun_params at indent n: a marker as its word, a Param as
/// its six field lines ending in "]}". No newline after the last piece.
void print_param_item(OutStream& out, const ParamItem& item, int n);

/// One parse argument as three lines at indent n, ending in " }" with no
/// newline after it.
void print_parse_arg(OutStream& out, const ParseArg& arg, int n);

/// The stored "(Kind, Requiredness)" text of a parameter's kind line.
std::string_view param_kind_text(ParamKind kind, Requiredness req);

}  // namespace sigview
