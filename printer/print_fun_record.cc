/*
 * Prints a FunRecord as its seven field lines at indent 9, with each parameter item on a line of
 * its own at indent 13. It also supplies the kind word and the bracketed groups value that two of
 * those lines use.
 */
#include "printer/print_fun_record.h"

#include "printer/line_output.h"
#include "printer/print_list.h"
#include "printer/print_param.h"

namespace sigview {

namespace {

constexpr int kRecordIndent = 9;
constexpr int kParamIndent = 13;

// One "label text," line of the record.
void print_text_line(OutStream& out, std::string_view label, std::string_view text) {
  print_field_line(out, kRecordIndent, label, text, ",");
}

}  // namespace

// Any kind other than Tuple and Keywords gives "Switch".
std::string_view fun_kind_text(FunKind kind) {
  if (kind == FunKind::Tuple) return "Tuple";
  if (kind == FunKind::Keywords) return "Keywords";
  return "Switch";
}

void print_fun_record(OutStream& out, const FunRecord& record) {
  // { fun_fqname = ..., fun_name = ..., fun_cname = ..., fun_kind = ...,
  print_text_line(out, "{ fun_fqname = ", record.fun_fqname.text);
  print_text_line(out, "  fun_name = ", record.fun_name.text);
  print_text_line(out, "  fun_cname = ", record.fun_cname.text);
  print_text_line(out, "  fun_kind = ", fun_kind_text(record.fun_kind));
  //   fun_params = [ item { , item } ],
  print_indent(out, kRecordIndent);
  emit(out, "  fun_params = [");
  // print_element_list ends the "fun_params = [" line before each item, so an empty list prints
  // "[]," on one line.
  print_element_list(out, record.fun_params,
                     [&](const ParamItem& item) { print_param_item(out, item, kParamIndent); });
  print_line(out, "],");
  //   fun_result = ...,
  print_text_line(out, "  fun_result = ", record.fun_result.text);
  //   fun_groups = groups },
  print_indent(out, kRecordIndent);
  emit(out, "  fun_groups = ");
  print_groups(out, record.fun_groups);
  // " }" and the final "," are separate pieces; print_line adds the newline after the ",".
  emit(out, " }");
  print_line(out, ",");
}

void print_groups(OutStream& out, const std::optional<std::vector<std::vector<Symbol>>>& groups) {
  // NONE
  if (!groups) {
    emit(out, "NONE");
    return;
  }
  // [ [name, ...], ... ]: the brackets stay whatever the lengths
  emit(out, "[");
  // Every group keeps its own brackets, empty or not: {{a, b}, {c}} prints "[[a, b], [c]]" and
  // {{}} prints "[[]]".
  for (size_t g = 0; g < groups->size(); ++g) {
    const std::vector<Symbol>& group = (*groups)[g];
    emit(out, "[");
    for (size_t i = 0; i < group.size(); ++i) {
      emit(out, group[i].text);
      if (i + 1 < group.size()) emit(out, ", ");
    }
    emit(out, "]");
    if (g + 1 < groups->size()) emit(out, ", ");
  }
  emit(out, "]");
}

}  // namespace sigview
