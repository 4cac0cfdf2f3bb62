#include "driver/run.h"

#include <gtest/gtest.h>

namespace sigview {
namespace {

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
  EXPECT_EQ(run({"--header", "/nonexistent/h.h", "/nonexistent/f.c"}, out, err), 1);
  EXPECT_EQ(out_text, "");
  EXPECT_EQ(err_text,
            "unhandled exception: Io: openIn \"/nonexistent/h.h\" failed with SysErr: No such file or "
            "directory [noent]\n");
}

}  // namespace
}  // namespace sigview
