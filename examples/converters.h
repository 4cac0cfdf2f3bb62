/* Converters of the runtime: each maps the types it accepts to the C
   results it fills. */
#include "vx.h"

/*[converter]
object: object -> VxObject *res;
int: [int, bool] -> int res;
"x#": str -> (const char *res, Vx_ssize_t &res_len);
double: float -> double res;
[converter_end]*/
