// Placeholder until the parse engine lands.
#include "parser/parse_file.h"

namespace sigview {

std::vector<ParseItem> parse_input(InFile& input, const ParseContext& pc) {
  pc.state.reset(input.path());
  return {ParsedSource{}};
}

std::vector<ParseItem> parse_file(const std::string& path, const ParseContext& pc) {
  pc.state.reset("");
  pc.state.file_name = path;
  InFile input = InFile::open(path);
  std::vector<ParseItem> items = parse_input(input, pc);
  input.close();
  return items;
}

}  // namespace sigview
