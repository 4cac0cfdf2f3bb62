/*
 * Prints converter blocks. print_header_block writes the HEADER frame and passes each converter to
 * print_converter at indent 4. print_converter writes the name line, the parameter types through
 * print_one_or_list, and the results through print_conv_result.
 */
#include "printer/print_header.h"

#include "printer/line_output.h"
#include "printer/print_list.h"

namespace sigview {

void print_header_block(OutStream& out, const std::vector<Converter>& converters) {
  // HEADER[ converter { , converter } ]
  print_indent(out, 2);
  emit(out, "HEADER[");
  print_element_list(out, converters, [&](const Converter& c) { print_converter(out, c, 4); });
  emit(out, "]");
}

void print_converter(OutStream& out, const Converter& converter, int n) {
  // { conv_name = NAME,
  print_field_line(out, n, "{ conv_name = ", converter.conv_name.text, ",");
  //   conv_param = TYPE, | [TYPE, ...],
  print_indent(out, n);
  emit(out, "  conv_param = ");
  print_one_or_list(out, converter.conv_param);
  //   conv_result = RESULT | (RESULT, ...) }
  print_indent(out, n);
  emit(out, "  conv_result = ");
  const std::vector<ConvResult>& results = converter.conv_result;
  // One result is printed bare; none or several are parenthesised and comma-separated, so an empty
  // list gives "()".
  if (results.size() == 1) {
    print_conv_result(out, results[0]);
  } else {
    emit(out, "(");
    for (size_t i = 0; i < results.size(); ++i) {
      print_conv_result(out, results[i]);
      if (i + 1 < results.size()) emit(out, ", ");
    }
    emit(out, ")");
  }
  emit(out, " }");
}

void print_conv_result(OutStream& out, const ConvResult& result) {
  // TYPE (" &" | "" | " ") NAME
  const std::string_view type = result.type.text;
  emit(out, type);
  if (result.use_ptr) {
    emit(out, " &");
  } else if (type.empty() || type.back() != '*') {
    emit(out, " ");
  }
  emit(out, result.name.text);
}

}  // namespace sigview
