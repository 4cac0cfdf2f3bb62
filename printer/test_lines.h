// Test helpers of the model printer: capture of an OutStream, expected text
// written as (blanks, text) lines, and interned symbols for hand-built models.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "model/io.h"
#include "model/name_table.h"

namespace sigview::test {

/// An output stream over a string, named as standard output is.
struct Capture {
  std::string text;
  OutStream out{&text, "<stdout>"};
};

/// One expected line: that many blanks, then the text.
struct Line {
  int blanks;
  std::string_view text;
};

/// The lines joined by newlines; no newline after the last one, as printed
/// records end.
inline std::string lines(std::initializer_list<Line> list) {
  std::string s;
  bool first = true;
  for (const Line& l : list) {
    if (!first) s += '\n';
    first = false;
    s.append(static_cast<size_t>(l.blanks), ' ');
    s += l.text;
  }
  return s;
}

/// Symbols for hand-built models; the table keeps their texts alive.
struct Symbols {
  NameTable table;
  Symbol operator()(std::string_view text) { return table.intern(text); }
};

}  // namespace sigview::test
