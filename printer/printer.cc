// Placeholder until the model printer lands.
#include "printer/printer.h"

namespace sigview {

void print_program_item(OutStream& out, const ProgramItem&) { emit(out, "SOURCE[...]"); }

}  // namespace sigview
