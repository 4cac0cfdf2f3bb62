#include "vx.h"

/*[converter]
path: [str, bytes] -> (char *res, int &res_is_bytes);
[converter_end]*/

/*[define open_file_impl]
def files.open_file(path: path, mode: "x#", /, buffering: int) -> int: pass
%%
int buffering = -1;
%%
    vx_free(path);
[define_end]*/

static int
open_file_impl(char *path, const char *mode, int buffering)
{
    return vx_open(path, mode, buffering);
}

/*[define]
def files.copy(src: object, dst: object, *, follow: int = True, scale: double = 1.0 / 3) -> None: pass
%%
int follow = 1;
double scale = 0.0;
[define_end]*/
/*[define_output_end]*/

/*[define]
def files.touch(x: int, y: int, z: int) -> None: pass where groups = [[x], [x, y], [x, y, z]]
[define_end]*/
