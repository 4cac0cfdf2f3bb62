// Placeholder until the scanner lands.
#include "lexer/lexer.h"

namespace sigview {

struct LexerTables {};
const LexerTables& build_lexer_tables() {
  static const LexerTables tables;
  return tables;
}

struct Lexer::State {};
Lexer::Lexer(InFile&, const ErrorContext&, const LexerTables&, Arena&) : s_(nullptr) {}
Lexer::~Lexer() = default;
Token Lexer::next_token() { return Token{}; }

}  // namespace sigview
