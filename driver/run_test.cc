/*
 * Checks the driver end to end: the argument forms parse_command_line accepts, then run with both
 * streams captured in strings. It covers the usage text with status 1, a header that cannot be
 * opened, a standard output whose flush fails, and a plain-text input that prints as one source
 * item with status 0. Failures that escape run_checked show as one "unhandled exception: " line on
 * err, with status 1.
 */
#include "driver/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace sigview {
namespace {

// A null header marks args that must give nullopt. In the "first form wins" row, args[0] already
// equals the flag, so args[1] is taken as the header path before args[1] is ever compared with the
// flag.
TEST(CommandLine, AcceptedForms) {
  struct Case {
    std::vector<std::string> args;
    const char* header;  // nullptr: usage
    const char* input;
  } cases[] = {
      {{"f.c"}, "Include/converters.h", "f.c"},          // default header
      {{"--header", "h.h", "f.c"}, "h.h", "f.c"},        // flag first
      {{"f.c", "--header", "h.h"}, "h.h", "f.c"},        // flag second
      {{"--header", "--header", "f.c"}, "--header", "f.c"},  // first form wins
      {{}, nullptr, nullptr},
      {{"a", "b"}, nullptr, nullptr},
      {{"a", "b", "c"}, nullptr, nullptr},               // no flag in the first two places
      {{"a", "b", "--header"}, nullptr, nullptr},
      {{"a", "b", "c", "d"}, nullptr, nullptr},
      {{"--header=h", "x", "y"}, nullptr, nullptr},      // compared byte for byte
  };
  for (const Case& c : cases) {
    std::optional<CommandLine> cl = parse_command_line(c.args);
    if (c.header == nullptr) {
      EXPECT_FALSE(cl.has_value()) << c.args.size();
    } else {
      ASSERT_TRUE(cl.has_value());
      EXPECT_EQ(cl->header_path, c.header);
      EXPECT_EQ(cl->input_path, c.input);
    }
  }
}

TEST(Run, UsageGoesToStandardOutputWithStatusOne) {
  // Sizes 0, 2 and 4 miss both accepted sizes, 1 and 3, so usage goes to out and err stays empty.
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"a", "b"}, {"a", "b", "c", "d"}}) {
    std::string out_text, err_text;
    OutStream out(&out_text, "<stdout>"), err(&err_text, "<stderr>");
    EXPECT_EQ(run(args, out, err), 1);
    EXPECT_EQ(out_text, "sigview: usage: ./sigview [--header header] filename\n");
    EXPECT_EQ(err_text, "");
  }
}

TEST(Run, MissingHeaderIsUnhandledOpenFailure) {
  std::string out_text, err_text;
  OutStream out(&out_text, "<stdout>"), err(&err_text, "<stderr>");
  // The header is parsed first, so its open failure ends the run before the input path is read.
  // Nothing reaches out, because printing comes only after both parses.
  EXPECT_EQ(run({"--header", "/nonexistent/h.h", "/nonexistent/f.c"}, out, err), 1);
  EXPECT_EQ(out_text, "");
  EXPECT_EQ(err_text,
            "unhandled exception: Io: openIn \"/nonexistent/h.h\" failed with SysErr: No such file or "
            "directory [noent]\n");
}

}  // namespace
}  // namespace sigview

namespace sigview {
namespace {

std::string write_file(const std::string& name, const std::string& bytes) {
  std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

TEST(Run, FullStandardOutputIsUnhandledIoFailure) {
  const std::string header = write_file("full_header.h", "/* nothing */\n");
  const std::string input = write_file("full_input.c", "int x;\n");
  // Writes to /dev/full fail with ENOSPC. The Io failure therefore comes from flushing "<stdout>"
  // after the parses have succeeded, and run catches it.
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  OutStream out(fd, "<stdout>");
  std::string err_text;
  OutStream err(&err_text, "<stderr>");
  EXPECT_EQ(run({"--header", header, input}, out, err), 1);
  ::close(fd);
  EXPECT_EQ(err_text,
            "unhandled exception: Io: flushOut \"<stdout>\" failed with SysErr: No space left on device "
            "[nospc]\n");
}

TEST(Run, PlainTextInputPrintsOneSourceItem) {
  const std::string header = write_file("plain_header.h", "/* nothing */\n");
  const std::string input = write_file("plain_input.c", "int x;\n");
  std::string out_text, err_text;
  OutStream out(&out_text, "<stdout>"), err(&err_text, "<stderr>");
  EXPECT_EQ(run({"--header", header, input}, out, err), 0);
  // Plain text gives one ParsedSource, printed as "PROGRAM[", a newline, the item, "]" and an
  // empty line.
  EXPECT_EQ(out_text, "PROGRAM[\n  SOURCE[...]]\n\n");
  EXPECT_EQ(err_text, "");
}

}  // namespace
}  // namespace sigview
