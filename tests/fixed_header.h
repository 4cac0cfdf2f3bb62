// The converter header that the whole-pipeline tests and the fuzz target
// read a module with when a case brings no header of its own: a plain
// converter, one accepting two types, and a quoted one with an additional
// result passed by reference.
#pragma once

namespace sigview {

inline constexpr char kFixedHeader[] =
    "/*[converter]\n"
    "object: object -> VxObject *res;\n"
    "int: [int, bool] -> int res;\n"
    "\"x#\": str -> (const char *res, Vx_ssize_t &res_len);\n"
    "[converter_end]*/\n";

}  // namespace sigview
