#include "builder/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/arena.h"
#include "parser/grammar_rules.h"

namespace sigview {
namespace {

TEST(JoinCtypeWords, BlankBetweenWordsExceptInsideStarRuns) {
  struct Case {
    std::vector<std::string_view> words;
    const char* want;
  } cases[] = {
      {{}, ""},                                                   // no words
      {{"int"}, "int"},                                           // one word
      {{"*"}, "*"},                                               // one star
      {{"char", "*"}, "char *"},                                  // name then star
      {{"const", "char", "*", "*"}, "const char **"},             // stars glue together
      {{"*", "int"}, "* int"},                                    // star first
      {{"char", "*", "const"}, "char * const"},                   // name after a star
      {{"*", "*"}, "**"},                                         // stars only
      {{"unsigned", "long", "int"}, "unsigned long int"},         // names only
      {{"int", "*", "*", "const"}, "int ** const"},               // run then name
      {{"char", "*", "const", "*"}, "char * const *"},            // alternating
      {{"int", "*", "const", "volatile"}, "int * const volatile"},  // two names after a star
      {{"int", "*", "*", "*"}, "int ***"},                        // long run
      {{"*", "a", "b"}, "* a b"},                                 // star then two names
      {{"x*", "*"}, "x* *"},                                      // only "*" itself is a star
  };
  for (const Case& c : cases) EXPECT_EQ(join_ctype_words(c.words), c.want) << c.want;
}

TEST(IsConverterName, AcceptsIdentifiersAndQuotedMarkWords) {
  struct Case {
    std::string_view text;
    bool ok;
  } cases[] = {
      {"int", true},           // identifier
      {"_x", true},            // leading underscore
      {"my_conv", true},       // inner underscore
      {"x_2", true},           // digit after the first byte
      {"None", true},          // a keyword's spelling
      {"\"ab\"", true},        // quoted letters
      {"\"x*\"", true},        // star
      {"\"!\"", true},         // a single mark
      {"\"Kp#&\"", true},      // every mark class
      {"", false},             // empty
      {"2x", false},           // digit first
      {"a-b", false},          // minus
      {"'ab'", false},         // single quotes
      {"r\"ab\"", false},      // string prefix
      {"\"\"", false},         // empty quoted
      {"\"", false},           // lone quote
      {"\"a1\"", false},       // digit inside quotes
      {"\"a_b\"", false},      // underscore inside quotes
      {"\"a b\"", false},      // blank inside quotes
      {"\"a\\tb\"", false},    // backslash is not in the class
      {"\"a\\*\"", false},     // not even before a star
      {"\"ab", false},         // no closing quote
      {"\"ab\"x", false},      // bytes after the closing quote
      {"\xc3\xa9", false},     // non-ASCII letter
      {"\"\xc3\xa9\"", false},  // non-ASCII inside quotes
  };
  for (const Case& c : cases) EXPECT_EQ(is_converter_name(c.text), c.ok) << c.text;
}

TEST(TrimBlanksAndTabs, RemovesOnlyBlanksAndTabsAtTheEnds) {
  struct Case {
    std::string_view text;
    std::string_view want;
  } cases[] = {
      {" 5", "5"},                            // leading blank
      {" ", ""},                              // blanks only
      {"", ""},                               // empty
      {"\t a  +\tb \t", "a  +\tb"},           // inner blanks and tabs stay
      {"\n 5", "\n 5"},                       // a newline stops the trim
      {"5\n", "5\n"},                         // also at the end
      {" \"a ; b\" ", "\"a ; b\""},           // quoted text untouched
  };
  for (const Case& c : cases) EXPECT_EQ(trim_blanks_and_tabs(c.text), c.want);
}

// A literals chain of one LITERAL per piece, nested to the left.
const Node* literal_chain(Arena& arena, const std::vector<std::string_view>& pieces) {
  const Node* chain = nullptr;
  for (std::string_view piece : pieces) {
    Node* n = arena.make<Node>();
    if (chain == nullptr) {
      Slot* s = arena.make_array<Slot>(1);
      s[0] = Slot(nullptr, piece, 0);
      *n = Node{grammar_rules::R_LITERALS_ONE, 1, 0, s};
    } else {
      Slot* s = arena.make_array<Slot>(2);
      s[0] = Slot(chain, {}, 0);
      s[1] = Slot(nullptr, piece, 0);
      *n = Node{grammar_rules::R_LITERALS_MORE, 2, 0, s};
    }
    chain = n;
  }
  return chain;
}

TEST(JoinLiterals, JoinsInSourceOrderWithNothingBetween) {
  Arena arena;
  EXPECT_EQ(join_literals(literal_chain(arena, {"\n"})), "\n");
  EXPECT_EQ(join_literals(literal_chain(arena, {"x", " ", "=", " ", "1"})), "x = 1");
  EXPECT_EQ(join_literals(literal_chain(arena, {"a", "\"b c\"", "\n"})), "a\"b c\"\n");
}

TEST(JoinLiterals, MillionNodeChainNeedsNoStack) {
  Arena arena;
  std::vector<std::string_view> pieces;
  std::string want;
  for (int i = 0; i < 1000000; ++i) {
    pieces.push_back(i % 7 == 0 ? "\n" : "ab");
    want += pieces.back();
  }
  EXPECT_EQ(join_literals(literal_chain(arena, pieces)), want);
}

}  // namespace
}  // namespace sigview
