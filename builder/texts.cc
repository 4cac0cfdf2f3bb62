#include "builder/texts.h"

#include <algorithm>

#include "parser/grammar_rules.h"

namespace sigview {

using namespace grammar_rules;

// Spellings of the keywords that may stand as a name, in the order of
// rules 12-27. [keywords]
constexpr std::string_view kKeywordNames[] = {
    "in", "is", "None", "True", "False", "or", "and", "not",
    "if", "else", "for", "def", "lambda", "yield", "from", "pass",
};
static_assert(std::size(kKeywordNames) == R_NAME_KEYWORD_LAST - R_NAME_KEYWORD_FIRST + 1);

std::string_view name_text(const Node* name) {
  // name ::= NAME
  if (name->rule == R_NAME_IDENT) return name->text(0);
  // name ::= IN | IS | ... | PASS: the token carries no text, the rule tells the word
  return kKeywordNames[name->rule - R_NAME_KEYWORD_FIRST];
}

std::string_view literals_text(const Node* literals, std::string& storage) {
  // literals ::= LITERAL: the text as it stands
  if (literals->rule == R_LITERALS_ONE) return literals->text(0);
  storage = join_literals(literals);
  return storage;
}

std::string join_literals(const Node* literals) {
  // literals ::= LITERAL | literals LITERAL. The chain nests to the left, the
  // last text outermost: one loop adds up the length, a second fills the
  // text from its end.
  size_t length = 0;
  for (const Node* n = literals; ; n = n->child(0)) {
    if (n->rule == R_LITERALS_ONE) {
      length += n->text(0).size();
      break;
    }
    length += n->text(1).size();
  }
  std::string text(length, '\0');
  size_t end = length;
  for (const Node* n = literals; ; n = n->child(0)) {
    std::string_view piece = n->rule == R_LITERALS_ONE ? n->text(0) : n->text(1);
    end -= piece.size();
    std::copy(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(end));
    if (n->rule == R_LITERALS_ONE) break;
  }
  return text;
}

std::string join_ctype_words(const std::vector<std::string_view>& words) {
  size_t length = 0;
  for (std::string_view w : words) length += w.size() + 1;
  std::string text;
  text.reserve(length);
  for (size_t i = 0; i < words.size(); ++i) {
    // a run of "*" words stays together; every other neighbour gets a blank
    if (i > 0 && !(words[i] == "*" && words[i - 1] == "*")) text += ' ';
    text += words[i];
  }
  return text;
}

std::vector<std::string_view> ctype_words(const Node* ctype) {
  // ctype ::= ctype_word | ctype ctype_word: nested to the left, so the
  // words are met last first and reversed at the end.
  std::vector<std::string_view> words;
  for (const Node* n = ctype; ; n = n->child(0)) {
    const Node* word = n->rule == R_CTYPE_ONE ? n->child(0) : n->child(1);
    // ctype_word ::= name | STAR
    words.push_back(word->rule == R_CTYPE_WORD_STAR ? std::string_view("*") : name_text(word->child(0)));
    if (n->rule == R_CTYPE_ONE) break;
  }
  std::reverse(words.begin(), words.end());
  return words;
}

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_converter_name(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '"') {
    // "^\"[a-zA-Z\*#!&]+\"$": the backslash only escapes the star
    if (text.size() < 3 || text.back() != '"') return false;
    for (char c : text.substr(1, text.size() - 2)) {
      if (!is_ascii_letter(c) && c != '*' && c != '#' && c != '!' && c != '&') return false;
    }
    return true;
  }
  // "^[a-zA-Z_][a-zA-Z_0-9]*$"
  if (!is_ascii_letter(text.front()) && text.front() != '_') return false;
  for (char c : text.substr(1)) {
    if (!is_ascii_letter(c) && !is_digit(c) && c != '_') return false;
  }
  return true;
}

std::string_view trim_blanks_and_tabs(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
  size_t last = text.size();
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  return text.substr(first, last - first);
}

}  // namespace sigview
