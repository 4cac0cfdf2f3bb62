#include "lexer/lexer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/lexer_tables.h"

namespace sigview {
namespace {

// Bytes as a test row shows them: \n, \r, \t and bytes from 128 up escaped.
std::string shown(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b >= 128) {
      out += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// One token as "NAME(x)@0-1": terminal, text for the text terminals, offsets
// counted from `shift`.
std::string render(const Token& t, int32_t shift) {
  std::string out(terminal_name(t.terminal));
  if (has_text(t.terminal)) {
    out += '(';
    out += shown(t.text);
    out += ')';
  }
  return out + "@" + std::to_string(t.left - shift) + "-" + std::to_string(t.right - shift);
}

// Scans `context` + `body` in chunks of `chunk` bytes and renders the tokens
// of the body up to EOF (not shown), or up to an error, shown as
// "error <message>". The context puts the scanner into a start state.
std::string scan(const std::string& context, const std::string& body, size_t chunk, ErrorState* state_out = nullptr) {
  ErrorState state;
  state.reset("t.c");
  std::string sink;
  OutStream err(&sink);
  ErrorContext ctx{err, state};
  InFile input = InFile::from_memory(context + body, chunk);
  Arena arena;
  Lexer lexer(input, ctx, build_lexer_tables(), arena);
  std::string out;
  try {
    for (Token t = lexer.next_token(); t.terminal != T_EOF; t = lexer.next_token()) {
      if (t.left < static_cast<int32_t>(context.size())) continue;
      if (!out.empty()) out += " ";
      out += render(t, static_cast<int32_t>(context.size()));
    }
  } catch (const Error&) {
    out += (out.empty() ? "error " : " error ") + shown(sink);
  }
  if (state_out) *state_out = state;
  return out;
}

// The contexts that lead into each start state.
const char kSource[] = "";
const char kHeader[] = "/*[converter]";
const char kSpec[] = "/*[define";
const char kCdecl[] = "/*[define%%";
const char kCleanup[] = "/*[define%%%%";

struct Case {
  const char* context;
  const char* body;
  const char* want;
};

const Case kCases[] = {
    // Plain text: one LITERAL per byte, the newline one of its own.
    {kSource, "ab\ncd", "LITERAL(a)@0-1 LITERAL(b)@1-2 LITERAL(\\n)@2-3 LITERAL(c)@3-4 LITERAL(d)@4-5"},
    // The block markers fall back to the longest marker matched.
    {kSource, "/*[definex", "DEFINE@0-9 NAME(x)@9-10"},
    {kSource, "/*[define_x", "DEFINE@0-9 NAME(_x)@9-11"},
    {kSource, "/*[converter]x", "HEADER@0-13 NAME(x)@13-14"},
    {kSource, "/*[define_output_end]*/x", "DEFINE_OUTPUT_END@0-23 LITERAL(x)@23-24"},
    // A half marker backs up to its first byte; the rest is scanned again.
    {kSource, "/*[co]", "LITERAL(/)@0-1 LITERAL(*)@1-2 LITERAL([)@2-3 LITERAL(c)@3-4 LITERAL(o)@4-5 LITERAL(])@5-6"},
    // Quoted runs: one LITERAL, markers inside are not seen.
    {kSource, "\"/*[define\" x", "LITERAL(\"/*[define\")@0-11 LITERAL( )@11-12 LITERAL(x)@12-13"},
    // An unclosed quote is one byte of text.
    {kSource, "\"a\nb\"", "LITERAL(\")@0-1 LITERAL(a)@1-2 LITERAL(\\n)@2-3 LITERAL(b)@3-4 LITERAL(\")@4-5"},
    // A backslash-escaped quote ends the run; the marker after it opens a block.
    {kSource, "\"a\\\"/*[define", "LITERAL(\"a\\\")@0-4 DEFINE@4-13"},
    // A character literal holding a double quote runs to the next double quote.
    {kSource, "'\"' x \"", "LITERAL(')@0-1 LITERAL(\"' x \")@1-7"},
    {kSource, "a\r\nb", "LITERAL(a)@0-1 LITERAL(\\r)@1-2 LITERAL(\\n)@2-3 LITERAL(b)@3-4"},
    {kSource, "\xc3\xa9", "LITERAL(\\xc3)@0-1 LITERAL(\\xa9)@1-2"},

    // Header blocks.
    {kHeader, "[converter_end]", "LBRACK@0-1 NAME(converter_end)@1-14 RBRACK@14-15"},
    {kHeader, "[converter_end]*/x", "HEADER_END@0-17 LITERAL(x)@17-18"},
    {kHeader, "a -> b", "NAME(a)@0-1 ARROW@2-4 NAME(b)@5-6"},
    {kHeader, "(&*,:;)", "LPAREN@0-1 AMPER@1-2 STAR@2-3 COMMA@3-4 COLON@4-5 SEMI@5-6 RPAREN@6-7"},
    // Keywords are names here.
    {kHeader, "None in", "NAME(None)@0-4 NAME(in)@5-7"},
    {kHeader, "#c\tx\n\ty", "NAME(y)@6-7"},
    {kHeader, "u'a' rb\"x\" f'x'", "STRING(u'a')@0-4 STRING(rb\"x\")@5-10 NAME(f)@11-12 STRING('x')@12-15"},
    {kHeader, "-", "error t.c:1.12: illegal character '-'\\n"},
    {kHeader, "1", "error t.c:1.12: illegal character '1'\\n"},
    {kHeader, "a=", "NAME(a)@0-1 error t.c:1.13: illegal character '='\\n"},
    {kHeader, ".", "error t.c:1.12: illegal character '.'\\n"},
    {kHeader, "{", "error t.c:1.12: illegal character '{'\\n"},
    {kHeader, "'ab", "error t.c:1.12: illegal character '''\\n"},
    {kHeader, "a\r\n", "NAME(a)@0-1 error t.c:1.13: illegal character '\\r'\\n"},
    {kHeader, "\xff", "error t.c:1.12: illegal character '\\xff'\\n"},

    // Definition specs: keywords only as the whole longest match.
    {kSpec, " in inx None none passes", "IN@1-3 NAME(inx)@4-7 VX_NONE@8-12 NAME(none)@13-17 NAME(passes)@18-24"},
    {kSpec, " not\tin", "NOT_IN@1-7"},
    {kSpec, " not  in", "NOT@1-4 IN@6-8"},
    {kSpec, " not\nin", "NOT@1-4 IN@5-7"},
    {kSpec, " is not", "IS_NOT@1-7"},
    {kSpec, " is not(", "IS_NOT@1-7 LPAREN@7-8"},
    // A name that merely begins with "in" or "not" stays a name.
    {kSpec, " not inx", "NOT@1-4 NAME(inx)@5-8"},
    {kSpec, " not in1", "NOT@1-4 NAME(in1)@5-8"},
    {kSpec, " is nothing", "IS@1-3 NAME(nothing)@4-11"},
    {kSpec, " is not_", "IS@1-3 NAME(not_)@4-8"},
    {kSpec, " x not in y", "NAME(x)@1-2 NOT_IN@3-9 NAME(y)@10-11"},
    // Operators by longest match.
    {kSpec, " a***b", "NAME(a)@1-2 DOUBLESTAR@2-4 STAR@4-5 NAME(b)@5-6"},
    {kSpec, " >>= => <<=", "RSHIFT@1-3 EQ@3-4 EQ@5-6 GT@6-7 LSHIFT@8-10 EQ@10-11"},
    {kSpec, " .... ..", "ELLIPSIS@1-4 DOT@4-5 DOT@6-7 DOT@7-8"},
    {kSpec, " -> // ** != ==", "ARROW@1-3 DOUBLESLASH@4-6 DOUBLESTAR@7-9 NEQ@10-12 EQEQ@13-15"},
    {kSpec, " {|^&~+%}", "LBRACE@1-2 BAR@2-3 CARET@3-4 AMPER@4-5 TILDE@5-6 PLUS@6-7 PERCENT@7-8 RBRACE@8-9"},
    // Numbers.
    {kSpec, " 1. 1.e5 1.j 00.", "NUMBER(1.)@1-3 NUMBER(1.e5)@4-8 NUMBER(1.j)@9-12 NUMBER(00.)@13-16"},
    {kSpec, " 012.5 012e5 012j .5", "NUMBER(012.5)@1-6 NUMBER(012e5)@7-12 NUMBER(012j)@13-17 NUMBER(.5)@18-20"},
    {kSpec, " 1E+5 1.5e-3J 0x1F 0O7 0b101", "NUMBER(1E+5)@1-5 NUMBER(1.5e-3J)@6-13 NUMBER(0x1F)@14-18 NUMBER(0O7)@19-22 NUMBER(0b101)@23-28"},
    {kSpec, " 012", "NUMBER(0)@1-2 NUMBER(12)@2-4"},
    {kSpec, " 1_000", "NUMBER(1)@1-2 NAME(_000)@2-6"},
    {kSpec, " 0x 0b2", "NUMBER(0)@1-2 NAME(x)@2-3 NUMBER(0)@4-5 NAME(b2)@5-7"},
    {kSpec, " 1e 1abc", "NUMBER(1)@1-2 NAME(e)@2-3 NUMBER(1)@4-5 NAME(abc)@5-8"},
    {kSpec, " 1..2 x.5", "NUMBER(1.)@1-3 NUMBER(.2)@3-5 NAME(x)@6-7 NUMBER(.5)@7-9"},
    // Strings keep prefix, quotes and backslashes.
    {kSpec, " 'a\\'b' '\"'", "STRING('a\\'b')@1-7 STRING('\"')@8-11"},
    {kSpec, " '''abc'''", "STRING('')@1-3 STRING('abc')@3-8 STRING('')@8-10"},
    {kSpec, " rb'x' bR\"x\" f'x' ur'x'", "STRING(rb'x')@1-6 STRING(bR\"x\")@7-12 NAME(f)@13-14 STRING('x')@14-17 NAME(ur)@18-20 STRING('x')@20-23"},
    // A string must close on its line: the quote alone is illegal.
    {kSpec, " 'abc\n", "error t.c:1.9: illegal character '''\\n"},
    {kSpec, " \"a\\\n\"", "error t.c:1.9: illegal character '\"'\\n"},
    {kSpec, " # note\n x", "NAME(x)@9-10"},
    {kSpec, " %%x", "SECTIONMARKER@1-3 NAME(x)@3-4"},
    {kSpec, " [define_end]*/x", "DEFINE_END@1-15 LITERAL(x)@15-16"},
    {kSpec, " [define_end]x", "LBRACK@1-2 NAME(define_end)@2-12 RBRACK@12-13 NAME(x)@13-14"},
    {kSpec, " $", "error t.c:1.9: illegal character '$'\\n"},
    {kSpec, " !", "error t.c:1.9: illegal character '!'\\n"},
    {kSpec, " \r", "error t.c:1.9: illegal character '\\r'\\n"},

    // C declarations and their initialisers.
    {kCdecl, "char *s = NULL;x",
     "NAME(char)@0-4 STAR@5-6 NAME(s)@6-7 EQ@8-9 LITERAL( )@9-10 LITERAL(N)@10-11 LITERAL(U)@11-12 "
     "LITERAL(L)@12-13 LITERAL(L)@13-14 SEMI@14-15 NAME(x)@15-16"},
    {kCdecl, "int x[2];", "NAME(int)@0-3 NAME(x)@4-5 error t.c:1.15: illegal character '['\\n"},
    {kCdecl, "int 2x;", "NAME(int)@0-3 error t.c:1.14: illegal character '2'\\n"},
    {kCdecl, "int a, b;", "NAME(int)@0-3 NAME(a)@4-5 error t.c:1.15: illegal character ','\\n"},
    {kCdecl, "#", "error t.c:1.10: illegal character '#'\\n"},
    {kCdecl, "in not", "NAME(in)@0-2 NAME(not)@3-6"},
    // An initialiser ends only at a ";" outside a quoted run.
    {kCdecl, "x = \"a;b\"\n;", "NAME(x)@0-1 EQ@2-3 LITERAL( )@3-4 LITERAL(\"a;b\")@4-9 LITERAL(\\n)@9-10 SEMI@10-11"},
    {kCdecl, "x=[define_end]*/;", "NAME(x)@0-1 EQ@1-2 LITERAL([)@2-3 LITERAL(d)@3-4 LITERAL(e)@4-5 LITERAL(f)@5-6 "
     "LITERAL(i)@6-7 LITERAL(n)@7-8 LITERAL(e)@8-9 LITERAL(_)@9-10 LITERAL(e)@10-11 LITERAL(n)@11-12 "
     "LITERAL(d)@12-13 LITERAL(])@13-14 LITERAL(*)@14-15 LITERAL(/)@15-16 SEMI@16-17"},
    {kCdecl, "[define_end]*/x", "DEFINE_END@0-14 LITERAL(x)@14-15"},

    // Cleanup text: "%%" is text; an end marker in a quoted run is not seen.
    {kCleanup, "%%", "LITERAL(%)@0-1 LITERAL(%)@1-2"},
    {kCleanup, "\"[define_end]*/\" [define_end]*/x",
     "LITERAL(\"[define_end]*/\")@0-16 LITERAL( )@16-17 DEFINE_END@17-31 LITERAL(x)@31-32"},
};

TEST(Lexer, TokenStreamsAreTheSameWhateverTheChunkSize) {
  for (const Case& c : kCases) {
    for (size_t chunk : {size_t{4096}, size_t{7}, size_t{1}}) {
      EXPECT_EQ(scan(c.context, c.body, chunk), c.want) << "context '" << c.context << "' body '" << shown(c.body)
                                                        << "' chunk " << chunk;
    }
  }
}

// A scanner over `file` read in chunks of `chunk` bytes, as the file "t.c".
struct FileScan {
  FileScan(const std::string& file, size_t chunk, ErrorState& state,
           const LexerTables& tables = build_lexer_tables())
      : ctx{err, state}, input(InFile::from_memory(file, chunk)), lexer(input, ctx, tables, arena) {}
  std::string sink;  // standard error
  OutStream err{&sink};
  ErrorContext ctx;
  InFile input;
  Arena arena;
  Lexer lexer;
};

// Scans a whole file and renders every token, EOF included, at absolute offsets.
std::string scan_all(const std::string& file, size_t chunk, ErrorState& state, int extra_eofs = 0) {
  state.reset("t.c");
  FileScan scan(file, chunk, state);
  Lexer& lexer = scan.lexer;
  std::string out;
  for (;;) {
    Token t = lexer.next_token();
    if (!out.empty()) out += ' ';
    out += render(t, 0);
    if (t.terminal == T_EOF && extra_eofs-- == 0) break;
  }
  return out;
}

std::string starts(const ErrorState& state) {
  std::string out;
  for (int32_t s : state.line_starts) {
    if (!out.empty()) out += ',';
    out += std::to_string(s);
  }
  return out;
}

TEST(Lexer, EndOfFileSitsAtTheNewestLineStartAndRepeats) {
  struct Row {
    const char* file;
    const char* tokens;
    const char* line_starts;  // oldest first
  } rows[] = {
      // No newline: EOF at the initial entry 1.
      {"", "EOF@1-1 EOF@1-1 EOF@1-1", "1"},
      {"ab\ncd", "LITERAL(a)@0-1 LITERAL(b)@1-2 LITERAL(\\n)@2-3 LITERAL(c)@3-4 LITERAL(d)@4-5 EOF@2-2 EOF@2-2 EOF@2-2",
       "1,2"},
      // A first-byte newline has offset 0.
      {"\nx", "LITERAL(\\n)@0-1 LITERAL(x)@1-2 EOF@0-0 EOF@0-0 EOF@0-0", "1,0"},
      // Skipped blanks before the end: EOF from the same call.
      {"/*[define  \n ", "DEFINE@0-9 EOF@11-11 EOF@11-11 EOF@11-11", "1,11"},
  };
  for (const Row& r : rows) {
    for (size_t chunk : {size_t{4096}, size_t{7}, size_t{1}}) {
      ErrorState state;
      EXPECT_EQ(scan_all(r.file, chunk, state, 2), r.tokens) << shown(r.file) << " chunk " << chunk;
      EXPECT_EQ(starts(state), r.line_starts) << shown(r.file);
      EXPECT_EQ(state.line_number, static_cast<int32_t>(state.line_starts.size())) << shown(r.file);
    }
  }
}

TEST(Lexer, CountsEveryNewlineOnceInEveryStartState) {
  // Newlines in plain text, a function spec, declarations, an initialiser and cleanup
  // text; only the newline counts, not the carriage return before it.
  std::string file = "a\r\n/*[define f\n\n%%\nint x = 1\n;\n%%\nfree(x);\n[define_end]*/\n";
  std::vector<int32_t> newlines;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n') newlines.push_back(static_cast<int32_t>(i));
  }
  for (size_t chunk : {size_t{4096}, size_t{7}, size_t{1}}) {
    ErrorState state;
    scan_all(file, chunk, state);
    std::vector<int32_t> want{1};
    want.insert(want.end(), newlines.begin(), newlines.end());
    EXPECT_EQ(state.line_starts, want) << chunk;
    EXPECT_EQ(state.line_number, 1 + static_cast<int32_t>(newlines.size())) << chunk;
  }
}

TEST(Lexer, TokenStraddlingARefillKeepsItsOffsets) {
  // A name at 4090..4099 with the first chunk ending at 4096; a file of
  // exactly 4096 bytes; a 100000-byte comment spanning many chunks.
  std::string straddle = "/*[define" + std::string(4081, ' ') + "abcdefghij";
  std::string exact = "/*[define" + std::string(4086, ' ') + "x";
  std::string long_comment = "/*[define #" + std::string(100000, 'c') + "\ny";
  struct Row {
    std::string file;
    std::string last;
  } rows[] = {
      {straddle, "NAME(abcdefghij)@4090-4100"},
      {exact, "NAME(x)@4095-4096"},
      {long_comment, "NAME(y)@100012-100013"},
  };
  for (const Row& r : rows) {
    for (size_t chunk : {size_t{4096}, size_t{7}, size_t{1}}) {
      ErrorState state;
      std::string all = scan_all(r.file, chunk, state);
      size_t eof = all.rfind(" EOF");
      size_t before = all.rfind(' ', eof - 1);
      EXPECT_EQ(all.substr(before + 1, eof - before - 1), r.last) << chunk;
    }
  }
}

// Scans `file` as the parser's fast path does, taking literal stretches
// wherever one can begin and single tokens where not: a stretch renders as
// "[text]N/L@left" (N tokens, the last L bytes long), a token as by render.
std::string scan_stretches(const std::string& file, size_t chunk, ErrorState& state) {
  state.reset("t.c");
  FileScan scan(file, chunk, state);
  Lexer& lexer = scan.lexer;
  std::string out;
  for (;;) {
    LiteralStretch stretch;
    lexer.take_literal_stretch(stretch);
    if (!out.empty()) out += ' ';
    if (stretch.tokens > 0) {
      out += '[';
      out += shown(stretch.text);
      out += ']';
      out += std::to_string(stretch.tokens);
      out += '/';
      out += std::to_string(stretch.last_size);
      out += '@';
      out += std::to_string(stretch.left);
      continue;
    }
    const Token t = lexer.next_token();
    out += render(t, 0);
    if (t.terminal == T_EOF) return out;
  }
}

TEST(Lexer, LiteralStretchesStopWhereAnotherTokenBegins) {
  struct Row {
    const char* file;
    size_t chunk;
    const char* want;
  } rows[] = {
      // Quoted runs and a "/" that opens no block stay in the stretch; the
      // block marker ends it and is scanned as a token.
      {"ab \"q r\" c/d\n/*[define x", 4096,
       "[ab \"q r\" c/d\\n]9/1@0 DEFINE@13-22 NAME(x)@23-24 EOF@12-12"},
      // The last token of a stretch may be a quoted run; an unmatched quote is one byte.
      {"x \"abc\"", 4096, "[x \"abc\"]3/5@0 EOF@1-1"},
      {"\"ab\ncd", 4096, "[\"ab\\ncd]6/1@0 EOF@3-3"},
      // A stretch ends with the bytes read so far; the next one reads on.
      {"abcdefg", 3, "[abc]3/1@0 [def]3/1@3 [g]1/1@6 EOF@1-1"},
      // A quoted run across refills is read whole by a stretch that holds nothing yet.
      {"ab\"cdef\"g", 3, "[ab]2/1@0 [\"cdef\"g]2/1@2 EOF@1-1"},
      // In a cleanup section "[" may open the end marker.
      {"/*[define%%%%ab[c[define_end]*/z", 4096,
       "DEFINE@0-9 SECTIONMARKER@9-11 SECTIONMARKER@11-13 [ab[c]4/1@13 DEFINE_END@17-31 [z]1/1@31 EOF@1-1"},
      // No stretch where the start state makes other tokens.
      {"/*[define f", 4096, "DEFINE@0-9 NAME(f)@10-11 EOF@1-1"},
  };
  for (const Row& r : rows) {
    ErrorState state;
    EXPECT_EQ(scan_stretches(r.file, r.chunk, state), r.want) << shown(r.file) << " chunk " << r.chunk;
    // The stretches count the same newlines as token-by-token scanning.
    ErrorState by_token;
    scan_all(r.file, r.chunk, by_token);
    EXPECT_EQ(starts(state), starts(by_token)) << shown(r.file);
  }
}

// Every token of `file` up to EOF or an error, then the line starts, scanned
// with `tables`.
std::string scan_with(const LexerTables& tables, const std::string& file, size_t chunk) {
  ErrorState state;
  state.reset("t.c");
  FileScan scan(file, chunk, state, tables);
  std::string out;
  try {
    for (Token t = scan.lexer.next_token(); t.terminal != T_EOF; t = scan.lexer.next_token()) out += render(t, 0) + " ";
  } catch (const Error&) {
    out += "error " + shown(scan.sink);
  }
  return out + "| " + starts(state);
}

TEST(Lexer, SkippingSelfLoopsChangesNoToken) {
  // The same automaton without its self-loop marks walks every byte.
  const LexerTables& tables = build_lexer_tables();
  LexerTables walking = tables;
  int loops = 0;
  for (LexerTables::State& state : walking.states) {
    loops += state.self_loop;
    state.self_loop = false;
  }
  // Quoted runs, strings and comments at least: the skips are in use.
  EXPECT_GE(loops, 4);
  // Inputs: every case, and in every start state, runs of mostly one byte
  // broken by the bytes that end quoted runs, strings and comments, so that
  // the stops fall on every position of a 16-byte block.
  std::vector<std::string> files;
  for (const Case& c : kCases) files.push_back(std::string(c.context) + c.body);
  const char kBytes[] = {'a', 'a', 'a', 'a', 'a', 'a', ' ', '"', '\'', '\\', '\n', '#', ';', '[', '\xe9'};
  uint32_t seed = 12345;
  for (const char* context : {kSource, kHeader, kSpec, kCdecl, kCleanup}) {
    for (int n = 0; n < 60; ++n) {
      std::string file = context;
      file += n % 2 ? " #" : " '";
      for (int k = 0; k < 8 * n; ++k) {
        seed = seed * 1103515245u + 12345u;
        file += kBytes[(seed >> 16) % sizeof kBytes];
      }
      files.push_back(file);
    }
  }
  for (const std::string& file : files) {
    for (size_t chunk : {size_t{4096}, size_t{13}}) {
      EXPECT_EQ(scan_with(tables, file, chunk), scan_with(walking, file, chunk)) << shown(file) << " chunk " << chunk;
    }
  }
}

TEST(Lexer, WorkPerByteDoesNotGrowWithATokensLength) {
  // Long tokens that read past the window, scanned as the parser's fast path
  // does: the automaton walks each byte about once (each token that reads
  // past a window a second time up to that window's end), however long the
  // token.
  // Walking a token again from its first byte after every refill would walk
  // a 1 MB run about 128 times over.
  // The inputs are built by appending: g++ 12 -O3 warns falsely on
  // literal + string temporaries.
  const auto joined = [](std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
  };
  const std::string mb(1 << 20, 'a');
  std::string strings;  // many runs of 10 to 100 KB
  for (size_t k = 10; strings.size() < (1u << 20); k += 9) strings += joined({"\"", std::string(k << 10, 'b'), "\" "});
  struct Row {
    const char* name;
    std::string file;
  } rows[] = {
      {"quoted run", joined({"x \"", mb, "\" y\n"})},
      {"unclosed quoted run", joined({"x \"", mb, " y\n"})},
      {"quoted runs of 10-100 KB", strings},
      {"quoted run in cleanup text", joined({"/*[define%%%%x \"", mb, "\" y\n[define_end]*/"})},
      {"quoted run in an initialiser", joined({"/*[define%%int x = \"", mb, "\";"})},
      {"comment in a spec", joined({"/*[define #", mb, "\nx"})},
      {"string in a spec", joined({"/*[define '", mb, "'"})},
  };
  for (const Row& r : rows) {
    ErrorState state;
    state.reset("t.c");
    FileScan scan(r.file, InFile::kChunk, state);
    for (;;) {
      LiteralStretch stretch;
      scan.lexer.take_literal_stretch(stretch);
      if (stretch.tokens == 0 && scan.lexer.next_token().terminal == T_EOF) break;
    }
    EXPECT_LE(scan.lexer.stats().walked_bytes, static_cast<int64_t>(r.file.size() + r.file.size() / 4)) << r.name;
  }
}

TEST(Lexer, TextsLiveInTheArena) {
  ErrorState state;
  state.reset("t.c");
  std::string sink;
  OutStream err(&sink);
  ErrorContext ctx{err, state};
  InFile input = InFile::from_memory("/*[define abc 12 'x' (", 3);
  Arena arena;
  Lexer lexer(input, ctx, build_lexer_tables(), arena);
  std::vector<Token> tokens;
  for (Token t = lexer.next_token(); t.terminal != T_EOF; t = lexer.next_token()) tokens.push_back(t);
  // Read after the buffer has moved on: the texts are the arena's copies.
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[1].text, "abc");
  EXPECT_EQ(tokens[2].text, "12");
  EXPECT_EQ(tokens[3].text, "'x'");
  EXPECT_TRUE(tokens[4].text.empty());  // LPAREN carries no text
  EXPECT_EQ(arena.bytes(), 8u);
}

// ------------------------------------------------------------ the tables

std::string read_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "<missing " + path + ">";
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

TEST(LexerTables, GeneratorRemakesTheCheckedInTables) {
  std::string out = std::string(::testing::TempDir()) + "lexer_tables.inc";
  std::remove(out.c_str());
  std::string command = std::string(SIGVIEW_BINARY_DIR "/lexgen ") + SIGVIEW_SOURCE_DIR "/lexer/lexer_rules.txt " + out;
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(read_file(out) == read_file(SIGVIEW_SOURCE_DIR "/lexer/lexer_tables.inc"));
}

TEST(LexerTables, GeneratorRejectsAnActionNumberOutOfStep) {
  std::string rules = read_file(SIGVIEW_SOURCE_DIR "/lexer/lexer_rules.txt");
  size_t at = rules.find("rule 75 ");
  ASSERT_NE(at, std::string::npos);
  rules.replace(at, 8, "rule 76 ");
  std::string in = std::string(::testing::TempDir()) + "bad_rules.txt";
  std::string out = std::string(::testing::TempDir()) + "bad_tables.inc";
  std::FILE* f = std::fopen(in.c_str(), "wb");
  std::fwrite(rules.data(), 1, rules.size(), f);
  std::fclose(f);
  std::remove(out.c_str());
  std::string command = std::string(SIGVIEW_BINARY_DIR "/lexgen ") + in + " " + out + " 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_EQ(read_file(out), "<missing " + out + ">");
}

int entry(const TransitionRowRecord& row, int k) {
  return 256 * static_cast<unsigned char>(row.row_bytes[2 * k]) + static_cast<unsigned char>(row.row_bytes[2 * k + 1]);
}

TEST(LexerTables, RecordsHaveTheFixedShape) {
  LexerRecords r = generated_lexer_records();
  ASSERT_EQ(r.states.size(), 303u);
  EXPECT_EQ(r.actions.size(), 96u);
  // States 0..12: no accept; rows 0, 1, 1, 3, 3, ... 11, 11.
  for (int s = 0; s <= 12; ++s) {
    EXPECT_EQ(r.states[s].accept, -1) << s;
    EXPECT_EQ(r.states[s].row_number, s == 0 ? 0 : s - 1 + s % 2) << s;
  }
  // Rows ascend from 0, 1, 3, ..., 11, and no row has a twin's number.
  const int first_rows[] = {0, 1, 3, 5, 7, 9, 11};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r.rows[i].row_number, first_rows[i]);
  for (size_t i = 0; i + 1 < r.rows.size(); ++i) {
    EXPECT_EQ(r.rows[i].entry_count, kCharClasses);
    EXPECT_EQ(r.rows[i].row_bytes.size(), 2u * kCharClasses);
    if (i > 0) {
      EXPECT_LT(r.rows[i - 1].row_number, r.rows[i].row_number);
    }
  }
  // Row 0 is all zero; the list ends with the sentinel.
  EXPECT_EQ(r.rows[0].row_bytes, std::string(2 * kCharClasses, '\0'));
  EXPECT_EQ(r.rows.back().row_number, 0);
  EXPECT_EQ(r.rows.back().entry_count, 0);
  EXPECT_TRUE(r.rows.back().row_bytes.empty());
  // Row 1: every byte but newline, '"' and '/' goes to state 13, a one-byte
  // text state with row 0; the newline entry lies in bytes 20 and 21.
  const TransitionRowRecord& row1 = r.rows[1];
  EXPECT_EQ(row1.row_bytes.substr(0, 4), std::string("\x00\x0d\x00\x0d", 4));
  EXPECT_EQ(r.states[13].row_number, 0);
  EXPECT_EQ(r.states[13].accept, 54);
  EXPECT_EQ(r.states[entry(row1, 10)].accept, 49);
  EXPECT_NE(entry(row1, '"'), 13);
  EXPECT_NE(entry(row1, '/'), 13);
  EXPECT_EQ(entry(row1, 128), 13);
}

// The state reached from `start` by `text`, 0 when it dies.
int walk(const LexerTables& t, int start, std::string_view text) {
  int state = start;
  for (char c : text) {
    if (state == 0) break;
    state = t.states[state].row[char_class(static_cast<unsigned char>(c))];
  }
  return state;
}

int transitions(const LexerTables& t, int state) {
  int n = 0;
  for (uint32_t k = 0; k < t.states[state].entries; ++k) n += t.states[state].row[k] != 0;
  return n;
}

TEST(LexerTables, DecodedAutomatonFollowsTheRules) {
  const LexerTables& t = build_lexer_tables();
  ASSERT_EQ(t.states.size(), 303u);
  // Each start state and its twin share one decoded row and accept nothing;
  // every class leads from the start state to an accepting state.
  for (int s = 1; s <= 11; s += 2) {
    EXPECT_EQ(t.states[s].row, t.states[s + 1].row) << s;
    EXPECT_EQ(t.states[s].accept, -1);
    EXPECT_EQ(t.states[s + 1].accept, -1);
    for (int k = 0; k < kCharClasses; ++k) EXPECT_GE(t.states[t.states[s].row[k]].accept, 0) << s << " " << k;
  }
  // Every state that names row 0 has the all-zero row and is stuck.
  LexerRecords r = generated_lexer_records();
  for (size_t s = 0; s < r.states.size(); ++s) {
    if (r.states[s].row_number != 0) continue;
    EXPECT_EQ(transitions(t, static_cast<int>(s)), 0) << s;
    EXPECT_TRUE(t.states[s].stuck) << s;
  }
  // "/*[define" accepts DEFINE and goes on only with "_".
  int define = walk(t, kSourceText, "/*[define");
  EXPECT_EQ(t.states[define].accept, 23);
  EXPECT_EQ(transitions(t, define), 1);
  EXPECT_NE(t.states[define].row[static_cast<int>('_')], 0);
  EXPECT_EQ(t.states[walk(t, kSourceText, "/*[define_output_end]*")].accept, -1);
  EXPECT_EQ(t.states[walk(t, kSourceText, "/*[define_output_end]*/")].accept, 47);
  // The open quote and the inside of a run share a row; only the first accepts.
  int open = walk(t, kSourceText, "\"");
  int inside = walk(t, kSourceText, "\"a");
  EXPECT_NE(open, inside);
  EXPECT_EQ(t.states[open].row, t.states[inside].row);
  EXPECT_EQ(t.states[open].accept, 54);
  EXPECT_EQ(t.states[inside].accept, -1);
  EXPECT_EQ(walk(t, kSourceText, "\"a\""), 13);
  // "not" accepts NOT; after one blank only "i", then "n", lead on.
  EXPECT_EQ(t.states[walk(t, kDefineSpec, "not")].accept, 285);
  EXPECT_EQ(transitions(t, walk(t, kDefineSpec, "not ")), 1);
  EXPECT_EQ(t.states[walk(t, kDefineSpec, "not in")].accept, 247);
  EXPECT_EQ(transitions(t, walk(t, kDefineSpec, "not in")), 0);
  // A name's first and later letters: two states, one row, one action.
  int first = walk(t, kDefineSpec, "x");
  int later = walk(t, kDefineSpec, "xy");
  EXPECT_NE(first, later);
  EXPECT_EQ(t.states[first].row, t.states[later].row);
  EXPECT_EQ(t.states[first].accept, 327);
  EXPECT_EQ(t.states[later].accept, 327);
}

std::string decode_error(const LexerRecords& records) {
  ErrorState state;
  std::string sink;
  OutStream err(&sink);
  ErrorContext ctx{err, state};
  try {
    decode_lexer_tables(records, ctx);
  } catch (const Error&) {
    return sink;
  }
  return "no error";
}

TEST(LexerTables, DecodingChecksRowsAndBytes) {
  using namespace std::string_view_literals;
  // 01 2C is state 300; 00 00 no transition. The row has an entry for every
  // class and there are 301 states, so that the tables pass validation.
  const std::string row_bytes = std::string("\x01\x2c", 2) + std::string(2 * (kCharClasses - 1), '\0');
  const TransitionRowRecord rows[] = {{0, kCharClasses, row_bytes}, {0, 0, ""sv}};
  const std::vector<DfaStateRecord> states(301, DfaStateRecord{-1, 0});
  LexerRecords good{{}, states, rows};
  ErrorState state;
  std::string sink;
  OutStream err(&sink);
  ErrorContext ctx{err, state};
  LexerTables t = decode_lexer_tables(good, ctx);
  ASSERT_EQ(t.states.size(), 301u);
  EXPECT_EQ(t.states[0].row[0], 300);
  EXPECT_EQ(t.states[0].row[1], 0);
  // The flat table repeats the one row for every state.
  ASSERT_EQ(t.next.size(), 301u * kCharClasses);
  EXPECT_EQ(t.next[0], 300);
  EXPECT_EQ(t.next[1], 0);
  EXPECT_EQ(t.next[300 * kCharClasses], 300);

  // A state naming a row that is not there, even one the sentinel's number
  // would match; a row shorter than its entries.
  const DfaStateRecord missing[] = {{-1, 0}, {-1, 7}};
  const TransitionRowRecord only_sentinel[] = {{0, 0, ""sv}};
  const DfaStateRecord zero[] = {{-1, 0}};
  const TransitionRowRecord short_row[] = {{0, 3, "\x00\x00\x00\x00"sv}, {0, 0, ""sv}};
  EXPECT_EQ(decode_error({{}, missing, rows}), "Internal error: lexer tables: state 1 names the missing row 7\n");
  EXPECT_EQ(decode_error({{}, zero, only_sentinel}), "Internal error: lexer tables: state 0 names the missing row 0\n");
  EXPECT_EQ(decode_error({{}, zero, short_row}), "Internal error: lexer tables: row 0 is shorter than its entries\n");
}

TEST(LexerTables, FlatTableRepeatsEveryStatesRow) {
  const LexerTables& t = build_lexer_tables();
  ASSERT_EQ(t.next.size(), t.states.size() * kCharClasses);
  for (size_t s = 0; s < t.states.size(); ++s) {
    for (int k = 0; k < kCharClasses; ++k) EXPECT_EQ(t.next[s * kCharClasses + k], t.states[s].row[k]) << s << " " << k;
  }
}

// The generated records as copies a test can damage.
struct RecordCopy {
  std::vector<LexActionRecord> actions;
  std::vector<DfaStateRecord> states;
  std::vector<TransitionRowRecord> rows;
  std::vector<std::string> row_bytes;  // owns what rows[i].row_bytes views

  RecordCopy() {
    LexerRecords r = generated_lexer_records();
    actions.assign(r.actions.begin(), r.actions.end());
    states.assign(r.states.begin(), r.states.end());
    rows.assign(r.rows.begin(), r.rows.end());
    for (const TransitionRowRecord& row : rows) row_bytes.emplace_back(row.row_bytes);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].row_bytes = row_bytes[i];
  }
  LexerRecords records() const { return {actions, states, rows}; }
};

TEST(LexerTables, DamagedTablesAreRefusedAtLoad) {
  // The faults the scan loop no longer checks for, each reported when the
  // tables are loaded, before any byte is scanned.
  struct Case {
    const char* name;
    void (*damage)(RecordCopy&);
    const char* message;
  } cases[] = {
      {"undamaged", [](RecordCopy&) {}, "no error"},
      // One entry short: the last class, high bytes, has no transition.
      {"short row", [](RecordCopy& c) { c.rows[3].entry_count = kCharClasses - 1; },
       "Internal error: lexer tables: row too short\n"},
      // A row no state uses is checked too.
      {"short unused row",
       [](RecordCopy& c) { c.rows.insert(c.rows.end() - 1, TransitionRowRecord{9999, 1, std::string_view("\0\0", 2)}); },
       "Internal error: lexer tables: row too short\n"},
      // The entry of 'a' (bytes 194, 195) names state 303, one past the last.
      {"state out of range",
       [](RecordCopy& c) {
         c.row_bytes[1][2 * 'a'] = '\x01';
         c.row_bytes[1][2 * 'a' + 1] = '\x2f';
         c.rows[1].row_bytes = c.row_bytes[1];
       },
       "Internal error: lexer tables: no state 303\n"},
      // The highest number an entry can hold, in the high-byte class.
      {"highest entry",
       [](RecordCopy& c) {
         c.row_bytes[2].replace(2 * 128, 2, "\xff\xff");
         c.rows[2].row_bytes = c.row_bytes[2];
       },
       "Internal error: lexer tables: no state 65535\n"},
      // An accepting state whose action number falls between two actions,
      // or past the last.
      {"action missing", [](RecordCopy& c) { c.states[13].accept = 14; }, "Internal error: lexer: unknown action 14\n"},
      {"action past the end", [](RecordCopy& c) { c.states[13].accept = 9999; },
       "Internal error: lexer: unknown action 9999\n"},
  };
  for (const Case& c : cases) {
    RecordCopy copy;
    c.damage(copy);
    EXPECT_EQ(decode_error(copy.records()), c.message) << c.name;
  }
}

}  // namespace
}  // namespace sigview
