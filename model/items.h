// The records in which the definition builder delivers a parsed file: one
// ParseItem per top-level item, in file order. Every text and name in them
// is interned, so the string_views point into the run's NameTables.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "model/name_table.h"

namespace sigview {

/// One C declaration: a converter result or a variable of a declaration section.
struct ParsedCDecl {
  bool by_ref = false;                    // "&" before a converter result's name; always false for variables
  Symbol ctype;                           // text_table: the C type text
  std::optional<std::string_view> init;   // initialiser text (interned); absent without "=" and for results
  PosSymbol name;                         // name_table: the declared name
};

/// One converter declaration of a converter block.
struct ParsedConverter {
  std::vector<ParsedCDecl> results;  // its C results in source order, never empty
  std::vector<Symbol> params;        // name_table: the type names after ":" in source order
  PosSymbol name;                    // name_table: the converter name (quoted names keep their quotes)
};

/// A parameter "name : converter [= default]".
struct ParsedParam {
  PosSymbol conv;                      // name_table: converter name as written, already checked
  std::optional<Symbol> default_value; // text_table: the default expression's text
  PosSymbol name;                      // name_table: the parameter name
};
struct ParsedSlash { int32_t pos = 0; };  // the "/" marker, at its offset
struct ParsedStar { int32_t pos = 0; };   // the "*" marker, at its offset
using ParsedParamItem = std::variant<ParsedSlash, ParsedStar, ParsedParam>;

/// One "[...]" group of a groups clause.
struct ParsedGroup {
  int32_t pos = 0;              // offset of the group's "["
  std::vector<Symbol> members;  // name_table: in clause order, at least one
};

/// The function spec of a definition block.
struct ParsedFun {
  Symbol result;                                   // text_table: the text of the annotation after "->"
  std::vector<ParsedParamItem> params;             // in source order
  std::optional<std::vector<ParsedGroup>> groups;  // absent without a groups clause
  PosSymbol fqname;                                // name_table: dotted name joined by "."
};

struct ParsedSpec {
  ParsedFun declaration;
  std::optional<std::string_view> cleanup;          // absent without a second "%%"; "" when empty
  std::optional<std::vector<ParsedCDecl>> cdecls;   // absent without "%%"; empty for an empty section
};

/// One definition block.
struct ParsedDefine {
  std::optional<Symbol> cname;  // name_table: the name after "/*[define", when written
  bool has_output = false;      // followed by "/*[define_output_end]*/"
  ParsedSpec spec;
};

struct ParsedSource {};  // a run of plain text; the text is interned and not kept
struct ParsedHeader {
  std::vector<ParsedConverter> converters;  // one converter block, in source order
};

using ParseItem = std::variant<ParsedSource, ParsedHeader, ParsedDefine>;

}  // namespace sigview
