#include "parser/parse_file.h"

#include <cerrno>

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
    run.fast_literal_runs = pc.fast_literal_runs;
    run.lexer = &lexer;
    const Node* start = parse_tokens(run);
    return build_items(start, pc.env, &arena);
  } catch (const Error&) {
    // The located message is already written: the run ends here.
    throw RunEnded{1};
  }
}

namespace {

InFile open_input(const std::string& path, const ParseContext& pc) {
  if (pc.memory_files == nullptr) return InFile::open(path);
  const auto found = pc.memory_files->find(path);
  if (found == pc.memory_files->end()) throw Io{"openIn", path, ENOENT};
  return InFile::from_memory(found->second, InFile::kChunk, path);
}

}  // namespace

std::vector<ParseItem> parse_file(const std::string& path, const ParseContext& pc) {
  // Point the error state at the file before it is opened.
  pc.state.reset(path);
  InFile input = open_input(path, pc);
  std::vector<ParseItem> items = parse_input(input, pc);
  input.close();
  return items;
}

}  // namespace sigview
