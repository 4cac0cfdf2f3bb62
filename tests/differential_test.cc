// The two ways of parsing plain text side by side: every case runs through
// the whole pipeline once with plain-text runs taken whole by the scanner and
// once token by token, and the two runs must agree on standard output,
// standard error, the number of writes to each and the exit status. The
// cases are the fixtures, the examples, hand-made inputs that put the ends of
// runs where the scanner is most likely to slip (refill boundaries, errors
// and end of file right after a run) and seeded mutations of the fixtures.
// Everything is deterministic: a failing case is found again by its name.
// With SIGVIEW_DIFF_TRACE set, each case is named on standard error before
// it runs, so that a case that crashes can be found too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "lexer/lexer.h"
#include "model/arena.h"
#include "model/error.h"
#include "model/io.h"
#include "parser/engine.h"
#include "parser/tables.h"
#include "parser/tree_dump.h"
#include "tests/fixed_header.h"

namespace sigview {
namespace {

using namespace std::string_literals;  // "..."s keeps embedded NUL bytes

// One run of the program: its arguments and the files it may read, by path.
struct Case {
  std::string name;
  std::vector<std::string> args;
  std::map<std::string, std::string> files;
};

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  int64_t out_pieces = 0;
  int64_t err_pieces = 0;
};

Outcome run_case(const Case& c, bool fast) {
  Outcome r;
  OutStream out(&r.out, "<stdout>"), err(&r.err, "<stderr>");
  RunOptions options;
  options.memory_files = &c.files;
  options.fast_literal_runs = fast;
  r.status = run(c.args, out, err, options);
  r.out_pieces = out.pieces();
  r.err_pieces = err.pieces();
  return r;
}

// One file through the scanner and the parser alone: the tree with every
// offset and text (plain text outside blocks never reaches the output, so
// only the tree shows it), or the message that ended the parse, then the
// line starts the scanner counted.
std::string parse_outcome(const std::string& bytes, bool fast) {
  std::string err;
  OutStream err_stream(&err, "<stderr>");
  ErrorState state;
  state.reset("t.c");
  ErrorContext context{err_stream, state};
  InFile input = InFile::from_memory(bytes, InFile::kChunk, "t.c");
  Arena arena;
  std::string result;
  try {
    Lexer lexer(input, context, build_lexer_tables(), arena);
    TokenBuffer tokens([&lexer] { return lexer.next_token(); });
    ParseRun run{build_parse_tables(), tokens, arena, context};
    run.join_literal_runs = true;
    run.fast_literal_runs = fast;
    run.lexer = &lexer;
    result = dump_tree(parse_tokens(run), {.offsets = true});
  } catch (const Error&) {
    result = "error " + err;
  } catch (const Overflow&) {
    result = "overflow";
  }
  result += "\nline starts:";
  for (int32_t start : state.line_starts) result += " " + std::to_string(start);
  return result;
}

// ---------------------------------------------------------------------------
// Comparing and reporting

// Up to 240 bytes of `text` around offset `at`, with unprintable bytes escaped
// so that a NUL, a CR or a high byte shows in the failure message.
std::string excerpt(const std::string& text, size_t at) {
  const size_t from = at > 80 ? at - 80 : 0;
  const size_t to = std::min(text.size(), from + 240);
  std::string shown = from > 0 ? "..." : "";
  for (size_t i = from; i < to; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      shown += "\\n";
    } else if (b == '\\') {
      shown += "\\\\";
    } else if (b >= 0x20 && b < 0x7f) {
      shown += static_cast<char>(b);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      shown += hex;
    }
  }
  if (to < text.size()) shown += "...";
  return shown;
}

// Empty when the two texts are equal; else where they part and both sides there.
std::string text_difference(const char* stream, const std::string& fast, const std::string& slow) {
  if (fast == slow) return "";
  size_t at = 0;
  while (at < fast.size() && at < slow.size() && fast[at] == slow[at]) ++at;
  std::ostringstream s;
  s << stream << " differs at byte " << at << " (fast " << fast.size() << " bytes, token by token "
    << slow.size() << " bytes)\n  fast:  " << excerpt(fast, at) << "\n  token: " << excerpt(slow, at)
    << "\n";
  return s.str();
}

// Runs cases both ways and counts the disagreements; only the first few are
// reported in full, so that a broken fast path does not bury the log.
class Differ {
 public:
  Differ() : trace_(std::getenv("SIGVIEW_DIFF_TRACE") != nullptr) {}

  // Returns the token-by-token outcome, for checks on the case itself.
  Outcome check(const Case& c) {
    ++cases_;
    if (trace_) std::fprintf(stderr, "case %s\n", c.name.c_str());
    const Outcome fast = run_case(c, true);
    const Outcome slow = run_case(c, false);
    ++statuses_[slow.status];
    std::string diff = text_difference("standard output", fast.out, slow.out) +
                       text_difference("standard error", fast.err, slow.err);
    if (fast.status != slow.status || fast.out_pieces != slow.out_pieces ||
        fast.err_pieces != slow.err_pieces) {
      std::ostringstream s;
      s << "status fast " << fast.status << " / token by token " << slow.status
        << "; writes to standard output " << fast.out_pieces << " / " << slow.out_pieces
        << "; writes to standard error " << fast.err_pieces << " / " << slow.err_pieces << "\n";
      diff += s.str();
    }
    for (const auto& [path, bytes] : c.files) {
      diff += text_difference(("the tree of " + path).c_str(), parse_outcome(bytes, true),
                              parse_outcome(bytes, false));
    }
    if (!diff.empty() && ++mismatches_ <= kReported) {
      ADD_FAILURE() << "case " << c.name << ": the fast path changes the run\n" << diff;
    }
    return slow;
  }

  ~Differ() {
    if (mismatches_ > 0) {
      ADD_FAILURE() << mismatches_ << " of " << cases_ << " cases differ (the first " << kReported
                    << " are shown)";
    }
  }

  int cases() const { return cases_; }
  int with_status(int status) const {
    const auto found = statuses_.find(status);
    return found == statuses_.end() ? 0 : found->second;
  }

 private:
  static constexpr int kReported = 10;
  bool trace_;
  int cases_ = 0;
  int mismatches_ = 0;
  std::map<int, int> statuses_;
};

// ---------------------------------------------------------------------------
// The fixtures and the examples

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Recorded {
  Case c;
  std::string stdout_text;
  std::string stderr_text;
  int status;
};

// Each fixture folder as the fixture script runs it: the arguments from
// `args` (one a line) or the default, and whichever of header.h and input.c
// are present under the names the arguments use.
std::vector<Recorded> fixtures() {
  const std::filesystem::path root = std::filesystem::path(SIGVIEW_SOURCE_DIR) / "tests" / "fixtures";
  std::vector<std::filesystem::path> dirs;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());
  std::vector<Recorded> all;
  for (const std::filesystem::path& dir : dirs) {
    Recorded r;
    r.c.name = dir.filename().string();
    r.c.args = {"--header", "header.h", "input.c"};
    if (std::filesystem::exists(dir / "args")) {
      r.c.args.clear();
      std::istringstream lines(read_file(dir / "args"));
      for (std::string line; std::getline(lines, line);) r.c.args.push_back(line);
    }
    for (const char* file : {"header.h", "input.c"}) {
      if (std::filesystem::exists(dir / file)) r.c.files[file] = read_file(dir / file);
    }
    r.stdout_text = read_file(dir / "expected_stdout");
    r.stderr_text = read_file(dir / "expected_stderr");
    r.status = std::stoi(read_file(dir / "expected_status"));
    all.push_back(std::move(r));
  }
  return all;
}

Case examples() {
  const std::filesystem::path dir = std::filesystem::path(SIGVIEW_SOURCE_DIR) / "examples";
  return {"examples",
          {"--header", "converters.h", "module.c"},
          {{"converters.h", read_file(dir / "converters.h")}, {"module.c", read_file(dir / "module.c")}}};
}

TEST(Differential, FixturesAndExamples) {
  Differ differ;
  for (const Recorded& r : fixtures()) {
    const Outcome slow = differ.check(r.c);
    // The in-memory run is the run the fixture records.
    EXPECT_EQ(slow.out, r.stdout_text) << r.c.name;
    EXPECT_EQ(slow.err, r.stderr_text) << r.c.name;
    EXPECT_EQ(slow.status, r.status) << r.c.name;
  }
  const Outcome slow = differ.check(examples());
  EXPECT_EQ(slow.status, 0) << slow.err;
}

// ---------------------------------------------------------------------------
// Hand-made cases at the edges of runs

Case module_case(std::string name, std::string module, std::string header = kFixedHeader) {
  return {std::move(name), {"--header", "h.h", "m.c"}, {{"h.h", std::move(header)}, {"m.c", std::move(module)}}};
}

// `unit` repeated and cut to exactly `size` bytes.
std::string filler(const std::string& unit, size_t size) {
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) text += unit;
  text.resize(size);
  return text;
}

// Kinds of plain text to fill with. None holds ";", "%%" or a whole block
// marker, not even in quotes (a cut quoted run would open the block), so each
// stays plain text in the source, in a C initialiser and in a cleanup
// section; several hold what a marker or a quoted run begins with.
const std::string kFillers[] = {
    "int x = f(a, b) /* note */ [i]\n",               // C-like lines
    "abcdefghijklmnopqrstuvwxyz_0123456789",          // one long line
    "\"a quoted run\" and \"/*[defin\" x ",           // quoted runs, a marker's start in one
    "\tint y\r\n  \t z\r\n",                          // tabs and CRLF
    "a / b /*[defin /*[converte */ \x80\xff\x01"s     // slashes, marker prefixes,
    "\0 [define_output_end \"\n"s,                    //   NUL, high bytes, a lone quote
};
constexpr size_t kFillerKinds = sizeof kFillers / sizeof kFillers[0];

const std::string kDefineOpen = "/*[define]\ndef m.f(a: int, s: \"x#\") -> None: pass\n";

// Text before the point of interest in a file: `prefix`, then filler, then
// `tail`; the filler is sized so that the first `key` in `tail` (its start)
// lands on the chosen offset. An empty `unit` means the rotating fillers.
struct Edge {
  const char* name;
  std::string prefix;
  std::string unit;
  std::string tail;
  std::string key;
  bool in_header;  // the header file is built so; the module is then valid
};

const Edge kEdges[] = {
    // In plain source text: what ends a run.
    {"define", "", "", kDefineOpen + "%%\nint a = 0;\n[define_end]*/\nafter\n", "/*[define", false},
    {"define_output_end", "", "", "/*[define_output_end]*/\n", "/*", false},
    {"converter_block", "", "", "/*[converter]\nx: int -> int res;\n[converter_end]*/\n", "/*", false},
    {"quoted_run", "", "", "\"a quoted /*[define] run\" after\n", "\"", false},
    {"unterminated_quote", "", "", "\"no closing quote\nnext line\n", "\"", false},
    {"newline", "", "", "\nafter\n", "\n", false},
    {"crlf", "", "", "\r\nafter\r\n", "\r", false},
    {"slash", "", "", "/ *[define /*[converte\n", "/", false},
    {"end_of_file", "", "", "", "", false},
    {"end_of_file_after_slash", "", "", "/", "/", false},
    {"define_without_sections", "", "", "/*[define]\n[define_end]*/\n", "/*", false},
    {"define_end_in_source", "", "", "[define_end]*/\n", "[", false},
    {"illegal_after_run", "", "", "/*[define]\ndef m.f($) -> None: pass\n[define_end]*/\n", "/*", false},
    // In a define block: two-word tokens and long tokens across a refill.
    {"not_in", "", "", "/*[define]\ndef m.f(a: int = 1 if b not in c else 2) -> None: pass\n%%\nint a = 0;\n"
                       "[define_end]*/\n", "not in", false},
    {"is_not", "", "", "/*[define]\ndef m.f(a: int = b is not c) -> None: pass\n%%\nint a = 0;\n[define_end]*/\n",
     "is not", false},
    {"is_nothing", "", "", "/*[define]\ndef m.f(a: int = b is nothing) -> None: pass\n%%\nint a = 0;\n"
                           "[define_end]*/\n", "is", false},
    {"not_inx", "", "", "/*[define]\ndef m.f(a: int = b not\tinx) -> None: pass\n%%\nint a = 0;\n"
                        "[define_end]*/\n", "not", false},
    {"long_name", "/*[define]\ndef m.f(a: int = ", "x", ") -> None: pass\n%%\nint a = 0;\n[define_end]*/\n", ")",
     false},
    {"long_string", "/*[define]\ndef m.f(a: int = \"", "s", "\") -> None: pass\n%%\nint a = 0;\n[define_end]*/\n",
     "\"", false},
    {"long_comment", "/*[define]\n# ", "c", "\ndef m.f() -> None: pass\n[define_end]*/\n", "\n", false},
    {"error_after_blanks", "/*[define]\ndef m.f(a: int", " \t", " b: int) -> None: pass\n[define_end]*/\n", "b",
     false},
    // In a C initialiser, where a run ends at ";".
    {"initialiser_end", kDefineOpen + "%%\nint a = ", "", ";\n[define_end]*/\n", ";", false},
    {"initialiser_quote", kDefineOpen + "%%\nint a = ", "", "\"x;y\";\n[define_end]*/\n", "\"", false},
    {"initialiser_newline", kDefineOpen + "%%\nint a = ", "", "\n;\n[define_end]*/\n", "\n", false},
    {"initialiser_end_marker", kDefineOpen + "%%\nint a = ", "", "[define_end]*/\n", "[", false},
    {"initialiser_end_of_file", kDefineOpen + "%%\nint a = ", "", "", "", false},
    {"initialiser_then_error", kDefineOpen + "%%\nint a = ", "", ";\nint 5;\n[define_end]*/\n", ";", false},
    // In a cleanup section.
    {"cleanup_end", kDefineOpen + "%%\n%%\n", "", "[define_end]*/\nafter\n", "[", false},
    {"cleanup_quote", kDefineOpen + "%%\n%%\n", "", "\"[define_end]*/\"[define_end]*/\n", "\"", false},
    {"cleanup_crlf", kDefineOpen + "%%\n%%\n", "", "\r\n[define_end]*/\r\n", "\r", false},
    {"cleanup_end_of_file", kDefineOpen + "%%\n%%\n", "", "", "", false},
    {"cleanup_then_error", kDefineOpen + "%%\n%%\n", "", "[define_end]*/\n/*[define]\ndef (\n[define_end]*/\n",
     "[", false},
    // In the header.
    {"header_converter", "", "", kFixedHeader, "/*", true},
    {"header_error", "", "", "/*[converter]\nobject: object -> VxObject *res $;\n[converter_end]*/\n", "/*", true},
    {"header_end_of_file", "", "", "", "", true},
};

// The offsets around the first two refills (at 4096 and 8192) where the point
// of interest goes: from 10 bytes before to 4 bytes after, so that short
// tokens both end and begin at a boundary.
std::vector<size_t> refill_offsets() {
  std::vector<size_t> offsets;
  for (size_t base : {size_t{4086}, size_t{8186}}) {
    for (size_t at = base; at <= base + 14; ++at) offsets.push_back(at);
  }
  return offsets;
}

std::string edge_text(const Edge& e, size_t offset, size_t kind) {
  const size_t key_at = e.prefix.size() + e.tail.find(e.key);
  const std::string& unit = e.unit.empty() ? kFillers[kind] : e.unit;
  return e.prefix + filler(unit, offset - key_at) + e.tail;
}

const std::string kValidModule = kDefineOpen + "%%\nint a = 0;\n[define_end]*/\n";

TEST(Differential, RunEdgesAtRefills) {
  Differ differ;
  const std::vector<size_t> offsets = refill_offsets();
  for (size_t e = 0; e < std::size(kEdges); ++e) {
    const Edge& edge = kEdges[e];
    for (size_t i = 0; i < offsets.size(); ++i) {
      // Each edge meets every filler kind across its offsets.
      const size_t kind = (i + e) % kFillerKinds;
      const std::string text = edge_text(edge, offsets[i], kind);
      const std::string name =
          std::string(edge.name) + " at " + std::to_string(offsets[i]) + " after filler " + std::to_string(kind);
      differ.check(edge.in_header ? module_case(name, kValidModule, text) : module_case(name, text));
    }
  }
  // Both a model and an error must be among the outcomes, else the edges test little.
  EXPECT_GT(differ.with_status(0), differ.cases() / 5);
  EXPECT_GT(differ.with_status(1), differ.cases() / 5);
}

TEST(Differential, LongRuns) {
  // 100 KB of every filler kind and of markers in quotes, line by line, and no block.
  std::string plain;
  for (size_t i = 0; plain.size() < 100000; ++i) {
    plain += kFillers[i % kFillerKinds] + "\"/*[define]\" \"/*[converter]\"\n";
  }
  const std::string lines = filler("x = y + z /* a line */\n", 50000);
  const std::string crlf_lines = filler("x = \"y\"\r\n", 50000);
  const std::string cr_lines = filler("x\ry\r", 50000);
  const std::string bad_spec = "/*[define]\ndef m.f(a: int b: int) -> None: pass\n[define_end]*/\n";
  // The inside of a quoted run many windows long, with what would end a
  // run or a block outside quotes.
  const std::string quoted = filler("a /*[define] ;[define_end]*/ %% ", 30000);
  const Case cases[] = {
      module_case("plain_100k", plain),
      module_case("plain_100k_then_define", plain + kValidModule + plain),
      module_case("plain_100k_no_final_newline", plain + "tail"),
      module_case("define_end_in_source", plain + "[define_end]*/\n" + kValidModule),
      module_case("define_missing_sections", plain + "/*[define]\n[define_end]*/\n"),
      module_case("define_missing_end", plain + "/*[define]\ndef m.f() -> None: pass\n"),
      module_case("define_marker_cut", plain + "/*[defin"),
      module_case("define_after_define_output_end", plain + "/*[define_output_end]*/" + plain + kValidModule),
      // Errors located many lines after long runs, with each kind of line end.
      module_case("error_after_lf_lines", lines + bad_spec),
      module_case("error_after_crlf_lines", crlf_lines + bad_spec),
      module_case("error_after_cr_lines", cr_lines + bad_spec),
      module_case("illegal_after_lines", lines + "/*[define]\ndef m.f(a: int ?) -> None: pass\n[define_end]*/\n"),
      // Long C initialisers and cleanup sections, then errors.
      module_case("long_initialiser", kDefineOpen + "%%\nint a = " + lines + "0;\n[define_end]*/\n"),
      module_case("long_initialiser_then_error", kDefineOpen + "%%\nint a = " + crlf_lines + "0;\nint 5;\n"),
      module_case("long_initialiser_cut", kDefineOpen + "%%\nint a = " + lines),
      module_case("long_cleanup", kDefineOpen + "%%\n%%\n" + lines + "[define_end]*/\n" + lines),
      module_case("long_cleanup_cut", kDefineOpen + "%%\n%%\n" + crlf_lines),
      module_case("long_cleanup_then_error", kDefineOpen + "%%\n%%\n" + lines + "[define_end]*/\n" + lines + bad_spec),
      // Quoted runs longer than the window: closed, unclosed, cut by the end
      // of the file, in an initialiser and in cleanup text, then an error.
      module_case("long_quoted_run", "x \""s + quoted + "\" y\n" + kValidModule),
      module_case("long_unclosed_quoted_run", "x \""s + quoted + "\ny\n" + kValidModule),
      module_case("long_quoted_run_cut", "x \""s + quoted),
      module_case("long_quoted_initialiser", kDefineOpen + "%%\nint a = \"" + quoted + "\";\n[define_end]*/\n"),
      module_case("long_quoted_cleanup_then_error",
                  kDefineOpen + "%%\n%%\n\"" + quoted + "\"\n[define_end]*/\n" + quoted + bad_spec),
      // A long header before its block, and before an error in it.
      module_case("long_header", kValidModule, plain + kFixedHeader + plain),
      module_case("long_header_then_error", kValidModule, lines + "/*[converter]\nx: int -> int res $;\n"),
  };
  Differ differ;
  for (const Case& c : cases) differ.check(c);
}

// ---------------------------------------------------------------------------
// Seeded mutations of the fixtures and the examples

const std::string kMarkers[] = {
    "/*[converter]", "[converter_end]*/", "/*[define", "[define_end]*/", "/*[define_output_end]*/", "%%",
};

// Single bytes worth inserting: those that start or end tokens and runs, line
// ends, NUL and high bytes.
const std::string kBytes = "\"/*[]%;=(),:.'#\\$?! aZ9_\n\r\t\0\x80\xa0\xff"s;

// Short texts worth inserting: two-word tokens and their near misses, quoted
// runs, comment and marker pieces, keywords, numbers and strings.
const std::string kSnippets[] = {
    "not in", "is not", "not\tinx", "is nothing", "not", "in", "\"quoted run\"", "\"unterminated", "'s'",
    "b\"x\"", "/", "/*", "*/", "//", "**", "->", "...", "0x1F", "1.5e-3j", "None", "True", "pass", "def",
    "lambda", "\r\n", "\n\n", "\t", "int a = 1;", ";", "=",
};

// Where a refill boundary is worth placing: a marker, a quote, a line end,
// a two-word token, a section marker or a ";".
const std::string kKeys[] = {
    "/*[", "[define_end]*/", "[converter_end]*/", "\"", "\n", "not in", "is not", "%%", ";",
};

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  // mt19937's output is fixed by the standard; the distributions are not,
  // so cases are drawn with a plain remainder to stay the same everywhere.
  // For the same reason no expression draws twice where the order of
  // evaluation is unspecified (the operands of + or of a call).
  size_t below(size_t n) { return n == 0 ? 0 : rng_() % n; }
  bool one_in(size_t n) { return below(n) == 0; }

  // One random change to `text`; `other` is the case's other file, a source
  // of pieces that belong to the other kind of file.
  void mutate(std::string& text, const std::string& other) {
    switch (below(10)) {
      case 0:  // insert bytes
        for (size_t n = 1 + below(8), at = below(text.size() + 1); n > 0; --n) {
          text.insert(at, 1, one_in(4) ? static_cast<char>(below(256)) : kBytes[below(kBytes.size())]);
        }
        break;
      case 1:  // delete bytes
        if (!text.empty()) {
          const size_t at = below(text.size());
          text.erase(at, 1 + below(16));
        }
        break;
      case 2:  // replace a byte
        if (!text.empty()) {
          const size_t at = below(text.size());
          text[at] = kBytes[below(kBytes.size())];
        }
        break;
      case 3:
        insert(text, kSnippets[below(std::size(kSnippets))]);
        break;
      case 4:
        marker(text);
        break;
      case 5:
        line_ends(text);
        break;
      case 6: {  // copy a piece of either file somewhere
        const std::string& from = one_in(2) ? other : text;
        const size_t start = below(from.size() + 1);
        insert(text, from.substr(start, 1 + below(64)));
        break;
      }
      case 7:
      case 8:
        pad_to_refill(text);
        break;
      default: {  // cut short, anywhere or near a refill boundary
        size_t cut = below(text.size() + 1);
        size_t near_refill = one_in(2) ? 4094 : 8190;
        near_refill += below(6);
        if (one_in(2) && near_refill < text.size()) cut = near_refill;
        text.resize(cut);
        break;
      }
    }
  }

 private:
  void insert(std::string& text, const std::string& piece) { text.insert(below(text.size() + 1), piece); }

  // Drops, duplicates or moves one block marker, or adds one anywhere.
  void marker(std::string& text) {
    const std::string& m = kMarkers[below(std::size(kMarkers))];
    std::vector<size_t> found;
    for (size_t at = text.find(m); at != std::string::npos; at = text.find(m, at + 1)) found.push_back(at);
    if (found.empty() || one_in(4)) {
      insert(text, m);
      return;
    }
    const size_t at = found[below(found.size())];
    switch (below(3)) {
      case 0:  // drop
        text.erase(at, m.size());
        break;
      case 1:  // duplicate, in place or elsewhere
        if (one_in(2)) {
          text.insert(at, m);
        } else {
          insert(text, m);
        }
        break;
      default:  // move
        text.erase(at, m.size());
        insert(text, m);
        break;
    }
  }

  // Turns one or every LF into CRLF, or adds a lone CR or a tab.
  void line_ends(std::string& text) {
    switch (below(4)) {
      case 0: {
        std::string crlf;
        for (char b : text) crlf += b == '\n' ? "\r\n" : std::string(1, b);
        text = crlf;
        break;
      }
      case 1: {
        const size_t at = text.find('\n', below(text.size() + 1));
        if (at != std::string::npos) text.insert(at, 1, '\r');
        break;
      }
      case 2:
        insert(text, "\r");
        break;
      default:
        insert(text, "\t");
        break;
    }
  }

  // Pads the text so that a point of interest (or any point) lands a few
  // bytes before, on or after the first or the second refill boundary. The
  // padding goes right before that point or anywhere before it, so it may be
  // plain text, a cleanup section, an initialiser or one long token.
  void pad_to_refill(std::string& text) {
    size_t point = below(text.size() + 1);
    if (!one_in(4)) {
      const std::string& key = kKeys[below(std::size(kKeys))];
      const size_t found = text.find(key, below(text.size() + 1));
      if (found != std::string::npos) point = found;
    }
    size_t target = one_in(2) ? 4086 : 8186;
    target += below(15);
    if (point > target) return;
    const size_t at = one_in(2) ? point : below(point + 1);
    const std::string unit = one_in(5) ? std::string(1, "x \"/1"[below(5)]) : kFillers[below(kFillerKinds)];
    text.insert(at, filler(unit, target - point));
  }

  std::mt19937 rng_;
};

// A name's hash, so that each base's mutants keep their seeds when fixtures
// are added or removed.
uint32_t name_hash(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char b : name) h = (h ^ b) * 16777619u;
  return h;
}

TEST(Differential, SeededMutations) {
  constexpr int kMutantsPerBase = 64;
  std::vector<Case> bases;
  for (Recorded& r : fixtures()) {
    // Without its header a run ends before it reads anything.
    if (r.c.files.count("header.h") > 0) bases.push_back(std::move(r.c));
  }
  bases.push_back(examples());
  Differ differ;
  for (const Case& base : bases) {
    // The module is the last argument; the other file, if present, is the header.
    const std::string& module = base.args.back();
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : base.files) paths.push_back(path);
    if (paths.size() == 2 && paths[0] == module) std::swap(paths[0], paths[1]);
    for (int k = 0; k < kMutantsPerBase; ++k) {
      const uint32_t seed = name_hash(base.name) + static_cast<uint32_t>(k);
      Mutator m(seed);
      Case c = base;
      c.name = base.name + " mutant " + std::to_string(k) + " (seed " + std::to_string(seed) + ")";
      for (size_t changes = 1 + m.below(4); changes > 0; --changes) {
        // Mostly the module (paths.back()): a broken header ends the run before it.
        const size_t which = paths.size() == 2 && m.one_in(4) ? 0 : paths.size() - 1;
        m.mutate(c.files[paths[which]], c.files[paths[paths.size() - 1 - which]]);
      }
      differ.check(c);
    }
  }
  EXPECT_GT(differ.with_status(0), differ.cases() / 10);
}

}  // namespace
}  // namespace sigview
