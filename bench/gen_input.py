#!/usr/bin/env python3
"""Writes a large, realistic sigview input: a converter header of about 50
converters and a module with N definition blocks separated by plain C text.

usage: gen_input.py OUT_DIR N [--plain MB] [--quoted MB]
  OUT_DIR/converters.h, OUT_DIR/module.c  (definition-dense input)
  with --plain MB: OUT_DIR/plain.c, MB megabytes of plain C text only
  with --quoted MB: OUT_DIR/quoted.c, MB megabytes of C text made of long
    string literals, as generated code with embedded data has them: half
    the file one literal on one line, the rest literals of 10 to 100 KB
"""
import os
import sys

C_TEXT = """static int
helper_{i}(VxObject *self, int flag)
{{
    /* plain C between the blocks: one token per byte for the scanner */
    if (flag > {i} && self != NULL) {{
        return vx_call(self, "method_{i}", flag);
    }}
    return 0;
}}

"""


def header(n_conv):
    out = ["/* converters shared by the modules */\n", "/*[converter]\n"]
    out.append("object: object -> VxObject *res;\n")
    out.append("int: [int, bool] -> int res;\n")
    out.append('"x#": str -> (const char *res, Vx_ssize_t &res_len);\n')
    out.append("double: float -> double res;\n")
    for k in range(n_conv - 4):
        out.append(f"conv_{k}: [type_{k}, object] -> (struct thing_{k} *res, int &res_flags);\n")
    out.append("[converter_end]*/\n")
    return "".join(out)


def definition(i, n_conv):
    k = i % (n_conv - 4)
    return (
        f"/*[define]\n"
        f"def mod.sub.func_{i}(self: object, count: int, name: \"x#\" = 'x{i}', "
        f"*, scale: double = 1.5 * {i}, thing: conv_{k} = None) -> list[int]: pass\n"
        f"%%\n"
        f"const char *name = \"x\";\n"
        f"double scale = 0.0;\n"
        f"struct thing_{k} *thing = NULL;\n"
        f"%%\n"
        f"    vx_release(thing);\n"
        f"    scale = 0;\n"
        f"[define_end]*/\n"
    )


# The bytes of the string literals: no quote, backslash or newline.
DATA = "".join(chr(c) for c in range(32, 127) if chr(c) not in '"\\') * 64


def data(n, i):
    """n bytes of literal text, starting at a place that depends on i."""
    out = []
    at = (i * 7919) % len(DATA)
    while n > 0:
        piece = DATA[at:at + n]
        out.append(piece)
        n -= len(piece)
        at = 0
    return "".join(out)


def quoted(path, mb):
    target = int(mb * 1024 * 1024)
    with open(path, "w") as f:
        head = 'static const char blob[] = "'
        f.write(head + data(target // 2, 0) + '";\n')
        written, i = target // 2 + len(head) + 3, 1
        while written < target:
            size = 10240 + (i * 7919) % 92160
            line = f'static const char s_{i}[] = "' + data(size, i) + '";\n'
            f.write(line)
            written += len(line)
            i += 1


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out_dir, n = sys.argv[1], int(sys.argv[2])
    os.makedirs(out_dir, exist_ok=True)
    n_conv = 50
    with open(os.path.join(out_dir, "converters.h"), "w") as f:
        f.write(header(n_conv))
    with open(os.path.join(out_dir, "module.c"), "w") as f:
        f.write("#include \"vx.h\"\n\n")
        for i in range(n):
            f.write(definition(i, n_conv))
            f.write(C_TEXT.format(i=i))
    if "--plain" in sys.argv:
        mb = float(sys.argv[sys.argv.index("--plain") + 1])
        target = int(mb * 1024 * 1024)
        with open(os.path.join(out_dir, "plain.c"), "w") as f:
            written, i = 0, 0
            while written < target:
                chunk = C_TEXT.format(i=i)
                f.write(chunk)
                written += len(chunk)
                i += 1
    if "--quoted" in sys.argv:
        quoted(os.path.join(out_dir, "quoted.c"), float(sys.argv[sys.argv.index("--quoted") + 1]))


if __name__ == "__main__":
    main()
