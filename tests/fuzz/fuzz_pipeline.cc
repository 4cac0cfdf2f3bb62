// libFuzzer target over the whole pipeline. Each input is split at its first
// 0x00 byte: the bytes before it are the converter header, the bytes after it
// the module source. An input without a 0x00 byte is the module alone, read
// with a small fixed header, so plain C files still make good seeds. Both
// files are handed to the run from memory (RunOptions::memory_files), and
// standard output and standard error are captured in memory: nothing is
// written to the disk.
//
// Any crash, hang, leak or sanitizer report is a fault, and so is every
// outcome the tool never gives for bad input: the run must end either with
// the model on standard output, nothing on standard error and status 0, or
// with nothing on standard output, exactly one located message on standard
// error and status 1. A failed definition check leaves its exception to the
// top-level handler, so its message, and only such a message, is followed by
// the line "unhandled exception: Error".
//
// Each input runs twice: as the program runs it, and with plain-text runs
// taken token by token (RunOptions::fast_literal_runs off). The two runs must
// agree byte for byte on standard output and standard error, and on the
// status.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/check_messages.h"
#include "driver/run.h"
#include "model/io.h"
#include "tests/fixed_header.h"

namespace {

constexpr char kSeparator = '\0';
constexpr const char* kHeaderPath = "h.h";
constexpr const char* kModulePath = "m.c";

// The line the top-level handler writes after a failed definition check.
constexpr std::string_view kCheckFailedLine = "unhandled exception: Error\n";

// A message of the definition checks (driver/check_messages.h): the only
// messages that reach the top-level handler. Every message of the lexer, the
// parser and the item builder is caught by parse_file and ends the run
// without that line.
bool is_check_message(std::string_view message) {
  for (const sigview::CheckMessage& m : sigview::check_messages::kAll) {
    // A named item follows as 'name': at least one byte between the quotes.
    if (m.names_item ? message.starts_with(m.text) && message.size() > m.text.size() + 2 &&
                           message[m.text.size()] == '\'' && message.back() == '\''
                     : message == m.text) {
      return true;
    }
  }
  return false;
}

// Takes a number without sign or leading zero, at least 1, from the front.
bool take_positive_number(std::string_view& s) {
  if (s.empty() || s[0] < '1' || s[0] > '9') return false;
  size_t n = 1;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  s.remove_prefix(n);
  return true;
}

// The message of "file:line.col: message\n" or "file0.0: message\n" when
// `text` is exactly one such report about one of the two files; "" otherwise.
std::string_view located_message(std::string_view text) {
  std::string_view rest = text;
  if (rest.starts_with(kHeaderPath)) {
    rest.remove_prefix(std::string_view(kHeaderPath).size());
  } else if (rest.starts_with(kModulePath)) {
    rest.remove_prefix(std::string_view(kModulePath).size());
  } else {
    return {};
  }
  if (rest.starts_with("0.0")) {
    rest.remove_prefix(3);
  } else {
    if (!rest.starts_with(':')) return {};
    rest.remove_prefix(1);
    if (!take_positive_number(rest) || !rest.starts_with('.')) return {};
    rest.remove_prefix(1);
    if (!take_positive_number(rest)) return {};
  }
  if (!rest.starts_with(": ")) return {};
  rest.remove_prefix(2);
  // One line: the message itself holds no newline.
  if (rest.size() < 2 || rest.back() != '\n' || rest.find('\n') != rest.size() - 1) return {};
  return rest.substr(0, rest.size() - 1);
}

// Names the broken expectation and shows the run's results, then aborts so
// that libFuzzer keeps the input.
[[noreturn]] void fail(const char* why, int status, const std::string& out, const std::string& err) {
  std::fprintf(stderr, "fuzz_pipeline: %s\nstatus %d\n--- stdout (%zu bytes, first 200) ---\n%.200s\n--- stderr ---\n%s",
               why, status, out.size(), out.c_str(), err.c_str());
  abort();
}

bool is_model(std::string_view out) { return out.starts_with("PROGRAM[") && out.ends_with("]\n\n"); }

// What one run leaves: its exit status, standard output and standard error.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

Outcome run_pipeline(const sigview::RunOptions& options) {
  Outcome r;
  sigview::OutStream out(&r.out, "<stdout>");
  sigview::OutStream err(&r.err, "<stderr>");
  r.status = sigview::run({"--header", kHeaderPath, kModulePath}, out, err, options);
  return r;
}

// The offset of the first byte where two different texts part.
size_t first_difference(std::string_view a, std::string_view b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at;
}

// Fails on a run with plain-text runs taken token by token that differs from
// the first run in `what` (`where` tells how); shows that run.
[[noreturn]] void token_by_token_differs(const char* what, const std::string& where, const Outcome& run) {
  std::string why = what;
  why += " differs when plain-text runs are taken token by token (";
  why += where;
  why += "; shown: the token-by-token run)";
  fail(why.c_str(), run.status, run.out, run.err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> files;
  const size_t separator = input.find(kSeparator);
  if (separator == std::string_view::npos) {
    files[kHeaderPath] = sigview::kFixedHeader;
    files[kModulePath] = input;
  } else {
    files[kHeaderPath] = input.substr(0, separator);
    files[kModulePath] = input.substr(separator + 1);
  }
  sigview::RunOptions options;
  options.memory_files = &files;
  const Outcome run = run_pipeline(options);
  sigview::RunOptions token_by_token = options;
  token_by_token.fast_literal_runs = false;
  const Outcome slow = run_pipeline(token_by_token);
  // Taking plain-text runs whole must change nothing that the run leaves.
  if (slow.status != run.status) {
    token_by_token_differs("status", "first run's status: " + std::to_string(run.status), slow);
  }
  if (slow.out != run.out) {
    token_by_token_differs("stdout", "from byte " + std::to_string(first_difference(run.out, slow.out)), slow);
  }
  if (slow.err != run.err) {
    token_by_token_differs("stderr", "from byte " + std::to_string(first_difference(run.err, slow.err)), slow);
  }

  const int status = run.status;
  const std::string& out_text = run.out;
  const std::string& err_text = run.err;

  if (status == 0) {
    // The model, and nothing else.
    if (!err_text.empty()) fail("messages with status 0", status, out_text, err_text);
    if (!is_model(out_text)) fail("status 0 without the model", status, out_text, err_text);
    return 0;
  }
  if (status != 1) fail("status other than 0 and 1", status, out_text, err_text);
  // Output is printed only after every check has passed: a failed run prints none.
  if (!out_text.empty()) fail("output with status 1", status, out_text, err_text);
  if (err_text.empty()) fail("status 1 without a message", status, out_text, err_text);
  // An internal error is a broken invariant, never a verdict on the input.
  if (err_text.starts_with("Internal error: ") || err_text.find("\nInternal error: ") != std::string::npos) {
    fail("internal error", status, out_text, err_text);
  }
  std::string_view report = err_text;
  const bool check_failed = report.ends_with(kCheckFailedLine);
  if (check_failed) report.remove_suffix(kCheckFailedLine.size());
  // Exactly one located message; any other "unhandled exception: " line
  // (or a second one) leaves more than that behind.
  const std::string_view message = located_message(report);
  if (message.empty()) fail("not exactly one located message", status, out_text, err_text);
  // The line follows a check's message, and nothing else.
  if (check_failed && !is_check_message(message)) {
    fail("unhandled exception after a message that is not a check's", status, out_text, err_text);
  }
  if (!check_failed && is_check_message(message)) {
    fail("a check's message without the unhandled exception line", status, out_text, err_text);
  }
  return 0;
}
