// The two list layouts shared by the record printers.
#pragma once

#include <string_view>
#include <vector>

#include "model/io.h"
#include "model/name_table.h"
#include "printer/line_output.h"

namespace sigview {

/// A list whose elements each begin on a line of their own: before every
/// element the open line is ended, and "," follows every element but the
/// last, directly after its last character. The caller writes the label
/// before and the closing bracket after (for an empty list, straight after
/// the label).
template <class T, class PrintElement>
void print_element_list(OutStream& out, const std::vector<T>& items, PrintElement print_element) {
  for (size_t i = 0; i < items.size(); ++i) {
    print_line(out, "");
    print_element(items[i]);
    if (i + 1 < items.size()) emit(out, ",");
  }
}

/// A list of names on the rest of one line, ending the line: exactly one
/// name bare and then ","; any other number, none included, as "[", the
/// names joined by ", ", and "]," (the bracket and the comma as one piece).
void print_one_or_list(OutStream& out, const std::vector<Symbol>& names);

}  // namespace sigview
