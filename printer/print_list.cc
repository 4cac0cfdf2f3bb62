#include "printer/print_list.h"

namespace sigview {

void print_one_or_list(OutStream& out, const std::vector<Symbol>& names) {
  // one name: name ","
  if (names.size() == 1) {
    emit(out, names[0].text);
    print_line(out, ",");
    return;
  }
  // none or several: "[" name { ", " name } "],"
  emit(out, "[");
  for (size_t i = 0; i < names.size(); ++i) {
    emit(out, names[i].text);
    if (i + 1 < names.size()) emit(out, ", ");
  }
  print_line(out, "],");
}

}  // namespace sigview
