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

/// A stretch of plain-text tokens taken whole by Lexer::take_literal_stretch.
struct LiteralStretch {
  std::string_view text;  // the bytes of its tokens, back to back; valid until the scanner is next called
  int64_t tokens = 0;     // how many LITERAL tokens it holds
  size_t last_size = 0;   // the size of the last of them, at the end of `text`
  int32_t left = 0;       // file offset of text[0]
};

/// What a scanner has done so far, for tests.
struct LexerStats {
  int64_t walked_bytes = 0;  // bytes the automaton stepped through or skipped, again each time it rescans one
};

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

  /// Takes, from where the last token ended, the tokens that are LITERALs
  /// leaving the start state as it is (plain text), as long as they lie in
  /// the bytes read so far; counts their newlines. Only its first token may
  /// read on, however far. Stops before any other token, and at the end of
  /// the input. An empty stretch (tokens == 0) means the next token is not
  /// such a LITERAL or the input has ended; it is then left for next_token.
  void take_literal_stretch(LiteralStretch& out);

  /// The counts of the work done so far.
  const LexerStats& stats() const;

 private:
  struct State;
  State* s_;
};

}  // namespace sigview
