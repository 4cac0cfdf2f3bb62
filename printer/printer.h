// The model printer: one program item in the model format.
#pragma once

#include "model/io.h"
#include "model/program.h"

namespace sigview {

/// Writes one item, beginning with its own first character and ending with
/// no newline, every piece emitted and flushed on its own.
void print_program_item(OutStream& out, const ProgramItem& item);

}  // namespace sigview
