// The scanner: a table-driven longest-match automaton over the bytes of one
// file, read in chunks of at most 4096 bytes.
#pragma once

#include "model/arena.h"
#include "model/error.h"
#include "model/io.h"
#include "model/syntax.h"

namespace sigview {

/// The decoded transition tables of the automaton (built once at start-up).
struct LexerTables;

/// Decodes and checks the generated tables; the same object on every call.
const LexerTables& build_lexer_tables();

/// Scans one file. Each call of next_token scans exactly one token, so every
/// newline is counted once in the error state; after the end of the input
/// every call returns another EOF token at the newest line start. Token texts
/// are copied into `arena`. An illegal character is reported through
/// report_error (which throws Error).
class Lexer {
 public:
  Lexer(InFile& input, const ErrorContext& ctx, const LexerTables& tables, Arena& arena);
  ~Lexer();
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  Token next_token();

 private:
  struct State;
  State* s_;
};

}  // namespace sigview
