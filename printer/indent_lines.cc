/*
 * Copies the text in one pass, adding n blanks after each newline, with the output reserved to the
 * text size plus blanks times newlines.
 */
#include "printer/indent_lines.h"

#include <algorithm>

#include "model/sizes.h"

namespace sigview {

std::string indent_lines(std::string_view text, int n) {
  // A negative n gives no blanks.
  const size_t blanks = n > 0 ? static_cast<size_t>(n) : 0;
  const size_t newlines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  std::string result;
  result.reserve(add_sizes(text.size(), multiply_size(blanks, newlines)));
  for (char c : text) {
    result.push_back(c);
    if (c == '\n') result.append(blanks, ' ');
  }
  return result;
}

}  // namespace sigview
