// The pure text steps of the definition builder: the text of a name, of a
// run of LITERAL tokens and of a C type, the converter-name test and the
// trimming of C initialisers. None of them touches a table or reports.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/syntax.h"

namespace sigview {

/// Grammar rules whose nodes the builder reads, by number. [rules]
namespace builder_rules {
enum : uint16_t {
  R_START = 0,
  R_PROGRAM_SOURCE = 1,         // program ::= source_block
  R_PROGRAM_BLOCKS = 2,         // program ::= block_list
  R_PROGRAM_SOURCE_BLOCKS = 3,  // program ::= source_block block_list
  R_BLOCK_LIST_ONE = 4,         // block_list ::= block
  R_BLOCK_LIST_CONS = 5,        // block_list ::= block block_list
  R_BLOCK_HEADER = 6,           // block ::= header_block
  R_BLOCK_DEFINE = 7,           // block ::= define_block
  R_SOURCE_BLOCK = 8,           // source_block ::= literals
  R_LITERALS_ONE = 9,           // literals ::= LITERAL
  R_LITERALS_MORE = 10,         // literals ::= literals LITERAL
  R_NAME_IDENT = 11,            // name ::= NAME
  R_NAME_KEYWORD_FIRST = 12,    // name ::= IN ... (rules 12-27: one keyword each)
  R_NAME_KEYWORD_LAST = 27,     // name ::= PASS
  R_HEADER_BLOCK = 28,          // header_block ::= HEADER converter_decl_list HEADER_END source_block
  R_CONV_LIST_ONE = 29,         // converter_decl_list ::= converter_decl
  R_CONV_LIST_CONS = 30,        // converter_decl_list ::= converter_decl converter_decl_list
  R_CONV_DECL = 31,             // converter_decl ::= converter_name : type_spec -> ctype NAME ;
  R_CONV_DECL_REF = 32,         // converter_decl ::= converter_name : type_spec -> ctype & NAME ;
  R_CONV_DECL_TUPLE = 33,       // converter_decl ::= converter_name : type_spec -> ( result_decl_list ) ;
  R_CONV_NAME_IDENT = 34,       // converter_name ::= name
  R_CONV_NAME_STRING = 35,      // converter_name ::= STRING
  R_TYPE_SPEC_ONE = 36,         // type_spec ::= name
  R_TYPE_SPEC_LIST = 37,        // type_spec ::= [ type_name_list ]
  R_CTYPE_WORD_NAME = 38,       // ctype_word ::= name
  R_CTYPE_WORD_STAR = 39,       // ctype_word ::= *
  R_CTYPE_ONE = 40,             // ctype ::= ctype_word
  R_CTYPE_MORE = 41,            // ctype ::= ctype ctype_word
  R_RESULT_PAIR = 42,           // result_decl_list ::= ctype NAME , ctype NAME
  R_RESULT_PAIR_REF_SECOND = 43,  // result_decl_list ::= ctype NAME , ctype & NAME
  R_RESULT_PAIR_REF_FIRST = 44,   // result_decl_list ::= ctype & NAME , ctype NAME
  R_RESULT_PAIR_REF_BOTH = 45,    // result_decl_list ::= ctype & NAME , ctype & NAME
  R_RESULT_MORE = 46,           // result_decl_list ::= result_decl_list , ctype NAME
  R_RESULT_MORE_REF = 47,       // result_decl_list ::= result_decl_list , ctype & NAME
  R_NAME_LIST_ONE = 48,         // name_list ::= name
  R_NAME_LIST_CONS = 49,        // name_list ::= name , name_list
  R_TYPE_NAMES_PAIR = 50,       // type_name_list ::= name , name
  R_TYPE_NAMES_CONS = 51,       // type_name_list ::= name , type_name_list
  R_DEFINE_PLAIN = 52,          // define_block ::= define_start define_body DEFINE_END source_block
  R_DEFINE_OUTPUT = 53,         // ... DEFINE_END source_block DEFINE_OUTPUT_END source_block
  R_DEFINE_START = 54,          // define_start ::= DEFINE ]
  R_DEFINE_START_NAMED = 55,    // define_start ::= DEFINE name ]
  R_BODY_SPEC = 56,             // define_body ::= function_spec
  R_BODY_DECLS = 57,            // define_body ::= function_spec %% cdecl_section
  R_BODY_CLEANUP = 58,          // define_body ::= function_spec %% cdecl_section %% cleanup_section
  R_FUNCTION_SPEC = 59,         // function_spec ::= DEF dotted_name parameters -> test : PASS groups_opt
  R_PARAMETERS = 60,            // parameters ::= ( param_list )
  R_PARAM_LIST_EMPTY = 61,      // param_list ::=
  R_PARAM_LIST_ONE = 62,        // param_list ::= param
  R_PARAM_LIST_CONS = 63,       // param_list ::= param , param_list
  R_PARAM_STAR = 64,            // param ::= *
  R_PARAM_SLASH = 65,           // param ::= /
  R_PARAM_PLAIN = 66,           // param ::= name : converter_name
  R_PARAM_DEFAULT = 67,         // param ::= name : converter_name = test
  R_DOTTED_ONE = 68,            // dotted_name ::= name
  R_DOTTED_CONS = 69,           // dotted_name ::= name . dotted_name
  R_GROUPS_NONE = 70,           // groups_opt ::=
  R_GROUPS_SOME = 71,           // groups_opt ::= groups_clause
  R_GROUPS_CLAUSE = 72,         // groups_clause ::= name name = [ group_list ]
  R_GROUP_LIST_ONE = 73,        // group_list ::= group
  R_GROUP_LIST_CONS = 74,       // group_list ::= group , group_list
  R_GROUP = 75,                 // group ::= [ name_list ]
  R_CDECLS_EMPTY = 76,          // cdecl_section ::=
  R_CDECLS_LIST = 77,           // cdecl_section ::= cdecl_list
  R_CDECL_LIST_ONE = 78,        // cdecl_list ::= cdecl
  R_CDECL_LIST_CONS = 79,       // cdecl_list ::= cdecl cdecl_list
  R_CDECL_PLAIN = 80,           // cdecl ::= ctype name ;
  R_CDECL_INIT = 81,            // cdecl ::= ctype name = literals ;
  R_CLEANUP_EMPTY = 82,         // cleanup_section ::=
  R_CLEANUP_TEXT = 83,          // cleanup_section ::= literals
};
}  // namespace builder_rules

/// The text of a `name` node (rules 11-27): an identifier as written, or
/// the keyword's own spelling.
std::string_view name_text(const Node* name);

/// The texts of a `literals` run (rules 9, 10) in source order, joined with
/// nothing between them. Walks the left-nested chain with loops and builds
/// the result once at its final length.
std::string join_literals(const Node* literals);

/// The same text without a copy when the run is one node (the parse joins
/// each run as it reduces it); otherwise joined into `storage`.
std::string_view literals_text(const Node* literals, std::string& storage);

/// The text of a C type from its words: one blank between neighbouring
/// words, none between two "*" words ("const char **", "char * const").
std::string join_ctype_words(const std::vector<std::string_view>& words);

/// The words of a `ctype` node (rules 40, 41), left to right: a name's text
/// or "*".
std::vector<std::string_view> ctype_words(const Node* ctype);

/// True when `text` is a valid converter name: a C identifier, or a double
/// quote, one or more of the ASCII letters and "*", "#", "!", "&", and a
/// closing double quote.
bool is_converter_name(std::string_view text);

/// `text` without the blanks and tabs at its two ends (newlines stay).
std::string_view trim_blanks_and_tabs(std::string_view text);

}  // namespace sigview
