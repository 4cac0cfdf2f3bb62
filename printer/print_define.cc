#include "printer/print_define.h"

#include <string>

#include "printer/indent_lines.h"
#include "printer/line_output.h"
#include "printer/print_fun_record.h"
#include "printer/print_list.h"

namespace sigview {

namespace {

constexpr int kCDeclIndent = 9;
constexpr int kCleanupIndent = 9;  // blanks after each newline of the cleanup text

}  // namespace

void print_define_block(OutStream& out, const DefineItem& item) {
  // DEFINE[
  print_indent(out, 2);
  print_line(out, "DEFINE[");
  // CNAME [name],
  print_indent(out, 4);
  emit(out, "CNAME ");
  if (item.cname) emit(out, *item.cname);
  print_line(out, ",");
  // SPEC[ DECLARATION record
  print_indent(out, 4);
  print_line(out, "SPEC[");
  print_indent(out, 6);
  print_line(out, "DECLARATION");
  print_fun_record(out, item.spec.declaration);
  // CDECLARATION_LIST[ cdecl { , cdecl } ],
  print_indent(out, 6);
  emit(out, "CDECLARATION_LIST[");
  print_element_list(out, item.spec.cdecls, [&](const CDecl& d) { print_cdecl(out, d, kCDeclIndent); });
  print_line(out, "],");
  // cleanup ], : the "]" closes SPEC[
  print_indent(out, 6);
  print_cleanup(out, item.spec.cleanup);
  print_line(out, "],");
  // OUTPUT[...] | OUTPUT NONE, then the "]" that closes DEFINE[
  print_indent(out, 4);
  emit(out, item.no_output ? "OUTPUT NONE" : "OUTPUT[...]");
  emit(out, "]");
}

void print_cdecl(OutStream& out, const CDecl& decl, int n) {
  // { cdecl_name = NAME,
  print_field_line(out, n, "{ cdecl_name = ", decl.cdecl_name.text, ",");
  //   cdecl_type = TYPE,
  print_field_line(out, n, "  cdecl_type = ", decl.cdecl_type.text, ",");
  //   cdecl_rvalue = TEXT | NONE }
  print_indent(out, n);
  emit(out, "  cdecl_rvalue = ");
  emit(out, decl.cdecl_rvalue ? *decl.cdecl_rvalue : std::string_view("NONE"));
  emit(out, " }");
}

void print_cleanup(OutStream& out, const std::optional<std::string_view>& cleanup) {
  // CLEANUP_SOURCE NONE
  if (!cleanup) {
    emit(out, "CLEANUP_SOURCE NONE");
    return;
  }
  // CLEANUP_SOURCE[ text ]
  emit(out, "CLEANUP_SOURCE[");
  emit(out, indent_lines(*cleanup, kCleanupIndent));
  print_indent(out, 4);
  emit(out, "]");
}

}  // namespace sigview
