// Placeholder until the definition checks land.
#include "driver/checks.h"

namespace sigview {

std::vector<Converter> declare_converters(const std::vector<ParsedConverter>&, Env&, const CheckContext&) {
  return {};
}
DefineItem check_define(const ParsedDefine&, const Env&, const CheckContext&) { return DefineItem{}; }

}  // namespace sigview
