// DEFINE items: one verified definition block.
#pragma once

#include <optional>
#include <string_view>

#include "model/io.h"
#include "model/program.h"

namespace sigview {

/// "  DEFINE[", the CNAME line, the "SPEC[" block and the OUTPUT line, ending in
/// the "]" that closes the item; no newline after it.
void print_define_block(OutStream& out, const DefineItem& item);

/// One C declaration as three lines at indent n, ending in " }" with no
/// newline.
void print_cdecl(OutStream& out, const CDecl& decl, int n);

/// The cleanup line up to its line end: "CLEANUP_SOURCE NONE", or
/// "CLEANUP_SOURCE[", the text with nine blanks after each newline as one
/// piece, four blanks and "]".
void print_cleanup(OutStream& out, const std::optional<std::string_view>& cleanup);

}  // namespace sigview
