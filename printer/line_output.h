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

/// One line of a record: the indent, the label, the value, then `end` and
/// the newline, each its own piece.
inline void print_field_line(OutStream& out, int n, std::string_view label, std::string_view value,
                             std::string_view end) {
  print_indent(out, n);
  emit(out, label);
  emit(out, value);
  print_line(out, end);
}

}  // namespace sigview
