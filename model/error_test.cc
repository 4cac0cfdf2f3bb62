/*
 * Tests error placement and report text against a memory-sink OutStream, plus the failure seam, a
 * failed open and the overflow check of checked_add.
 */
#include "model/error.h"

#include <gtest/gtest.h>

namespace sigview {
namespace {

// Reports through a memory sink, checks that Error is thrown, and returns what was written.
std::string report(ErrorState& st, int32_t pos, std::string_view msg) {
  std::string sink;
  OutStream err(&sink);
  ErrorContext ctx{err, st};
  EXPECT_THROW(report_error(ctx, pos, msg), Error);
  return sink;
}

TEST(ReportError, PlacesPositionsByWalkingLineStarts) {
  // "ab\ncd\n" read to its end.
  ErrorState st;
  st.reset("f.c");
  st.newline_at(2);
  st.newline_at(5);
  // After the two newline_at calls, line_starts is [1,2,5] and line_number is 3, so each expected
  // text follows the backward walk of locate.
  struct Case {
    int32_t pos;
    const char* want;
  } cases[] = {
      {0, "f.c0.0: m\n"},   // first byte cannot be placed
      {1, "f.c0.0: m\n"},   // nor the second
      {2, "f.c:1.1: m\n"},  // the first newline
      {3, "f.c:2.1: m\n"},  // first byte after a newline is column 1
      {4, "f.c:2.2: m\n"},
      {5, "f.c:2.3: m\n"},  // a newline ends its own line
      {9, "f.c:3.4: m\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(report(st, c.pos, "m"), c.want) << c.pos;
}

TEST(ReportError, WritesEveryPieceSeparately) {
  ErrorState st;
  st.reset("x");
  std::string sink;
  OutStream err(&sink);
  ErrorContext ctx{err, st};
  EXPECT_THROW(report_error(ctx, 9, "msg"), Error);
  EXPECT_EQ(sink, "x:1.8: msg\n");
  EXPECT_EQ(err.pieces(), 8);  // name, ":", line, ".", column, ": ", message, newline
}

TEST(ReportError, InternalErrorHasNoLocation) {
  ErrorState st;
  st.reset("x");
  std::string sink;
  OutStream err(&sink);
  ErrorContext ctx{err, st};
  EXPECT_THROW(report_internal_error(ctx, "expected source block, got define block"), Error);
  EXPECT_EQ(sink, "Internal error: expected source block, got define block\n");
}

TEST(OutStream, FailingPieceLeavesEarlierPiecesAndThrowsIo) {
  std::string sink;
  OutStream out(&sink, "<stdout>");
  // The third piece and every later one fail with the given error; the throw comes before the sink
  // append, so only the first two pieces land.
  out.fail_from_piece(3, 28);
  emit(out, "a");
  emit(out, "b");
  try {
    emit(out, "c");
    FAIL();
  } catch (const Io& io) {
    EXPECT_EQ(io.op, "flushOut");
    EXPECT_EQ(describe_io(io), "Io: flushOut \"<stdout>\" failed with SysErr: No space left on device [nospc]");
  }
  EXPECT_EQ(sink, "ab");
}

TEST(InFile, MissingFileIsOpenInFailure) {
  try {
    // open throws Io with op openIn and the errno for a path it cannot open.
    InFile::open("/nonexistent/file.c");
    FAIL();
  } catch (const Io& io) {
    EXPECT_EQ(describe_io(io),
              "Io: openIn \"/nonexistent/file.c\" failed with SysErr: No such file or directory [noent]");
  }
}

TEST(CheckedAdd, DetectsOverflow) {
  // The largest int32_t still fits; one more overflows.
  EXPECT_EQ(checked_add(2147483646, 1), 2147483647);
  EXPECT_THROW(checked_add(2147483647, 1), Overflow);
}

}  // namespace
}  // namespace sigview
