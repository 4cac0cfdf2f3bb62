// What the definition builder needs from the driver while it translates the
// nodes of a file: the two name tables and the error context.
#pragma once

#include "model/error.h"
#include "model/name_table.h"

namespace sigview {

struct ActionEnv {
  NameTable& name_table;            // identifiers
  NameTable& text_table;            // texts: types, defaults, cleanup, plain text
  const ErrorContext& error_context;
};

}  // namespace sigview
