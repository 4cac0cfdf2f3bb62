// The pure text steps of the definition builder: the text of a name, of a
// run of LITERAL tokens and of a C type, the converter-name test and the
// trimming of C initialisers. None of them touches a table or reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/syntax.h"

namespace sigview {

/// The text of a `name` node (rules 11-27): an identifier as written, or
/// the keyword's own spelling.
std::string_view name_text(const Node* name);

/// The texts of a `literals` run (rules 9, 10) in source order, joined with
/// nothing between them. Walks the left-nested chain with loops and builds
/// the result once at its final length.
std::string join_literals(const Node* literals);

/// The same text without a copy when the run is one node (the parse joins
/// each run as it reduces it); otherwise joined into `storage`.
std::string_view literals_text(const Node* literals, std::string& storage);

/// The text of a C type from its words: one blank between neighbouring
/// words, none between two "*" words ("const char **", "char * const").
std::string join_ctype_words(const std::vector<std::string_view>& words);

/// The words of a `ctype` node (rules 40, 41), left to right: a name's text
/// or "*".
std::vector<std::string_view> ctype_words(const Node* ctype);

/// True when `text` is a valid converter name: a C identifier, or a double
/// quote, one or more of the ASCII letters and "*", "#", "!", "&", and a
/// closing double quote.
bool is_converter_name(std::string_view text);

/// `text` without the blanks and tabs at its two ends (newlines stay).
std::string_view trim_blanks_and_tabs(std::string_view text);

}  // namespace sigview
