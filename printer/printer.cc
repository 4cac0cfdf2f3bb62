#include "printer/printer.h"

#include "printer/line_output.h"
#include "printer/print_define.h"
#include "printer/print_header.h"

namespace sigview {

void print_program_item(OutStream& out, const ProgramItem& item) {
  // SOURCE: the plain text itself is not kept
  if (std::holds_alternative<SourceItem>(item)) {
    print_indent(out, 2);
    emit(out, "SOURCE[...]");
    return;
  }
  // DEFINE
  if (const DefineItem* define = std::get_if<DefineItem>(&item)) {
    print_define_block(out, *define);
    return;
  }
  // HEADER
  print_header_block(out, std::get<HeaderItem>(item).converters);
}

}  // namespace sigview
