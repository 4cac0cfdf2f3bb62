#include "model/io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace sigview {
namespace {

// A pipe whose read end the test drains; closed at the end of the test.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  std::string drain() {
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    return out;
  }
};

TEST(OutStream, DescriptorGetsEveryPieceInOrder) {
  Pipe pipe;
  OutStream out(pipe.fds[1], "<pipe>");
  for (std::string_view piece : {"PROGRAM[", "\n", "", "  SOURCE[...]]", "\n"}) emit(out, piece);
  EXPECT_EQ(pipe.drain(), "PROGRAM[\n  SOURCE[...]]\n");
  EXPECT_EQ(out.pieces(), 5);
}

TEST(OutStream, EmptyPieceWritesNothing) {
  // A descriptor that fails every write: the empty piece never reaches it.
  OutStream out(-1, "<bad>");
  EXPECT_NO_THROW(emit(out, ""));
  try {
    emit(out, "x");
    FAIL();
  } catch (const Io& io) {
    EXPECT_EQ(describe_io(io), "Io: flushOut \"<bad>\" failed with SysErr: Bad file descriptor [badf]");
  }
  EXPECT_EQ(out.pieces(), 2);
}

TEST(OutStream, ShortWriteGoesOnThenFailureIsFlushOut) {
  // A non-blocking pipe of one page takes the first 4096 bytes of a longer
  // piece, then refuses the rest: the rest is tried, and that failure is the
  // piece's Io.
  Pipe pipe;
  if (::fcntl(pipe.fds[1], F_SETPIPE_SZ, 4096) < 0) GTEST_SKIP() << "pipe size cannot be set";
  const int capacity = ::fcntl(pipe.fds[1], F_GETPIPE_SZ);
  ::fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK);
  std::string piece(static_cast<size_t>(capacity) + 1000, 'a');
  for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + i % 26);
  OutStream out(pipe.fds[1], "<stdout>");
  try {
    emit(out, piece);
    FAIL();
  } catch (const Io& io) {
    EXPECT_EQ(io.op, "flushOut");
    EXPECT_EQ(io.name, "<stdout>");
    EXPECT_EQ(io.err, EAGAIN);
  }
  EXPECT_EQ(pipe.drain(), piece.substr(0, static_cast<size_t>(capacity)));
}

TEST(OutStream, FailureSeamAppliesToDescriptors) {
  Pipe pipe;
  OutStream out(pipe.fds[1], "<stdout>");
  emit(out, "a");
  out.fail_from_piece(3, 28);
  emit(out, "b");
  EXPECT_THROW(emit(out, "c"), Io);
  EXPECT_THROW(emit(out, "d"), Io);
  EXPECT_EQ(pipe.drain(), "ab");
  EXPECT_EQ(out.pieces(), 4);
}

}  // namespace
}  // namespace sigview
