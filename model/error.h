// The error state shared by the lexer, the parser, the definition builder
// and the checks, and the two reports that end a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/io.h"

namespace sigview {

/// The program's single exception: raised after a message has been written;
/// carries no data.
struct Error {};

/// The mutable error state of the file being read. The lexer is its only
/// writer while a file is read; parse_file resets it per file.
struct ErrorState {
  std::string file_name;                   // path of the file being read ("" at start-up)
  int32_t line_number = 1;                 // current line; +1 at every newline read
  std::vector<int32_t> line_starts{1};     // offsets of the newlines read, OLDEST FIRST:
                                           // back() is the newest entry, front() the initial 1

  /// parse_file's reset: "" / 1 / [1], then the path.
  void reset(std::string path) {
    file_name = std::move(path);
    line_number = 1;
    line_starts.assign(1, 1);
  }

  /// The lexer's newline step: count the line, then push the newline's offset.
  void newline_at(int32_t offset) {
    line_number = checked_add(line_number, 1);
    if (line_starts.size() == line_starts.capacity()) [[unlikely]] make_room_for_lines();
    line_starts.push_back(offset);
  }

  /// Doubles line_starts' room; a large one in memory advised for huge
  /// pages before it is touched (a big file has millions of lines).
  void make_room_for_lines();

  /// The newest entry of line_starts (the position of the end-of-file token).
  int32_t newest_line_start() const { return line_starts.back(); }
};

/// Everything a located report needs: the error stream and the error state.
/// One exists for the run; the driver makes a second one over a copy of the
/// header's final state for reports about the header's items.
struct ErrorContext {
  OutStream& err;
  ErrorState& state;
};

/// Line and column of `position`, walking line_starts from the newest entry;
/// returns false when the position cannot be placed (written "0.0").
bool locate(const ErrorState& state, int32_t position, int32_t& line, int32_t& column);

/// Writes "file:line.col: message\n" (or "file0.0: message\n") piece by piece,
/// flushing each, then throws Error.
[[noreturn]] void report_error(const ErrorContext& ctx, int32_t position, std::string_view message);

/// Writes "Internal error: ", the message and "\n", then throws Error.
[[noreturn]] void report_internal_error(const ErrorContext& ctx, std::string_view message);

}  // namespace sigview

namespace sigview {

/// Ends the run with `status` without the top-level "unhandled exception"
/// line: thrown by parse_file after it has caught Error (the message is
/// already written), and by the command line after the usage text.
struct RunEnded {
  int status;
};

}  // namespace sigview
