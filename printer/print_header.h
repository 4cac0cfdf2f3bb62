// HEADER items: the converters declared by one converter block.
#pragma once

#include <vector>

#include "model/io.h"
#include "model/program.h"

namespace sigview {

/// "  HEADER[", one record per converter at indent 4, "]"; no newline after.
void print_header_block(OutStream& out, const std::vector<Converter>& converters);

/// One converter as three lines at indent n, ending in " }" with no newline.
void print_converter(OutStream& out, const Converter& converter, int n);

/// One C result as a declarator: type, then " &" (by reference), nothing (a
/// type ending in "*") or " ", then the name.
void print_conv_result(OutStream& out, const ConvResult& result);

}  // namespace sigview
