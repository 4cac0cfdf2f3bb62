// The program model: what the tool prints. Built by the driver's checks from
// the parsed items of the input file, read by the model printer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "model/name_table.h"

namespace sigview {

enum class FunKind : uint8_t { Switch = 0, Tuple = 1, Keywords = 2 };
enum class ParamKind : uint8_t { Group = 0, KwdOnly = 1, PosOrKwd = 2, Pos = 3 };
enum class Requiredness : uint8_t { Optional = 0, Required = 1 };

/// The converter itself as an argument: printed with arg_use_ptr false.
struct ConvArg {
  Symbol arg_name;  // the converter's conv_name
  Symbol arg_type;  // text_table id 0: the converter signature
};
/// An additional result of the converter.
struct AddArg {
  Symbol arg_name;  // name_table: made from the parameter's and the result's names
  Symbol arg_type;  // text_table: the result's C type
  bool arg_use_ptr = false;
};
/// The converter's main result, named after the parameter.
struct MainArg {
  Symbol arg_name;  // the parameter's name
  Symbol arg_type;  // text_table: the main result's C type
  bool arg_use_ptr = false;
};
using ParseArg = std::variant<ConvArg, AddArg, MainArg>;

struct Param {
  PosSymbol param_name;                         // name and offset (the offset is not printed)
  std::vector<Symbol> param_type;               // the converter's conv_param
  std::optional<std::string_view> param_default;
  ParamKind kind = ParamKind::PosOrKwd;         // printed with req as "(Kind, Req)"
  Requiredness req = Requiredness::Required;
  std::string_view param_conv;                  // converter name as written
  std::vector<ParseArg> param_parseargs;
};

struct Bar {};
struct Slash {};
struct Star {};
using ParamItem = std::variant<Bar, Slash, Star, Param>;

struct FunRecord {
  Symbol fun_fqname;
  Symbol fun_name;
  Symbol fun_cname;
  FunKind fun_kind = FunKind::Keywords;
  std::vector<ParamItem> fun_params;
  Symbol fun_result;                                       // text_table
  std::optional<std::vector<std::vector<Symbol>>> fun_groups;
};

struct CDecl {
  Symbol cdecl_name;                               // name_table
  Symbol cdecl_type;                               // text_table
  std::optional<std::string_view> cdecl_rvalue;    // initialiser text; absent for implicit ones
};

struct Spec {
  FunRecord declaration;
  std::vector<CDecl> cdecls;
  std::optional<std::string_view> cleanup;
};

struct DefineItem {
  bool no_output = true;                   // true when the block has no output section
  std::optional<std::string_view> cname;   // the name after "/*[define", when written
  Spec spec;
};

struct ConvResult {
  Symbol type;  // text_table: C type text
  Symbol name;  // name_table
  bool use_ptr = false;
};

struct Converter {
  Symbol conv_name;
  std::vector<Symbol> conv_param;
  std::vector<ConvResult> conv_result;
};

struct SourceItem {};
struct HeaderItem {
  std::vector<Converter> converters;
};
using ProgramItem = std::variant<SourceItem, HeaderItem, DefineItem>;
using Program = std::vector<ProgramItem>;

}  // namespace sigview
