/*
 * Places byte offsets on a line and column by walking the newline offsets that the lexer records,
 * and writes located and internal reports piece by piece, each ending with a thrown Error.
 */
#include "model/error.h"

#include <algorithm>

#include "model/arena.h"

namespace sigview {

void ErrorState::make_room_for_lines() {
  // Room is twice the capacity but at least 1024 entries; below 4 MiB, which is under 1,048,576
  // entries, a plain reserve is enough.
  const size_t room = std::max<size_t>(1024, multiply_size(line_starts.capacity(), 2));
  const size_t bytes = multiply_size(room, sizeof(int32_t));
  if (bytes < kHugePage * 2) {
    line_starts.reserve(room);
    return;
  }
  std::vector<int32_t> bigger;
  bigger.reserve(room);
  // The buffer is advised while still untouched, so the copy made by assign faults in huge pages.
  advise_huge_pages(bigger.data(), bytes);
  bigger.assign(line_starts.begin(), line_starts.end());
  line_starts.swap(bigger);
}

bool locate(const ErrorState& state, int32_t position, int32_t& line, int32_t& column) {
  int32_t n = state.line_number;
  for (auto it = state.line_starts.rbegin(); it != state.line_starts.rend(); ++it) {
    if (*it < position) {
      line = n;
      // position > *it, so the difference is positive; it fits because both are
      // non-negative 32-bit values (the initial entry is 1).
      column = static_cast<int32_t>(static_cast<int64_t>(position) - *it);
      return true;
    }
    n = checked_add(n, -1);
  }
  return false;
}

void report_error(const ErrorContext& ctx, int32_t position, std::string_view message) {
  ctx.err.emit(ctx.state.file_name);
  int32_t line = 0, column = 0;
  if (locate(ctx.state, position, line, column)) {
    ctx.err.emit(":");
    ctx.err.emit(std::to_string(line));
    ctx.err.emit(".");
    ctx.err.emit(std::to_string(column));
  } else {
    ctx.err.emit("0.0");
  }
  ctx.err.emit(": ");
  ctx.err.emit(message);
  ctx.err.emit("\n");
  throw Error{};
}

void report_internal_error(const ErrorContext& ctx, std::string_view message) {
  ctx.err.emit("Internal error: ");
  ctx.err.emit(message);
  ctx.err.emit("\n");
  throw Error{};
}

}  // namespace sigview
