// Re-indenting a block of text for the printed model.
#pragma once

#include <string>
#include <string_view>

namespace sigview {

/// The text with n blanks put right after every newline byte, a final one
/// included; every other byte (tabs and carriage returns too) is copied as it
/// is. One pass, so a text of any length costs time linear in its length.
std::string indent_lines(std::string_view text, int n);

}  // namespace sigview
