#include "parser/parse_file.h"

#include "builder/build_items.h"
#include "model/arena.h"
#include "parser/engine.h"

namespace sigview {

std::vector<ParseItem> parse_input(InFile& input, const ParseContext& pc) {
  pc.state.reset(input.path());
  // Token texts and nodes live here until the items are built; the items
  // hold only interned texts, so the arena may go when this returns.
  Arena arena;
  try {
    Lexer lexer(input, pc.error_context, pc.lexer_tables, arena);
    TokenBuffer tokens([&lexer] { return lexer.next_token(); });
    ParseRun run{pc.parse_tables, tokens, arena, pc.error_context};
    run.join_literal_runs = true;
    const Node* start = parse_tokens(run);
    return build_items(start, pc.env);
  } catch (const Error&) {
    // The located message is already written: the run ends here.
    throw RunEnded{1};
  }
}

std::vector<ParseItem> parse_file(const std::string& path, const ParseContext& pc) {
  // Point the error state at the file before it is opened.
  pc.state.reset(path);
  InFile input = InFile::open(path);
  std::vector<ParseItem> items = parse_input(input, pc);
  input.close();
  return items;
}

}  // namespace sigview
