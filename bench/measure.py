#!/usr/bin/env python3
"""Times sigview on six workloads and prints one table; called by run.sh,
which builds the helpers and picks the defaults.

usage: measure.py --sigview BIN --bare-writes BIN --work DIR
                  [--defs N] [--plain-mb MB] [--real-mb MB] [--runs R]

Workloads (each beside `cat` of the same file, to /dev/null, in the same run):
  plain   plain C text from gen_input.py --plain
  real    the machine's system headers (/usr/include/**/*.h) concatenated
  defs    gen_input.py's module of N definitions, beside a replay of the
          exact write(2) calls sigview made (bare_writes)
  tiny    start-up: a one-line file
  10x     plain C text of ten times the size, for the scaling ratio
  quoted  C text of long string literals from gen_input.py --quoted (one of
          half the file on one line, the rest 10 to 100 KB each), as large
          as the plain text and ten times that; its MB/s against the plain
          text's and the ratio of the two sizes' times

Timing: every command of a workload runs once per round, in turn, for R
rounds; the table shows medians, and each ratio is the median of the ratios
of runs in the same round (the ratios of scaling and of the bare writes also
in CPU time, which other load on the machine moves less). Peak memory is
/usr/bin/time's %M (maximum resident set) of one untimed run that also checks
the exit status.
"""
import argparse
import bisect
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CAT = shutil.which("cat") or "/bin/cat"
TIME = "/usr/bin/time"


class BenchError(Exception):
    pass


class Runner:
    """Starts commands with posix_spawn and times them from spawn to reap, so
    the measuring costs the same small amount for sigview and for cat."""

    def __init__(self):
        self.devnull = os.open(os.devnull, os.O_WRONLY)

    def once(self, argv):
        actions = [(os.POSIX_SPAWN_DUP2, self.devnull, 1), (os.POSIX_SPAWN_DUP2, self.devnull, 2)]
        t0 = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - t0
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            raise BenchError(f"{' '.join(argv)}: exit status {code} in a timed run")
        return elapsed, usage.ru_utime + usage.ru_stime

    def alternate(self, commands, rounds):
        """Wall seconds and CPU seconds (user + system) of every run, per
        command name. The commands take turns, and the one that starts a round
        moves along each round, so that none always runs first (right after a
        previous command's exit)."""
        names = list(commands)
        wall = {name: [] for name in names}
        cpu = {name: [] for name in names}
        for k in range(rounds):
            for name in names[k % len(names):] + names[:k % len(names)]:
                w, c = self.once(commands[name])
                wall[name].append(w)
                cpu[name].append(c)
        return wall, cpu


def med(ts):
    return statistics.median(ts)


def ratio(a, b):
    """Median of the ratios of runs taken in the same round: pairing keeps the
    ratio sound when the machine's speed drifts during the measurement."""
    return statistics.median(x / y for x, y in zip(a, b))


def checked_run(argv, work):
    """One untimed run: exit status, standard error and peak resident bytes."""
    mem = os.path.join(work, "peak.txt")
    proc = subprocess.run([TIME, "-f", "%M", "-o", mem] + argv,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    with open(mem) as f:
        lines = f.read().split()
    # GNU time writes "Command exited with non-zero status N" before %M.
    peak_kb = int(lines[-1])
    return proc.returncode, proc.stderr.decode(errors="replace"), peak_kb * 1024


def require_ok(argv, work):
    code, err, peak = checked_run(argv, work)
    if code != 0:
        raise BenchError(f"{' '.join(argv)}: exit status {code}: {err.strip()[:300]}")
    return peak


def generate(work, sub, n_defs, plain_mb=None, quoted_mb=None):
    out = os.path.join(work, sub)
    cmd = [sys.executable, os.path.join(HERE, "gen_input.py"), out, str(n_defs)]
    if plain_mb is not None:
        cmd += ["--plain", str(plain_mb)]
    if quoted_mb is not None:
        cmd += ["--quoted", str(quoted_mb)]
    subprocess.run(cmd, check=True)
    return out


# --- real C text --------------------------------------------------------------

def header_files():
    """Every *.h under /usr/include in byte order of the path, as `find | sort`
    with LC_ALL=C lists them; unreadable ones are left out."""
    paths = []
    for root, _dirs, files in os.walk("/usr/include"):
        for name in files:
            path = os.path.join(root, name)
            if name.endswith(".h") and os.path.isfile(path) and os.access(path, os.R_OK):
                paths.append(path)
    return sorted(paths, key=os.fsencode)


def concatenate(paths, excluded, limit, out_path):
    """Writes the first files, skipping the excluded ones, while the total stays
    within limit; returns the chosen paths and the byte offset each starts at."""
    chosen, starts = [], []
    total = 0
    with open(out_path, "wb") as out:
        for path in paths:
            if path in excluded:
                continue
            with open(path, "rb") as f:
                data = f.read()
            if total + len(data) > limit:
                break
            out.write(data)
            chosen.append(path)
            starts.append(total)
            total += len(data)
    return chosen, starts


def offset_of(path, line, column):
    """Byte offset of a reported line.column (the column counts bytes from 1)."""
    with open(path, "rb") as f:
        data = f.read()
    start = 0
    for _ in range(line - 1):
        start = data.index(b"\n", start) + 1
    return start + max(column - 1, 0)


MAX_EXCLUDED = 20


def real_c_input(sigview, header, work, limit):
    """The concatenated system headers, less any file in which sigview reports
    an error. Real text may hold what sigview rightly rejects (a comment that
    opens like a definition block, say): the file that holds the reported
    position is dropped and the text rebuilt, until the run exits with 0. The
    choice depends only on the headers, so it is the same on every run of one
    machine. A fault that is reported only later (a block opened in one file
    and found unclosed in another) would drop innocent files; the limit on
    exclusions ends that with an error rather than a skewed input."""
    out_path = os.path.join(work, "real.c")
    paths = header_files()
    excluded = []
    located = re.compile(re.escape(out_path) + r":(\d+)\.(\d+):")
    while True:
        chosen, starts = concatenate(paths, set(excluded), limit, out_path)
        code, err, _ = checked_run([sigview, "--header", header, out_path], work)
        if code == 0:
            return out_path, chosen, excluded
        m = located.search(err)
        if not m:
            raise BenchError(f"real C text: exit status {code} without a location: {err.strip()[:300]}")
        if len(excluded) == MAX_EXCLUDED:
            raise BenchError(f"real C text: still failing after excluding {MAX_EXCLUDED} files: "
                             f"{err.strip()[:300]}")
        offset = offset_of(out_path, int(m.group(1)), int(m.group(2)))
        excluded.append(chosen[max(bisect.bisect_right(starts, offset) - 1, 0)])


# --- write calls ----------------------------------------------------------------

WRITE = re.compile(r"^write\((\d+), .*\)\s+= (-?\d+)")


def traced_writes(argv, work, stdout_path):
    """Runs argv under strace and returns the (fd, bytes written) of every
    write(2) call, standard output going to stdout_path."""
    trace = os.path.join(work, "trace.txt")
    with open(stdout_path, "wb") as out:
        proc = subprocess.run(["strace", "-qq", "-e", "trace=write", "-e", "signal=none",
                               "-s", "0", "-o", trace] + argv, stdout=out, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise BenchError(f"strace {' '.join(argv)}: exit status {proc.returncode}: "
                         f"{proc.stderr.decode(errors='replace').strip()[:300]}")
    calls = []
    with open(trace) as f:
        for line in f:
            m = WRITE.match(line)
            if not m:
                raise BenchError(f"unexpected line in the write trace: {line.strip()}")
            calls.append((int(m.group(1)), int(m.group(2))))
    return calls


def write_replay(sigview, header, module, empty_module, work):
    """Writes per definition and the files bare_writes replays: the sizes of
    sigview's writes to standard output, and the bytes it wrote."""
    content = os.path.join(work, "defs_out.txt")
    calls = traced_writes([sigview, "--header", header, module], work, content)
    # The writes of a module without definitions: the frame around them.
    frame = traced_writes([sigview, "--header", header, empty_module], work, os.devnull)
    if any(fd != 1 for fd, _ in calls):
        raise BenchError("the definitions module wrote to a descriptor other than 1")
    if sum(n for _, n in calls) != os.path.getsize(content):
        raise BenchError("the traced write sizes do not add up to the output")
    sizes = os.path.join(work, "defs_sizes.txt")
    with open(sizes, "w") as f:
        f.write("".join(f"{n}\n" for _, n in calls))
    return len(calls), len(frame), sizes, content


# --- table ----------------------------------------------------------------------

def fmt_size(n):
    return f"{n / 1048576:.1f} MB" if n >= 1048576 else f"{n / 1024:.1f} KB" if n >= 1024 else f"{n} B"


def fmt_ms(s):
    return f"{s * 1000:.1f}" if s >= 0.01 else f"{s * 1000:.2f}"


def row(name, size, t_sig, t_cat, peak, note=""):
    """One line of the table: medians, MB/s of the median, the paired ratio to
    cat, and peak memory per input byte (plain megabytes for small inputs,
    where the fixed start-up memory is all there is)."""
    sig = med(t_sig)
    mbs = size / 1048576 / sig
    mbs = "-" if size < 65536 else f"{mbs:.1f}" if mbs >= 10 else f"{mbs:.2f}"
    peak = f"{peak / size:.2f}" if size >= 1048576 else f"{peak / 1048576:.1f} MB"
    return (f"{name:<18} {fmt_size(size):>9} {fmt_ms(sig):>9} {mbs:>7} {fmt_ms(med(t_cat)):>8} "
            f"{ratio(t_sig, t_cat):>7.1f} {peak:>9}  {note}")


HEAD = (f"{'workload':<18} {'input':>9} {'sigv ms':>9} {'MB/s':>7} {'cat ms':>8} "
        f"{'x cat':>7} {'peak B/B':>9}  notes")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--sigview", required=True)
    ap.add_argument("--bare-writes", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--defs", type=int, default=200)
    ap.add_argument("--plain-mb", type=float, default=8)
    ap.add_argument("--real-mb", type=float, default=16)
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    sig, work, runs = a.sigview, a.work, a.runs
    tiny_runs, x10_runs = max(31, 6 * runs + 1), runs
    r = Runner()
    lines, notes = [], []

    # Inputs. The 10x text and the empty module come from the same generator.
    base = generate(work, "base", a.defs, a.plain_mb)
    header = os.path.join(base, "converters.h")
    plain = os.path.join(base, "plain.c")
    module = os.path.join(base, "module.c")
    empty = os.path.join(generate(work, "empty", 0), "module.c")
    x10 = generate(work, "x10", 0, a.plain_mb * 10, a.plain_mb * 10)
    plain10 = os.path.join(x10, "plain.c")
    quoted = os.path.join(generate(work, "quoted", 0, None, a.plain_mb), "quoted.c")
    quoted10 = os.path.join(x10, "quoted.c")
    tiny = os.path.join(work, "tiny.c")
    with open(tiny, "w") as f:
        f.write("int x;\n")

    def sv(path):
        return [sig, "--header", header, path]

    # (a) plain C text
    peak = require_ok(sv(plain), work)
    t, _ = r.alternate({"cat": [CAT, plain], "sig": sv(plain)}, runs)
    lines.append(row("plain C text", os.path.getsize(plain), t["sig"], t["cat"], peak))

    # (b) real C text
    real, chosen, excluded = real_c_input(sig, header, work, int(a.real_mb * 1048576))
    peak = require_ok(sv(real), work)
    t, _ = r.alternate({"cat": [CAT, real], "sig": sv(real)}, runs)
    lines.append(row("real C (headers)", os.path.getsize(real), t["sig"], t["cat"], peak,
                     f"{len(chosen)} files, {len(excluded)} excluded"))
    for path in excluded:
        notes.append(f"real C: excluded {path} (sigview reports an error in it)")

    # (c) definitions, beside the bare replay of their writes
    peak = require_ok(sv(module), work)
    if a.defs > 0 and shutil.which("strace"):
        n_writes, n_frame, sizes, content = write_replay(sig, header, module, empty, work)
        t, cpu = r.alternate({"cat": [CAT, module], "sig": sv(module),
                              "bare": [a.bare_writes, sizes, content]}, runs)
        per_def = (n_writes - n_frame) / a.defs
        lines.append(row(f"{a.defs} definitions", os.path.getsize(module), t["sig"], t["cat"], peak,
                         f"{per_def:g} writes/def; bare writes {fmt_ms(med(t['bare']))} ms; "
                         f"sigview / bare {ratio(t['sig'], t['bare']):.2f} "
                         f"(CPU time {ratio(cpu['sig'], cpu['bare']):.2f})"))
        notes.append(f"definitions: {n_writes} write calls, {n_frame} of them also made for a "
                     f"module without definitions; {fmt_size(os.path.getsize(content))} written")
    else:
        t, _ = r.alternate({"cat": [CAT, module], "sig": sv(module)}, runs)
        lines.append(row(f"{a.defs} definitions", os.path.getsize(module), t["sig"], t["cat"], peak,
                         "no strace: write calls not counted"))

    # (d) start-up and a tiny file
    peak = require_ok(sv(tiny), work)
    t, _ = r.alternate({"cat": [CAT, tiny], "sig": sv(tiny)}, tiny_runs)
    lines.append(row("start-up + tiny", os.path.getsize(tiny), t["sig"], t["cat"], peak,
                     f"sigview - cat: {fmt_ms(med(t['sig']) - med(t['cat']))} ms"))

    # (e) scaling: 10x the plain text, in turn with the 1x text
    peak = require_ok(sv(plain10), work)
    t, cpu = r.alternate({"cat": [CAT, plain10], "sig": sv(plain10), "sig1": sv(plain)},
                         x10_runs)
    lines.append(row("plain C text 10x", os.path.getsize(plain10), t["sig"], t["cat"], peak,
                     f"time 10x / 1x: {ratio(t['sig'], t['sig1']):.2f} "
                     f"(CPU time {ratio(cpu['sig'], cpu['sig1']):.2f})"))

    # (f) long string literals: the speed beside the plain text of the same
    # size, paired in each round; then ten times the size, in turn with 1x
    size, plain_size = os.path.getsize(quoted), os.path.getsize(plain)
    peak = require_ok(sv(quoted), work)
    t, _ = r.alternate({"cat": [CAT, quoted], "sig": sv(quoted), "plain": sv(plain)}, runs)
    speed = statistics.median((size / q) / (plain_size / p) for q, p in zip(t["sig"], t["plain"]))
    lines.append(row("quoted runs", size, t["sig"], t["cat"], peak, f"MB/s / plain C text's: {speed:.2f}"))
    peak = require_ok(sv(quoted10), work)
    t, cpu = r.alternate({"cat": [CAT, quoted10], "sig": sv(quoted10), "sig1": sv(quoted)}, x10_runs)
    lines.append(row("quoted runs 10x", os.path.getsize(quoted10), t["sig"], t["cat"], peak,
                     f"time 10x / 1x: {ratio(t['sig'], t['sig1']):.2f} "
                     f"(CPU time {ratio(cpu['sig'], cpu['sig1']):.2f})"))

    print(f"medians of {runs} runs in turn with cat (start-up: {tiny_runs}, 10x: {x10_runs}); "
          f"output to /dev/null; x cat, sigview / bare and 10x / 1x are medians of "
          f"the ratios within a round;\n"
          f"CPU time (user + system) ratios are less moved by other load on the machine")
    print(HEAD)
    for line in lines:
        print(line)
    for note in notes:
        print(note)


if __name__ == "__main__":
    try:
        main()
    except BenchError as e:
        sys.exit(f"bench: {e}")
