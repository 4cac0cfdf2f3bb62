// Large and hostile inputs through the whole pipeline, in process: each must
// end in a model (status 0) or a located message (status 1), never a crash.
#include <gtest/gtest.h>

#include <algorithm>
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

// `size` bytes of text for a literal run, from a fixed seed: mostly letters
// and blanks, with high bytes and double-quoted runs of up to 20 KB (holding
// "[" and "%"), so that the run grows by stretches of plain text and by
// single tokens that read past the scanner's window. It starts and ends
// with a letter and holds no newline and no ";".
std::string run_text(size_t size) {
  std::string text;
  text.reserve(size + 20000);
  uint32_t seed = 7;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  while (text.size() < size) {
    const uint32_t r = next();
    if (r % 512 == 0) {
      text += '"';
      text.append(next() % 20000, 'q');
      text += "[%\xe9\"";
    } else {
      static const char kBytes[] = "ab cd\xc3\xa9" "ef gh ijk";
      static_assert(sizeof kBytes == 17);
      text += kBytes[r % 16];
    }
  }
  text.resize(size);
  text.front() = 'a';
  text.back() = 'z';
  return text;
}

TEST(Robustness, LongRunsArePrintedWhole) {
  // A definition's C variable and cleanup text are runs of plain-text tokens,
  // joined in a buffer that grows as the run is read: from the arena's
  // blocks to a buffer of its own at 64 KiB, into fresh pages at the huge
  // page size, four times over from 4 MiB on. Each must be printed byte for
  // byte as it stands in the file, whatever its length against the points
  // where the buffer grows or changes hands.
  const auto module = [](std::string_view init, std::string_view cleanup) {
    return define("a: int", "%%\nint a = " + std::string(init) + ";\n%%\n" + std::string(cleanup) + "\n");
  };
  // The model around the two texts, from the same definition with short
  // stand-ins: a text without newlines is printed as it is.
  const Result frame = run_on("m.c", module("@1@", "@2@"));
  ASSERT_EQ(frame.status, 0) << frame.err;
  const size_t init_at = frame.out.find("@1@");
  const size_t cleanup_at = frame.out.find("@2@");
  ASSERT_LT(init_at, cleanup_at);
  ASSERT_NE(cleanup_at, std::string::npos) << frame.out;
  const std::string longest = run_text((16u << 20) + 1);
  for (size_t point : {size_t{4096}, size_t{64} << 10, size_t{2} << 20, size_t{4} << 20, size_t{16} << 20}) {
    for (size_t size : {point - 1, point, point + 1}) {
      std::string text = longest.substr(0, size);
      text.back() = 'z';
      const Result r = run_on("m.c", module(text, text));
      ASSERT_EQ(r.status, 0) << size << ": " << r.err;
      std::string want = frame.out;
      want.replace(cleanup_at, 3, text);
      want.replace(init_at, 3, text);
      // On a difference, where it is rather than 32 MB of text.
      const auto diff = std::mismatch(r.out.begin(), r.out.end(), want.begin(), want.end());
      EXPECT_TRUE(r.out == want) << "texts of " << size << " bytes: output of " << r.out.size() << " bytes, "
                                 << want.size() << " expected, first difference at "
                                 << (diff.first - r.out.begin());
    }
  }
}

}  // namespace
}  // namespace sigview
