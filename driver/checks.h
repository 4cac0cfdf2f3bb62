// The converter environment and the checks that turn parsed definitions into
// the program model.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "model/error.h"
#include "model/items.h"
#include "model/name_table.h"
#include "model/program.h"

namespace sigview {

/// The converter environment: maps keyed by interned name ids.
struct Env {
  std::map<int32_t, Param> params;          // every definition starts from it (always empty)
  std::map<int32_t, Converter> converters;  // every converter declared so far
  std::set<int32_t> variables;              // every definition starts from it (always empty)
};

/// What the checks need besides the environment.
struct CheckContext {
  NameTable& name_table;
  NameTable& text_table;
  const ErrorContext& error_context;  // located in the file whose items are checked
  Symbol converter_signature;         // text_table id 0
};

/// Declares the converters of one converter block into `env` (replacing it
/// with the new environment) and returns the block's Converter list.
std::vector<Converter> declare_converters(const std::vector<ParsedConverter>& converters, Env& env,
                                          const CheckContext& cc);

/// Checks one definition block against `env`.
DefineItem check_define(const ParsedDefine& define, const Env& env, const CheckContext& cc);

}  // namespace sigview
