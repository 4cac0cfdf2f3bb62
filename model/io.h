// The platform layer: checked 32-bit arithmetic, the two failures that are
// not the program's own Error (Io and Overflow), an output stream that
// writes and flushes each piece at once, and a chunked file reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>

namespace sigview {

/// An input or output operation that failed with a system error.
/// `op` is one of "openIn", "input", "closeIn", "output", "flushOut";
/// `name` is the file's path or "<stdout>" / "<stderr>"; `err` is errno.
struct Io {
  std::string op;
  std::string name;
  int err;
};

/// Arithmetic beyond the 32-bit signed range (offsets, line counts, ids).
struct Overflow {};

/// a + b in 32-bit signed arithmetic; throws Overflow when it does not fit.
int32_t checked_add(int32_t a, int32_t b);

/// The lower-case name of an errno value without its leading E ("noent").
std::string errno_short_name(int err);

/// The line written by the top-level handler for an Io failure, without the
/// "unhandled exception: " prefix and the newline:
/// Io: openIn "path" failed with SysErr: <text> [<short>]
std::string describe_io(const Io& io);

/// An output stream: standard output, standard error, or a memory sink for
/// tests and the fuzzer. Every piece is written whole and flushed before the
/// call returns; a failure throws Io {"flushOut", name, errno}: the piece is
/// flushed as it is written, so a failed write is the flush that failed.
class OutStream {
 public:
  OutStream(int fd, std::string name);
  explicit OutStream(std::string* sink, std::string name = "<memory>");

  /// Writes one piece and flushes it.
  void emit(std::string_view piece) {
    // Most pieces go to a descriptor and are taken whole by one write(2):
    // that case is inline, a call and a comparison. A short write, an
    // interrupted call or a failure goes on in finish_write; memory sinks,
    // the failure seam and empty pieces (no write at all) in emit_other.
    if (direct_ && !piece.empty()) {
      ++pieces_;
      const ssize_t n = ::write(fd_, piece.data(), piece.size());
      if (n == static_cast<ssize_t>(piece.size())) [[likely]] return;
      finish_write(piece, n);
      return;
    }
    emit_other(piece);
  }

  /// Number of pieces handed to emit so far (failed ones included).
  int64_t pieces() const { return pieces_; }
  const std::string& name() const { return name_; }

  /// Test seam: the k-th piece (1-based) and every later one fail with `err`.
  void fail_from_piece(int64_t k, int err) {
    fail_from_ = k;
    fail_err_ = err;
    direct_ = sink_ == nullptr && fail_from_ <= 0;
  }

 private:
  void emit_other(std::string_view piece);
  void finish_write(std::string_view piece, ssize_t written);

  int fd_ = -1;
  bool direct_ = false;  // a descriptor, no failure seam: emit's inline case applies
  std::string* sink_ = nullptr;
  std::string name_;
  int64_t pieces_ = 0;
  int64_t fail_from_ = 0;
  int fail_err_ = 0;
};

/// Writes one piece to `out` and flushes it: the one output step of the program.
inline void emit(OutStream& out, std::string_view piece) { out.emit(piece); }

/// A file opened for reading, read in chunks of at most 4096 bytes.
/// Open, read and close failures throw Io with "openIn", "input", "closeIn".
/// A file can also be made over bytes in memory (tests, fuzzer), optionally
/// with a smaller chunk size so that refill boundaries can be exercised.
class InFile {
 public:
  static constexpr size_t kChunk = 4096;

  static InFile open(const std::string& path);
  static InFile from_memory(std::string bytes, size_t chunk = kChunk, std::string path = "<memory>");

  InFile(InFile&& other) noexcept;
  InFile& operator=(InFile&& other) noexcept;
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;
  ~InFile();

  /// Reads the next at most `chunk` bytes (never more than kChunk) into
  /// `out`, which has room for kChunk; returns how many, 0 at the end of
  /// the file.
  size_t read(char* out);

  void close();
  const std::string& path() const { return path_; }

 private:
  InFile() = default;
  int fd_ = -1;
  std::string path_;
  std::string memory_;
  size_t memory_pos_ = 0;
  size_t chunk_ = kChunk;
  bool in_memory_ = false;
};

}  // namespace sigview
