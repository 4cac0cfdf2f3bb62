// The tables driven by a plain LR loop over terminal sequences: which inputs
// the grammar accepts, and at which token it rejects the others.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/syntax.h"
#include "parser/tables.h"

namespace sigview {
namespace {

// Kept negative so it cannot clash with a rejection result, which is a token index of 0 or more;
// the other negatives, -2 and -3, flag broken tables or an input that ran out.
constexpr int kAccepted = -1;

// Runs the LR loop; returns kAccepted or the index of the token at which the
// tables give ErrorAction.
int recognise(const ParseTables& tables, const std::vector<int>& terminals) {
  // The stack holds only states, starting from state 0; no semantic values are built, since the
  // check is only whether a token sequence is accepted and where it is rejected.
  std::vector<int> stack{0};
  size_t next = 0;
  // The loop ends normally through Accept or Error; leaving it means every token was shifted
  // without a decision, which the -3 below reports.
  while (next < terminals.size()) {
    Action a = lookup_action(tables, stack.back(), terminals[next]);
    switch (a.kind) {
      case ActionKind::Shift:
        stack.push_back(a.value);
        ++next;
        break;
      // A reduction pops the rule's length in states and pushes the goto of the uncovered state on
      // the rule's left side; `next` is not advanced, so the same token is looked up again in the
      // new state.
      case ActionKind::Reduce: {
        // A rule of length 0 pops nothing, and the goto then comes from the current top state.
        stack.resize(stack.size() - kRules[a.value].length);
        int target = lookup_goto(tables, stack.back(), kRules[a.value].lhs);
        if (target < 0) return -2;  // a missing goto: the tables are broken
        stack.push_back(target);
        break;
      }
      case ActionKind::Accept:
        return kAccepted;
      case ActionKind::Error:
        // The index counts from the first token of the whole sequence, prefix included, matching
        // how the test computes its expected value.
        return static_cast<int>(next);
    }
  }
  return -3;  // ran past EOF
}

// Searches kTerminalNames linearly; a misspelt name records a test failure but returns terminal 0,
// so the case still runs and its result is not to be trusted.
int terminal_number(const std::string& name) {
  for (int t = 0; t < kTerminalCount; ++t) {
    if (name == kTerminalNames[t]) return t;
  }
  ADD_FAILURE() << "no terminal " << name;
  return 0;
}

// Where the case's tokens stand in a whole input.
enum Context {
  // Context values pick the tokens wrapped around a case, so short cases can test deep grammar
  // positions inside a complete file.
  kFile,     // the tokens are the whole input, EOF included
  kDefault,  // a parameter's default value
  kParams,   // the parenthesised parameters of a function
};

// The prefix ends in a space so the case's first token stays a separate word; kDefault stops right
// after EQ, so the case's tokens stand where a default value goes.
const char* prefix(Context c) {
  switch (c) {
    case kFile: return "";
    case kDefault: return "DEFINE RBRACK DEF NAME LPAREN NAME COLON NAME EQ ";
    case kParams: return "DEFINE RBRACK DEF NAME ";
  }
  // Reached only for a value outside the enum, which the switch does not cover.
  return "";
}

// The suffix closes what the prefix opened and ends the file with text and EOF, since a define
// block must be followed by text.
const char* suffix(Context c) {
  switch (c) {
    case kFile: return "";
    case kDefault: return " RPAREN ARROW NAME COLON PASS DEFINE_END LITERAL EOF";
    case kParams: return " ARROW NAME COLON PASS DEFINE_END LITERAL EOF";
  }
  return "";
}

struct Case {
  Context context;
  const char* tokens;  // terminal names; "!" marks the token that must be rejected
  const char* what;
};

// A tiny define block, for cases about what surrounds blocks.
#define BLOCK "DEFINE RBRACK DEF NAME LPAREN RPAREN ARROW NAME COLON PASS DEFINE_END"

// A case without "!" must be accepted as a whole; with "!", the marked token must be the first one
// the tables reject.
const Case kCases[] = {
    // Files and blocks.
    {kFile, "!EOF", "no text and no block"},
    {kFile, "LITERAL LITERAL EOF", "plain text alone"},
    {kFile, BLOCK " !EOF", "a define block must be followed by text"},
    {kFile, BLOCK " LITERAL EOF", "a define block and a newline"},
    {kFile, BLOCK " !DEFINE RBRACK", "no text between two blocks"},
    {kFile, BLOCK " !DEFINE_OUTPUT_END LITERAL EOF", "no text before the output end"},
    {kFile, BLOCK " LITERAL DEFINE_OUTPUT_END LITERAL " BLOCK " LITERAL EOF", "output end, then a second block"},
    {kFile, "HEADER !HEADER_END LITERAL EOF", "a header block declares at least one converter"},
    {kFile, "DEFINE IF RBRACK DEF NAME LPAREN RPAREN ARROW NAME COLON PASS DEFINE_END LITERAL EOF",
     "a keyword as the C name"},
    {kFile, "DEFINE RBRACK DEF IF DOT NAME LPAREN RPAREN ARROW NAME COLON PASS DEFINE_END LITERAL EOF",
     "a keyword in a dotted name"},
    {kFile,
     "LITERAL DEFINE NAME RBRACK DEF NAME DOT NAME LPAREN NAME COLON NAME COMMA SLASH COMMA STAR COMMA "
     "NAME COLON STRING EQ NUMBER RPAREN ARROW NAME COLON PASS NAME NAME EQ LBRACK LBRACK NAME COMMA NAME "
     "RBRACK COMMA LBRACK NAME RBRACK RBRACK SECTIONMARKER NAME STAR NAME SEMI NAME NAME EQ LITERAL LITERAL "
     "SEMI SECTIONMARKER LITERAL DEFINE_END LITERAL EOF",
     "a block with every section"},
    {kFile, BLOCK " LITERAL DEFINE RBRACK DEF NAME LPAREN RPAREN ARROW NAME COLON PASS SECTIONMARKER "
            "SECTIONMARKER DEFINE_END LITERAL EOF",
     "empty declaration and cleanup sections"},
    {kFile, "DEFINE RBRACK DEF NAME LPAREN RPAREN ARROW NAME COLON PASS SECTIONMARKER NAME NAME EQ !SEMI "
            "DEFINE_END LITERAL EOF",
     "an initialiser needs text"},

    // Converter declarations.
    {kFile, "HEADER NAME COLON NAME ARROW NAME NAME SEMI STRING COLON LBRACK NAME COMMA NAME RBRACK ARROW "
            "NAME STAR AMPER NAME SEMI HEADER_END LITERAL EOF",
     "plain and by-reference results"},
    {kFile, "HEADER NAME COLON NAME ARROW LPAREN NAME NAME NAME COMMA NAME AMPER NAME COMMA NAME NAME NAME "
            "RPAREN SEMI HEADER_END LITERAL EOF",
     "a parenthesised result list with multi-word types"},
    {kFile, "HEADER NAME COLON LBRACK NAME !RBRACK ARROW NAME NAME SEMI HEADER_END LITERAL EOF",
     "a type list of one name"},
    {kFile, "HEADER NAME COLON NAME ARROW LPAREN NAME NAME !RPAREN SEMI HEADER_END LITERAL EOF",
     "a result list of one declarator"},

    // Parameters.
    {kParams, "LPAREN RPAREN", "no parameters"},
    {kParams, "LPAREN !COMMA RPAREN", "a comma alone"},
    {kParams, "LPAREN NAME COLON NAME COMMA RPAREN", "a trailing comma"},

    // Operators.
    {kDefault, "NAME NOT NAME", "bare NOT as a comparison"},
    {kDefault, "NAME NOT !IN NAME", "NOT then IN is no operator"},
    {kDefault, "NAME IS !NOT NAME", "IS then NOT is no operator"},
    {kDefault, "NAME LT !NOT NAME", "no operand of a comparison begins with NOT"},
    {kDefault, "NOT NOT NAME LT NAME", "repeated prefix NOT"},
    {kDefault, "MINUS MINUS NAME DOUBLESTAR MINUS NAME", "unary signs and a signed exponent"},

    // Calls.
    {kDefault, "NAME LPAREN !STAR NAME RPAREN", "a call cannot begin with STAR"},
    {kDefault, "NAME LPAREN NAME COMMA STAR NAME COMMA !RPAREN", "no trailing comma after a star argument"},
    {kDefault, "NAME LPAREN NAME COMMA RPAREN", "a trailing comma after plain arguments"},
    {kDefault, "NAME LPAREN NAME DOT NAME EQ NUMBER RPAREN", "a keyword argument is test EQ test"},

    // Displays.
    {kDefault, "LBRACK STAR NAME FOR NAME IN NAME RBRACK", "a starred item before a comprehension"},
    {kDefault, "LBRACE !STAR NAME RBRACE", "no starred item in braces"},

    // Lambdas.
    {kDefault, "LAMBDA NAME COMMA COLON NAME", "trailing comma after plain parameters"},
    {kDefault, "LAMBDA STAR NAME COMMA !COLON NAME", "no trailing comma after the star part"},
    {kDefault, "LAMBDA DOUBLESTAR NAME !COMMA COLON NAME", "nothing after the double star"},

    // Conditionals.
    {kDefault, "NAME IF NAME ELSE NAME IF NAME ELSE NAME", "conditionals chain after ELSE"},
    {kDefault, "NAME IF NAME !IF NAME ELSE NAME ELSE NAME", "a conditional as condition needs parentheses"},
    {kDefault, "LBRACK NAME FOR NAME IN NAME IF NAME !ELSE NAME RBRACK", "a comprehension condition has no ELSE"},

    // Names and yield.
    {kDefault, "NAME DOT !IF", "a keyword after DOT"},
    {kDefault, "!YIELD NAME", "YIELD outside parentheses"},
    {kDefault, "LPAREN YIELD RPAREN", "YIELD in parentheses"},
};

#undef BLOCK

TEST(RecogniserTest, AcceptsAndRejectsWhereTheGrammarSays) {
  for (const Case& c : kCases) {
    // For example, kParams with "LPAREN RPAREN" gives "DEFINE RBRACK DEF NAME LPAREN RPAREN ARROW
    // NAME COLON PASS DEFINE_END LITERAL EOF".
    std::string text = std::string(prefix(c.context)) + c.tokens + suffix(c.context);
    std::istringstream words(text);
    std::vector<int> terminals;
    int expected = kAccepted;
    for (std::string word; words >> word;) {
      // The expected index is the count of tokens already pushed; for kParams with "LPAREN !COMMA
      // RPAREN" the four prefix tokens and LPAREN come first, so COMMA is expected at index 5.
      if (word[0] == '!') {
        expected = static_cast<int>(terminals.size());
        // The mark is stripped before the lookup, so "!EOF" is looked up as EOF.
        word.erase(0, 1);
      }
      terminals.push_back(terminal_number(word));
    }
    // Default reductions only delay the detection: the same token is rejected.
    EXPECT_EQ(recognise(build_parse_tables(), terminals), expected) << c.what;
    // Both table sets must give the same index, not just both reject, so a difference in where the
    // error is found shows up as a failure naming the case.
    EXPECT_EQ(recognise(build_parse_tables_without_defaults(), terminals), expected) << c.what;
  }
}

}  // namespace
}  // namespace sigview
