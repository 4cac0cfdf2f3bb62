// Test helper: builds syntax trees by hand, rule by rule, the way the parser
// would for the constructs of converter and definition blocks. Tokens get
// increasing fake offsets unless a test gives one; every node's left offset
// is that of its first slot.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "builder/texts.h"
#include "model/arena.h"
#include "model/syntax.h"
#include "parser/grammar_rules.h"

namespace sigview::testing {

using namespace grammar_rules;

// Builds each node through make, which gives every slot a left offset, either the one passed in or
// a fake one from a counter. Fake offsets therefore follow the order in which tokens and nodes are
// created, not source order. Nodes and slots are allocated from arena_, and token texts are views
// into texts_, which the maker owns.
class TreeMaker {
 public:
  // One slot before it is placed: a child node or a token's text, plus its left offset.
  struct S {
    const Node* node = nullptr;
    std::string_view text;
    int32_t left = -1;  // -1: the next fake offset
  };
  // Takes the child's own left offset, so a parent built from it starts where that child starts; x
  // must not be null, since its offset is read.
  static S n(const Node* x) { return {x, {}, x->left}; }
  // The text is copied into texts_ first, so a caller's temporary string may be passed. A default
  // token has no text, which is how keyword and punctuation tokens are shaped.
  S tok(std::string_view text = {}, int32_t pos = -1) { return {nullptr, keep(text), pos < 0 ? next_pos() : pos}; }

  // The offsets come from the S values, which are fixed as the braced list is evaluated left to
  // right. A node with no slots, such as an empty rule, takes a fresh offset of its own.
  const Node* make(uint16_t rule, std::initializer_list<S> slots) {
    Slot* s = arena_.make_array<Slot>(slots.size());
    size_t i = 0;
    for (const S& x : slots) s[i++] = Slot{x.node, x.text, x.left < 0 ? next_pos() : x.left};
    Node* node = arena_.make<Node>();
    *node = Node{rule, static_cast<uint16_t>(slots.size()), slots.size() ? s[0].left : next_pos(), s};
    return node;
  }

  // name ::= NAME, or the keyword rule 12-27 when `keyword_rule` is given
  const Node* name(std::string_view text, int32_t pos = -1) { return make(R_NAME_IDENT, {tok(text, pos)}); }
  // The rule must lie in the keyword range so that name_text can spell the word from the rule
  // alone.
  const Node* keyword(uint16_t rule, int32_t pos = -1) { return make(rule, {tok({}, pos)}); }

  // literals: one LITERAL per byte, nested to the left
  const Node* literals(std::string_view text) {
    const Node* chain = nullptr;
    for (size_t i = 0; i < text.size(); ++i) {
      S piece = tok(text.substr(i, 1));
      // Returns nullptr for empty text. For "ab" this gives LITERALS_MORE{LITERALS_ONE{"a"}, "b"},
      // the left-nested shape join_literals walks.
      chain = chain ? make(R_LITERALS_MORE, {n(chain), piece}) : make(R_LITERALS_ONE, {piece});
    }
    return chain;
  }
  // The text must not be empty, because n reads the offset of the chain.
  const Node* source(std::string_view text) { return make(R_SOURCE_BLOCK, {n(literals(text))}); }

  // ctype from words; "*" is a star word
  const Node* ctype(std::initializer_list<std::string_view> words) {
    const Node* chain = nullptr;
    for (std::string_view w : words) {
      // {"char", "*"} gives CTYPE_MORE{CTYPE_ONE{WORD_NAME{name "char"}}, WORD_STAR}, which
      // ctype_words reads back as "char", "*". The star token itself carries no text.
      const Node* word = w == "*" ? make(R_CTYPE_WORD_STAR, {tok()}) : make(R_CTYPE_WORD_NAME, {n(name(w))});
      chain = chain ? make(R_CTYPE_MORE, {n(chain), n(word)}) : make(R_CTYPE_ONE, {n(word)});
    }
    return chain;
  }

  const Node* conv_name(std::string_view text, int32_t pos = -1) { return make(R_CONV_NAME_IDENT, {n(name(text, pos))}); }
  const Node* conv_string(std::string_view text, int32_t pos = -1) { return make(R_CONV_NAME_STRING, {tok(text, pos)}); }

  const Node* type_spec(std::vector<std::string_view> names) {
    if (names.size() == 1) return make(R_TYPE_SPEC_ONE, {n(name(names[0]))});
    // For {"a", "b", "c"}, the pair holds the last two names, b and c. The loop then prepends a
    // with TYPE_NAMES_CONS, giving a right-nested list between two bracket tokens.
    size_t k = names.size();
    const Node* list = make(R_TYPE_NAMES_PAIR, {n(name(names[k - 2])), tok(), n(name(names[k - 1]))});
    for (size_t i = k - 2; i-- > 0;) list = make(R_TYPE_NAMES_CONS, {n(name(names[i])), tok(), n(list)});
    return make(R_TYPE_SPEC_LIST, {tok(), n(list), tok()});
  }

  // converter_decl of one result, with or without "&"
  const Node* conv_decl(const Node* conv, const Node* types, const Node* ctype_node, std::string_view result,
                        bool by_ref = false) {
    // The by-reference form has one more token, placed before the result name.
    if (by_ref) {
      return make(R_CONV_DECL_REF,
                  {n(conv), tok(), n(types), tok(), n(ctype_node), tok(), tok(result), tok()});
    }
    return make(R_CONV_DECL, {n(conv), tok(), n(types), tok(), n(ctype_node), tok(result), tok()});
  }

  // One result of a tuple: its C type, its name, and whether it is taken by reference.
  struct Result {
    const Node* ctype;
    std::string_view name;
    bool by_ref;
  };
  // converter_decl with a parenthesised list of two or more results
  const Node* conv_tuple(const Node* conv, const Node* types, std::vector<Result> results) {
    const Result& a = results[0];
    const Result& b = results[1];
    const Node* list;
    // The first two results always form the pair. Which of the four pair rules is used depends on
    // which of those two are by reference; each by-reference result gets an extra token before its
    // name.
    if (!a.by_ref && !b.by_ref) {
      list = make(R_RESULT_PAIR, {n(a.ctype), tok(a.name), tok(), n(b.ctype), tok(b.name)});
    } else if (!a.by_ref) {
      list = make(R_RESULT_PAIR_REF_SECOND, {n(a.ctype), tok(a.name), tok(), n(b.ctype), tok(), tok(b.name)});
    } else if (!b.by_ref) {
      list = make(R_RESULT_PAIR_REF_FIRST, {n(a.ctype), tok(), tok(a.name), tok(), n(b.ctype), tok(b.name)});
    } else {
      list = make(R_RESULT_PAIR_REF_BOTH,
                  {n(a.ctype), tok(), tok(a.name), tok(), n(b.ctype), tok(), tok(b.name)});
    }
    // Results from the third one on are appended on the left, so this list nests to the left,
    // unlike the block and group lists.
    for (size_t i = 2; i < results.size(); ++i) {
      const Result& r = results[i];
      list = r.by_ref ? make(R_RESULT_MORE_REF, {n(list), tok(), n(r.ctype), tok(), tok(r.name)})
                      : make(R_RESULT_MORE, {n(list), tok(), n(r.ctype), tok(r.name)});
    }
    return make(R_CONV_DECL_TUPLE, {n(conv), tok(), n(types), tok(), tok(), n(list), tok(), tok()});
  }

  // block ::= header_block
  const Node* header_block(std::vector<const Node*> decls, std::string_view trailing) {
    // The list is right-nested: the last decl sits in CONV_LIST_ONE and each earlier one is
    // prepended, so decls needs at least one entry.
    const Node* list = make(R_CONV_LIST_ONE, {n(decls.back())});
    for (size_t i = decls.size() - 1; i-- > 0;) list = make(R_CONV_LIST_CONS, {n(decls[i]), n(list)});
    const Node* header = make(R_HEADER_BLOCK, {tok(), n(list), tok(), n(source(trailing))});
    return make(R_BLOCK_HEADER, {n(header)});
  }

  // the start node of a file: optional leading text, then blocks
  const Node* file(std::string_view leading, std::vector<const Node*> blocks) {
    const Node* program;
    if (blocks.empty()) {
      program = make(R_PROGRAM_SOURCE, {n(source(leading))});
    } else {
      // When there are blocks, empty leading text means no source node is made and PROGRAM_BLOCKS
      // is used.
      const Node* src = leading.empty() ? nullptr : source(leading);
      const Node* list = make(R_BLOCK_LIST_ONE, {n(blocks.back())});
      for (size_t i = blocks.size() - 1; i-- > 0;) list = make(R_BLOCK_LIST_CONS, {n(blocks[i]), n(list)});
      program = src ? make(R_PROGRAM_SOURCE_BLOCKS, {n(src), n(list)}) : make(R_PROGRAM_BLOCKS, {n(list)});
    }
    return make(R_START, {n(program)});
  }

  // ---- define blocks -------------------------------------------------------

  // test ::= disjunction ... atom ::= NAME: an expression that is one name
  const Node* expr_name(std::string_view text) {
    // Wraps the atom in each listed single-child rule in turn, innermost first, giving a chain of
    // fourteen nodes topped by rule 100.
    const Node* x = make(161, {tok(text)});  // atom ::= NAME
    for (uint16_t rule : {150, 146, 141, 138, 135, 133, 131, 129, 115, 114, 111, 109, 100}) x = make(rule, {n(x)});
    return x;
  }

  const Node* star() { return make(R_PARAM_STAR, {tok()}); }
  const Node* slash() { return make(R_PARAM_SLASH, {tok()}); }
  const Node* param(const Node* param_name, const Node* conv, const Node* default_test = nullptr) {
    if (default_test) return make(R_PARAM_DEFAULT, {n(param_name), tok(), n(conv), tok(), n(default_test)});
    return make(R_PARAM_PLAIN, {n(param_name), tok(), n(conv)});
  }

  // groups clause: two words and groups of names
  const Node* groups(const Node* word1, const Node* word2, std::vector<std::vector<std::string_view>> groups) {
    const Node* list = nullptr;
    // Groups are built back to front to form a right-nested list, so later groups get smaller fake
    // offsets than earlier ones.
    for (size_t g = groups.size(); g-- > 0;) {
      const std::vector<std::string_view>& names = groups[g];
      const Node* name_list = make(R_NAME_LIST_ONE, {n(name(names.back()))});
      for (size_t i = names.size() - 1; i-- > 0;) name_list = make(R_NAME_LIST_CONS, {n(name(names[i])), tok(), n(name_list)});
      const Node* group = make(R_GROUP, {tok(), n(name_list), tok()});
      list = list ? make(R_GROUP_LIST_CONS, {n(group), tok(), n(list)}) : make(R_GROUP_LIST_ONE, {n(group)});
    }
    const Node* clause = make(R_GROUPS_CLAUSE, {n(word1), n(word2), tok(), tok(), n(list), tok()});
    return make(R_GROUPS_SOME, {n(clause)});
  }
  // There are no slots, so the node's left offset is a fresh one.
  const Node* no_groups() { return make(R_GROUPS_NONE, {}); }

  // function_spec ::= DEF dotted_name parameters ARROW test COLON PASS groups_opt
  const Node* function_spec(std::vector<std::string_view> dotted, std::vector<const Node*> params,
                            const Node* result, const Node* groups_opt, bool trailing_comma = false) {
    const Node* dn = make(R_DOTTED_ONE, {n(name(dotted.back()))});
    for (size_t i = dotted.size() - 1; i-- > 0;) dn = make(R_DOTTED_CONS, {n(name(dotted[i])), tok(), n(dn)});
    // An empty list or a trailing comma ends the list in PARAM_LIST_EMPTY. For example, one param
    // with trailing_comma gives PARAM_LIST_CONS{p, comma, PARAM_LIST_EMPTY}; without it the result
    // is PARAM_LIST_ONE{p}.
    const Node* list = params.empty() || trailing_comma ? make(R_PARAM_LIST_EMPTY, {}) : nullptr;
    for (size_t i = params.size(); i-- > 0;) {
      list = list ? make(R_PARAM_LIST_CONS, {n(params[i]), tok(), n(list)}) : make(R_PARAM_LIST_ONE, {n(params[i])});
    }
    const Node* parameters = make(R_PARAMETERS, {tok(), n(list), tok()});
    return make(R_FUNCTION_SPEC, {tok(), n(dn), n(parameters), tok(), n(result), tok(), tok(), n(groups_opt)});
  }

  struct CDecl {
    const Node* ctype;
    std::string_view name;
    const char* init;  // nullptr: no "="
  };
  // cdecl_section from declarations (empty: the empty section)
  const Node* cdecls(std::vector<CDecl> decls) {
    if (decls.empty()) return make(R_CDECLS_EMPTY, {});
    const Node* list = nullptr;
    for (size_t i = decls.size(); i-- > 0;) {
      const CDecl& d = decls[i];
      // The initialiser becomes a literals chain with one LITERAL per byte, placed between two
      // tokens after the name.
      const Node* c = d.init ? make(R_CDECL_INIT, {n(d.ctype), n(name(d.name)), tok(), n(literals(d.init)), tok()})
                             : make(R_CDECL_PLAIN, {n(d.ctype), n(name(d.name)), tok()});
      // Unlike the other lists, this cons rule has no separator token between declarations.
      list = list ? make(R_CDECL_LIST_CONS, {n(c), n(list)}) : make(R_CDECL_LIST_ONE, {n(c)});
    }
    return make(R_CDECLS_LIST, {n(list)});
  }
  // cleanup_section: nullptr text is the empty section
  const Node* cleanup(const char* text) {
    // Both nullptr and "" give the empty section, so literals is never handed empty text here.
    if (text == nullptr || *text == '\0') return make(R_CLEANUP_EMPTY, {});
    return make(R_CLEANUP_TEXT, {n(literals(text))});
  }

  // The three overloads give the spec alone, the spec with declarations, and the spec with
  // declarations and cleanup; each section follows one separator token.
  const Node* body(const Node* spec) { return make(R_BODY_SPEC, {n(spec)}); }
  const Node* body(const Node* spec, const Node* cdecl_section) {
    return make(R_BODY_DECLS, {n(spec), tok(), n(cdecl_section)});
  }
  const Node* body(const Node* spec, const Node* cdecl_section, const Node* cleanup_section) {
    return make(R_BODY_CLEANUP, {n(spec), tok(), n(cdecl_section), tok(), n(cleanup_section)});
  }

  // block ::= define_block; cname nullptr: "/*[define]"; output nullptr: no output section
  const Node* define_block(const Node* cname, const Node* define_body, std::string_view trailing,
                           const char* output = nullptr) {
    // A named start holds the cname between two tokens, while the unnamed start is just two
    // tokens.
    const Node* start = cname ? make(R_DEFINE_START_NAMED, {tok(), n(cname), tok()}) : make(R_DEFINE_START, {tok(), tok()});
    const Node* block;
    // The output text becomes a source node between two tokens, placed ahead of the trailing text.
    if (output) {
      const Node* out = source(output);
      block = make(R_DEFINE_OUTPUT, {n(start), n(define_body), tok(), n(out), tok(), n(source(trailing))});
    } else {
      block = make(R_DEFINE_PLAIN, {n(start), n(define_body), tok(), n(source(trailing))});
    }
    return make(R_BLOCK_DEFINE, {n(block)});
  }

 private:
  // Offsets step by two from 100, so the first fake offset is 102.
  int32_t next_pos() { return pos_ += 2; }
  // Texts are copied into a deque because emplace_back on a deque leaves earlier elements in
  // place, so views already handed out stay valid. An empty text takes no storage.
  std::string_view keep(std::string_view text) {
    if (text.empty()) return {};
    return texts_.emplace_back(text);
  }

  Arena arena_;
  std::deque<std::string> texts_;
  int32_t pos_ = 100;
};

}  // namespace sigview::testing
