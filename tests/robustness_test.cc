// Large and hostile inputs through the whole pipeline, in process: each must
// end in a model (status 0) or a located message (status 1), never a crash.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver/run.h"
#include "model/io.h"
#include "tests/fixed_header.h"

namespace sigview {
namespace {

struct Result {
  int status;
  std::string out;
  std::string err;
};

// The files are handed to the run from memory: nothing is written to disk,
// so parallel test runs cannot trip over each other's files.
Result run_on(const std::string& name, const std::string& input) {
  const std::map<std::string, std::string> files{{"header.h", kFixedHeader}, {name, input}};
  Result r;
  OutStream out(&r.out, "<stdout>"), err(&r.err, "<stderr>");
  RunOptions options;
  options.memory_files = &files;
  r.status = run({"--header", "header.h", name}, out, err, options);
  return r;
}

std::string define(const std::string& params, const std::string& rest = "") {
  return "/*[define]\ndef m.f(" + params + ") -> None: pass\n" + rest + "[define_end]*/\n";
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(Robustness, LargeInputsGiveAModel) {
  std::string list = "a: int = [0";
  std::string call = "a: int = f(k0 = 0";
  std::string sum = "a: int = 0";
  for (int i = 1; i < 100000; ++i) {
    list += ", " + std::to_string(i);
    call += ", k" + std::to_string(i) + " = 0";
    sum += " + " + std::to_string(i);
  }
  const std::string init = "%%\nint a = 0;\n";
  struct Case {
    const char* name;
    std::string input;
  } cases[] = {
      {"plain.c", repeat("int x = \"text\"; /* c */\n", 400000)},          // ~10 MB of plain text
      {"line.c", "int x = " + std::string(1 << 20, 'y') + ";\n"},          // one 1 MB line
      {"blocks.c", repeat(define("a: object"), 100000)},                    // 100,000 blocks
      {"cleanup.c", define("a: object", "%%\n%%\n" + repeat("free(p);\n", 560000))},  // 5 MB cleanup
      {"parens.c", define("a: int = " + std::string(100000, '(') + "1" + std::string(100000, ')'), init)},
      {"list.c", define(list + "]", init)},
      {"call.c", define(call + ")", init)},
      {"sum.c", define(sum, init)},
  };
  for (const Case& c : cases) {
    Result r = run_on(c.name, c.input);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out.rfind("PROGRAM[", 0), 0u) << c.name;
  }
}

TEST(Robustness, EveryByteInEveryBlockKindEndsCleanly) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  struct Case {
    const char* name;
    std::string input;
    int status;
  } cases[] = {
      {"bytes_source.c", all, 0},
      {"bytes_header.c", "/*[converter]\n" + all + "\n[converter_end]*/\n", 1},
      {"bytes_define.c", "/*[define]\n" + all + "\n[define_end]*/\n", 1},
      {"bytes_cdecl.c", "/*[define]\ndef m.f() -> None: pass\n%%\n" + all + "\n[define_end]*/\n", 1},
      {"bytes_init.c", "/*[define]\ndef m.f() -> None: pass\n%%\nint a = " + all + ";\n[define_end]*/\n", 1},
      {"bytes_cleanup.c", "/*[define]\ndef m.f() -> None: pass\n%%\n%%\n" + all + "\n[define_end]*/\n", 0},
  };
  for (const Case& c : cases) {
    Result r = run_on(c.name, c.input);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    if (c.status == 1) {
      EXPECT_NE(r.err.find(c.name), std::string::npos) << c.name << ": " << r.err;
    }
  }
}

}  // namespace
}  // namespace sigview
