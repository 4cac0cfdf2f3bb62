// Parsing one file into its items.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lexer/lexer.h"
#include "model/action_env.h"
#include "model/error.h"
#include "model/io.h"
#include "model/items.h"
#include "parser/engine.h"
#include "parser/tables.h"

namespace sigview {

/// What both parses share: the error state, the tables and the action env.
struct ParseContext {
  ErrorState& state;
  const ErrorContext& error_context;
  const LexerTables& lexer_tables;
  const ParseTables& parse_tables;
  const ActionEnv& env;
  /// Test seam: when set, files are read from these bytes (by path) instead
  /// of the disk; a path it lacks fails to open as a missing file does.
  const std::map<std::string, std::string>* memory_files = nullptr;
  /// Runs of plain-text tokens are taken whole from the scanner. Off only in
  /// tests that compare the two ways of parsing.
  bool fast_literal_runs = kFastLiteralRunsByDefault;
};

/// Resets the error state to `path`, opens it (an open failure throws Io
/// "openIn"), lexes, parses and builds the items, closes it. An Error raised
/// while the file is parsed and built is caught here: the message is already
/// written, so it throws RunEnded{1}. Io and Overflow pass through.
std::vector<ParseItem> parse_file(const std::string& path, const ParseContext& pc);

/// The same over an already opened input (tests, fuzzer); resets the error
/// state to input.path().
std::vector<ParseItem> parse_input(InFile& input, const ParseContext& pc);

}  // namespace sigview
