// Test seam shared by the parser's tests: parse bytes held in memory through
// the real scanner and tables, and keep the tree, the error text and the
// reduction counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lexer/lexer.h"
#include "model/arena.h"
#include "model/error.h"
#include "model/io.h"
#include "parser/engine.h"
#include "parser/tables.h"

namespace sigview {

/// Tokens spelled by terminal name, blank-separated, a text after "=":
/// "DEF NAME=f LPAREN"; a "^" may stand before a name to mark a token. Each token's left offset is where its spelling
/// starts in `spelled`; EOF follows the last one at offset 1, as the scanner
/// gives it in a file without newlines.
inline std::vector<Token> spelled_tokens(std::string_view spelled) {
  std::vector<Token> tokens;
  size_t at = 0;
  while (at < spelled.size()) {
    if (spelled[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = spelled.find(' ', at);
    if (end == std::string_view::npos) end = spelled.size();
    std::string_view word = spelled.substr(at, end - at);
    if (word[0] == '^') word.remove_prefix(1);  // a mark for the reader; the offset stays at it
    std::string_view name = word.substr(0, word.find('='));
    Token token;
    token.terminal = T_EOF;
    for (int t = 0; t < kTerminalCount; ++t) {
      if (name == kTerminalNames[t]) token.terminal = static_cast<uint8_t>(t);
    }
    if (name.size() < word.size()) token.text = word.substr(name.size() + 1);
    token.left = static_cast<int32_t>(at);
    token.right = static_cast<int32_t>(end);
    tokens.push_back(token);
    at = end;
  }
  tokens.push_back(Token{T_EOF, {}, 1, 1});
  return tokens;
}

struct TestParse {
  /// Parses `bytes` as the file "t.c"; `chunk` is the reader's chunk size.
  explicit TestParse(std::string bytes, const ParseTables& tables = build_parse_tables(),
                     size_t chunk = InFile::kChunk)
      : input(InFile::from_memory(std::move(bytes), chunk, "t.c")) {
    state.reset("t.c");
    try {
      Lexer lexer(input, context, build_lexer_tables(), arena);
      run(tables, [&lexer] { return lexer.next_token(); });
    } catch (const Error&) {
      failed = true;
    }
  }

  /// Parses tokens given by spelled_tokens, in the file "t.c".
  TestParse(const std::vector<Token>& spelled, const ParseTables& tables)
      : input(InFile::from_memory("")) {
    state.reset("t.c");
    size_t next = 0;
    run(tables, [&] { return spelled[next < spelled.size() ? next++ : spelled.size() - 1]; });
  }

  void run(const ParseTables& tables, TokenBuffer::Scan scan) {
    try {
      TokenBuffer tokens(std::move(scan));
      tree = parse_tokens(ParseRun{tables, tokens, arena, context, &stats});
    } catch (const Error&) {
      failed = true;
    }
  }

  std::string err;                    // everything written to standard error
  OutStream err_stream{&err, "<stderr>"};
  ErrorState state;
  ErrorContext context{err_stream, state};
  InFile input;
  Arena arena;
  ParseStats stats;
  const Node* tree = nullptr;  // the start node when the file was accepted
  bool failed = false;         // an Error was raised (its message is in err)
};

/// The first node of `rule` met in a walk of the tree in source order, or nullptr.
inline const Node* find_rule(const Node* root, int rule) {
  std::vector<const Node*> todo{root};
  while (!todo.empty()) {
    const Node* node = todo.back();
    todo.pop_back();
    if (node->rule == rule) return node;
    for (int i = node->count - 1; i >= 0; --i) {
      if (node->child(i) != nullptr) todo.push_back(node->child(i));
    }
  }
  return nullptr;
}

}  // namespace sigview
