// The whole run of sigview: start-up, command line, the two parses, the
// item checks, the printed model and the exit status.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/io.h"
#include "parser/engine.h"

namespace sigview {

constexpr const char* kDefaultHeader = "Include/converters.h";
constexpr const char* kConverterSignature = "int (*converter)(VxObject *, void *)";
constexpr const char* kUsage = "sigview: usage: ./sigview [--header header] filename\n";

struct CommandLine {
  std::string header_path;
  std::string input_path;
};

/// The accepted argument forms; nullopt means the usage text.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args);

/// Test seams of a run; the program uses the defaults.
struct RunOptions {
  /// Files read from memory by path instead of the disk (tests, fuzzer).
  const std::map<std::string, std::string>* memory_files = nullptr;
  /// Runs of plain-text tokens taken whole; off to compare with the
  /// token-by-token parse.
  bool fast_literal_runs = kFastLiteralRunsByDefault;
};

/// Runs sigview with `args` (without the program name), writing the model to
/// `out` and messages to `err`; returns the exit status. Every failure that
/// nothing else catches ends here with "unhandled exception: ..." on `err`.
int run(const std::vector<std::string>& args, OutStream& out, OutStream& err,
        const RunOptions& options = {});

}  // namespace sigview
