// The three output steps every printer uses: emit a piece, indent, end a line.
#pragma once

#include <string_view>

#include "model/io.h"

namespace sigview {

/// n blanks, each its own piece.
inline void print_indent(OutStream& out, int n) {
  for (; n > 0; --n) emit(out, " ");
}

/// The text, then "\n" as a piece of its own.
inline void print_line(OutStream& out, std::string_view text) {
  emit(out, text);
  emit(out, "\n");
}

}  // namespace sigview
