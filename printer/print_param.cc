#include "printer/print_param.h"

#include <string_view>

#include "printer/line_output.h"
#include "printer/print_list.h"

namespace sigview {

namespace {

// The literals that set the three parse-argument forms apart; the layout of
// their lines is shared.
struct ParseArgForm {
  std::string_view name_label;  // opens the first line
  std::string_view type_label;  // puts "arg_type" under "arg_name"
  std::string_view type_end;    // only MainArg ends its type line with ","
  Symbol name;
  Symbol type;
  bool use_ptr;                 // a ConvArg always prints false
};

ParseArgForm form_of(const ParseArg& arg) {
  if (const AddArg* a = std::get_if<AddArg>(&arg)) {
    return {"AddArg { arg_name = ", "         arg_type = ", "", a->arg_name, a->arg_type, a->arg_use_ptr};
  }
  if (const MainArg* m = std::get_if<MainArg>(&arg)) {
    return {"MainArg { arg_name = ", "          arg_type = ", ",", m->arg_name, m->arg_type, m->arg_use_ptr};
  }
  const ConvArg& c = std::get<ConvArg>(arg);
  return {"ConvArg { arg_name = ", "          arg_type = ", "", c.arg_name, c.arg_type, false};
}

void print_param(OutStream& out, const Param& param, int n) {
  // { param_name = NAME,
  print_field_line(out, n, "{ param_name = ", param.param_name.sym.text, ",");
  //   param_type = TYPE, | [TYPE, ...],
  print_indent(out, n);
  emit(out, "  param_type = ");
  print_one_or_list(out, param.param_type);
  //   param_default = TEXT, | NONE,
  print_indent(out, n);
  emit(out, "  param_default = ");
  if (param.param_default) {
    emit(out, *param.param_default);
    print_line(out, ",");
  } else {
    print_line(out, "NONE,");
  }
  //   param_kind = (Kind, Requiredness),
  print_field_line(out, n, "  param_kind = ", param_kind_text(param.kind, param.req), ",");
  //   param_conv = CONV,
  print_field_line(out, n, "  param_conv = ", param.param_conv, ",");
  //   param_parseargs = [ARG, ...]}
  print_indent(out, n);
  emit(out, "  param_parseargs = [");
  const int arg_indent = checked_add(n, 4);
  print_element_list(out, param.param_parseargs,
                     [&](const ParseArg& arg) { print_parse_arg(out, arg, arg_indent); });
  emit(out, "]}");
}

}  // namespace

std::string_view param_kind_text(ParamKind kind, Requiredness req) {
  const bool required = req == Requiredness::Required;
  switch (kind) {
    case ParamKind::KwdOnly: return required ? "(KwdOnly, Required)" : "(KwdOnly, Optional)";
    case ParamKind::PosOrKwd: return required ? "(PosOrKwd, Required)" : "(PosOrKwd, Optional)";
    case ParamKind::Pos: return required ? "(Pos, Required)" : "(Pos, Optional)";
    case ParamKind::Group: break;
  }
  return required ? "(Group, Required)" : "(Group, Optional)";
}

void print_param_item(OutStream& out, const ParamItem& item, int n) {
  if (const Param* param = std::get_if<Param>(&item)) {
    print_param(out, *param, n);
    return;
  }
  // Bar | Slash | Star: the word alone on its line
  print_indent(out, n);
  if (std::holds_alternative<Bar>(item)) {
    emit(out, "Bar");
  } else if (std::holds_alternative<Slash>(item)) {
    emit(out, "Slash");
  } else {
    emit(out, "Star");
  }
}

void print_parse_arg(OutStream& out, const ParseArg& arg, int n) {
  const ParseArgForm form = form_of(arg);
  // Form { arg_name = NAME,
  print_field_line(out, n, form.name_label, form.name.text, ",");
  //           arg_type = TYPE[,]
  print_field_line(out, n, form.type_label, form.type.text, form.type_end);
  //           arg_use_ptr = true|false }
  print_indent(out, n);
  emit(out, "          arg_use_ptr = ");
  emit(out, form.use_ptr ? "true" : "false");
  emit(out, " }");
}

}  // namespace sigview
