/*
 * Gives each grammar terminal its printed name; the table is indexed by Terminal enum values, so
 * its entries must stay in the enum's order, kTerminalCount of them.
 */
#include "model/syntax.h"

namespace sigview {

// [terminals]
const char* const kTerminalNames[kTerminalCount] = {
    "EOF", "LITERAL", "HEADER", "HEADER_END", "DEFINE", "DEFINE_END",
    "DEFINE_OUTPUT_END", "SECTIONMARKER", "LPAREN", "RPAREN", "LBRACE", "RBRACE",
    "LBRACK", "RBRACK", "EQ", "COMMA", "SEMI", "DOT", "COLON", "BAR", "CARET",
    "AMPER", "TILDE", "PLUS", "MINUS", "STAR", "SLASH", "PERCENT", "EQEQ", "NEQ",
    "LT", "LE", "GE", "GT", "DOUBLESTAR", "DOUBLESLASH", "LSHIFT", "RSHIFT",
    "ARROW", "IN", "NOT_IN", "IS", "IS_NOT", "VX_NONE", "FALSE", "TRUE",
    "ELLIPSIS", "OR", "AND", "NOT", "IF", "ELSE", "FOR", "DEF", "LAMBDA",
    "YIELD", "FROM", "PASS", "NAME", "PATHNAME", "NUMBER", "STRING",
};

std::string_view terminal_name(int terminal) {
  // Negative numbers and numbers from kTerminalCount up, such as 62, would index outside the
  // table, so they are turned away here.
  if (terminal < 0 || terminal >= kTerminalCount) return "bogus-term";
  return kTerminalNames[terminal];
}

}  // namespace sigview
