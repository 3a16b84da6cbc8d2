#!/usr/bin/python3
"""Interpreter benchmarks: the programs of this folder with tarvix, Lua 5.4
and CPython, interleaved, as a Markdown table of median times and ratios.

Started by bench/run-interp.sh. Builds the release configuration first, so
that the figures belong to the tree as it is, unless told otherwise.
"""
import argparse
import dataclasses
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
import compile_gen  # noqa: E402

INTERPRETERS = ("tarvix", "lua", "python")
PYTHON = "/usr/bin/python3"  # Debian's, never a pyenv or virtualenv one
PYTHON_COMPILE = "import sys; compile(open(sys.argv[1]).read(), sys.argv[1], 'exec')"
# The largest generated script that fits the runner heap is about 4790
# functions; stay clear of the limit.
COMPILE_FUNCTIONS = 4500
# (Debian package, program) for every tool a run needs.
TOOLS = {
    "lua": ("lua5.4", "lua5.4"),
    "luac": ("lua5.4", "luac5.4"),
    "python": ("python3", PYTHON),
    "valgrind": ("valgrind", "valgrind"),
}


@dataclasses.dataclass
class Program:
    name: str
    args: list
    work: str
    goal_lua: float = None  # tarvix/lua must not exceed this, when set

    def commands(self, tarvix, compile_dir):
        """argv per interpreter for one timed run."""
        if self.name == "compile":
            return compile_commands(tarvix, compile_dir)
        args = [str(a) for a in self.args]
        return {
            "tarvix": [tarvix, "run", str(HERE / f"{self.name}.exp"), *args],
            "lua": [tool("lua"), str(HERE / f"{self.name}.lua"), *args],
            "python": [PYTHON, str(HERE / f"{self.name}.py"), *args],
        }


PROGRAMS = [
    Program("startup", [], "start, print a line, stop"),
    Program("fib", [20, 230], "5,034,930 calls", goal_lua=1.5),
    Program("loops", [3000], "3,000,000 inner iterations"),
    Program("sends", [1000000], "4,000,000 method sends", goal_lua=1.5),
    Program("vectors", [300], "12,000,000 element stores and loads"),
    Program("strings", [50000], "2,000,000 numbers appended"),
    Program("compile", [], f"{COMPILE_FUNCTIONS} functions, net of start-up"),
]


def tool(key):
    return TOOLS[key][1]


def compile_commands(tarvix, directory):
    return {
        "tarvix": [tarvix, "test", str(directory / "compile.exp")],
        "lua": [tool("luac"), "-p", str(directory / "compile.lua")],
        "python": [PYTHON, "-c", PYTHON_COMPILE, str(directory / "compile.py")],
    }


def fail(message):
    print(f"run-interp: {message}", file=sys.stderr)
    sys.exit(2)


def check_tools(callgrind):
    wanted = ["lua", "luac", "python"] + (["valgrind"] if callgrind else [])
    missing = [TOOLS[k] for k in wanted if shutil.which(tool(k)) is None]
    if missing:
        names = ", ".join(program for _, program in missing)
        packages = " ".join(sorted({package for package, _ in missing}))
        fail(f"missing {names}: install with 'apt-get install {packages}'")


def build():
    directory = ROOT / "build" / "release"
    print(f"building the release configuration in {directory} ...", file=sys.stderr)
    step = [str(ROOT / "tools" / "build.sh"), str(directory), "-DCMAKE_BUILD_TYPE=Release", "-DTVX_TESTS=OFF"]
    result = subprocess.run(step, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout[-4000:])
        fail("the release build failed")
    return directory / "bin" / "tarvix"


def run_once(argv):
    """Runs argv; returns (stdout, CPU seconds of all its threads, wall seconds).
    Fails on a non-zero exit."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdout=out, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            err.seek(0)
            fail(f"{' '.join(argv)} exited with {proc.returncode}:\n{err.read().decode(errors='replace')}")
        out.seek(0)
        text = out.read().decode(errors="replace").strip()
    return text, usage.ru_utime + usage.ru_stime, wall


def check_outputs(programs, tarvix, compile_dirs):
    """Every interpreter must print the same for every program."""
    for program in programs:
        if program.name == "compile":
            for commands in (compile_commands(tarvix, d) for d in compile_dirs):
                for argv in commands.values():
                    run_once(argv)
            big = compile_dirs[0]
            argvs = {
                "tarvix": [tarvix, "run", str(big / "compile.exp")],
                "lua": [tool("lua"), str(big / "compile.lua")],
                "python": [PYTHON, str(big / "compile.py")],
            }
        else:
            argvs = program.commands(tarvix, None)
        outputs = {name: run_once(argv)[0] for name, argv in argvs.items()}
        if len(set(outputs.values())) != 1:
            shown = "\n".join(f"  {name}: {out[:200]!r}" for name, out in outputs.items())
            fail(f"{program.name}: the interpreters disagree:\n{shown}")


def variants(program, tarvix, compile_dirs):
    """(tag, argv per interpreter): compile adds its one-function baseline."""
    runs = [("", program.commands(tarvix, compile_dirs[0]))]
    if program.name == "compile":
        runs.append(("tiny", compile_commands(tarvix, compile_dirs[1])))
    return runs


def net_of_baseline(figures):
    """Compile's figure less its one-function baseline's, per interpreter."""
    for name in INTERPRETERS:
        if ("compile", name) in figures:
            figures[("compile", name)] -= figures.pop(("compiletiny", name))
    return figures


def measure(programs, tarvix, compile_dirs, runs, use_wall):
    """Median seconds per (program, interpreter)."""
    samples = {}
    for round_number in range(runs):
        print(f"round {round_number + 1} of {runs} ...", file=sys.stderr)
        # Rotate the order so that no interpreter always runs first.
        order = INTERPRETERS[round_number % 3:] + INTERPRETERS[:round_number % 3]
        for program in programs:
            for tag, commands in variants(program, tarvix, compile_dirs):
                for name in order:
                    _, cpu, wall = run_once(commands[name])
                    samples.setdefault((program.name + tag, name), []).append(wall if use_wall else cpu)
    return net_of_baseline({key: statistics.median(values) for key, values in samples.items()})


def callgrind_counts(programs, tarvix, compile_dirs, out_dir):
    """Instructions executed per (program, interpreter)."""
    counts = {}
    for program in programs:
        for tag, commands in variants(program, tarvix, compile_dirs):
            for name in INTERPRETERS:
                out_file = out_dir / f"callgrind.{program.name}{tag}.{name}"
                print(f"callgrind {program.name}{tag} with {name} ...", file=sys.stderr)
                argv = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", *commands[name]]
                if subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
                    fail(f"{' '.join(argv)} failed")
                counts[(program.name + tag, name)] = summary_instructions(out_file)
    return net_of_baseline(counts)


def summary_instructions(path):
    match = re.search(r"^(?:summary|totals): (\d+)", path.read_text(), re.MULTILINE)
    if not match:
        fail(f"no instruction count in {path}")
    return int(match.group(1))


def goal_text(program, ratio_lua, ratio_python):
    if program.name == "startup":
        return "—"
    met = ratio_python <= 1.0 and (program.goal_lua is None or ratio_lua <= program.goal_lua)
    wanted = "≤ 1 × python" + (f", ≤ {program.goal_lua} × lua" if program.goal_lua else "")
    return f"{'met' if met else 'missed'} ({wanted})"


def time_table(programs, medians, use_wall):
    kind = "wall-clock" if use_wall else "CPU (user + system)"
    lines = [
        f"Median {kind} seconds per run.",
        "",
        "| program | work per run | tarvix | lua | python | tarvix/lua | tarvix/python | goal |",
        "|---|---|---:|---:|---:|---:|---:|---|",
    ]
    for program in programs:
        t, lua, py = (medians[(program.name, name)] for name in INTERPRETERS)
        rl, rp = ratio(t, lua), ratio(t, py)
        lines.append(
            f"| {program.name} | {program.work} | {t:.3f} | {lua:.3f} | {py:.3f} "
            f"| {rl:.2f} | {rp:.2f} | {goal_text(program, rl, rp)} |"
        )
    return lines


def count_table(programs, counts):
    lines = [
        "Instructions executed (callgrind), millions.",
        "",
        "| program | tarvix | lua | python | tarvix/lua | tarvix/python |",
        "|---|---:|---:|---:|---:|---:|",
    ]
    for program in programs:
        t, lua, py = (counts[(program.name, name)] for name in INTERPRETERS)
        lines.append(
            f"| {program.name} | {t / 1e6:.1f} | {lua / 1e6:.1f} | {py / 1e6:.1f} "
            f"| {ratio(t, lua):.2f} | {ratio(t, py):.2f} |"
        )
    return lines


def ratio(a, b):
    return a / b if b > 0 else float("inf")


def throughput_lines(compile_paths, figures, unit):
    """Lines per second (or per million instructions) of each compiler, net of start-up."""
    big, tiny = compile_paths
    parts = []
    for name, ext in zip(INTERPRETERS, ("exp", "lua", "py")):
        lines = line_count(big[ext]) - line_count(tiny[ext])
        net = figures[("compile", name)]
        parts.append(f"{name} {lines / net:,.0f}" if net > 0 else f"{name} (below resolution)")
    return f"Compile throughput, {unit}: " + ", ".join(parts) + "."


def line_count(path):
    return path.read_text().count("\n")


def parse_arguments():
    parser = argparse.ArgumentParser(prog="bench/run-interp.sh", description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5, help="timed runs per program and interpreter (default 5)")
    parser.add_argument("--callgrind", action="store_true", help="also count instructions with callgrind")
    parser.add_argument("--only", action="append", metavar="PROGRAM", help="run only this program (repeatable)")
    parser.add_argument("--wall", action="store_true", help="time wall-clock instead of CPU time")
    parser.add_argument("--no-build", action="store_true", help="use the existing release build")
    parser.add_argument("--tarvix", metavar="PATH", help="time this tarvix binary instead of building one")
    parser.add_argument("--cpu", type=int, metavar="N",
                        help="run every program on this CPU (default: the last one this process may use)")
    options = parser.parse_args()
    names = [p.name for p in PROGRAMS]
    for name in options.only or []:
        if name not in names:
            parser.error(f"unknown program {name}; choose from {', '.join(names)}")
    if options.runs < 1:
        parser.error("--runs must be at least 1")
    return options


def pin_to_one_cpu(cpu):
    """Every interpreter runs on the same core: cores of one machine can differ
    in speed (a virtual machine's most of all), and the ratios must not."""
    allowed = os.sched_getaffinity(0)
    if cpu is None:
        cpu = max(allowed)
    if cpu not in allowed:
        fail(f"CPU {cpu} is not available; choose from {sorted(allowed)}")
    os.sched_setaffinity(0, {cpu})
    print(f"running on CPU {cpu}", file=sys.stderr)


def main():
    options = parse_arguments()
    programs = [p for p in PROGRAMS if not options.only or p.name in options.only]
    check_tools(options.callgrind)
    tarvix = pathlib.Path(options.tarvix or ROOT / "build" / "release" / "bin" / "tarvix")
    if not (options.no_build or options.tarvix):
        tarvix = build()
    if not os.access(tarvix, os.X_OK):
        fail(f"{tarvix} is missing: build the release configuration first")
    tarvix = str(tarvix.resolve())
    pin_to_one_cpu(options.cpu)
    out_dir = ROOT / "build" / "release" / "bench-interp"
    out_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tvx-bench-") as scratch:
        compile_dirs = [pathlib.Path(scratch) / "big", pathlib.Path(scratch) / "tiny"]
        compile_paths = []
        for directory, functions in zip(compile_dirs, (COMPILE_FUNCTIONS, 1)):
            directory.mkdir()
            compile_paths.append(compile_gen.write(directory, functions))
        print("checking that the interpreters agree ...", file=sys.stderr)
        check_outputs(programs, tarvix, compile_dirs)
        medians = measure(programs, tarvix, compile_dirs, options.runs, options.wall)
        report = time_table(programs, medians, options.wall)
        if any(p.name == "compile" for p in programs):
            report += ["", throughput_lines(compile_paths, medians, "lines per second")]
        if options.callgrind:
            counts = callgrind_counts(programs, tarvix, compile_dirs, out_dir)
            report += ["", *count_table(programs, counts)]
            if any(p.name == "compile" for p in programs):
                per_million = {k: v / 1e6 for k, v in counts.items()}
                report += ["", throughput_lines(compile_paths, per_million, "lines per million instructions")]
            report += ["", f"Callgrind files: {out_dir} (read them with callgrind_annotate)."]
    print("\n".join(report))


if __name__ == "__main__":
    main()
