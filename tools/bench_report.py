#!/usr/bin/env python3
"""Judges one benchmark run against the game's budgets and prints the table.

    bench_report.py report DIR [--out FILE]
        Reads DIR/bench_*.json (Google Benchmark JSON, repetitions with their mean),
        DIR/bot.txt (the bot's output; its last line gives game time over wall time) and
        DIR/rss.txt (peak resident kilobytes of a run in play) and DIR/startup-headless.txt
        (seconds of a whole headless run of one frame). Prints one table of every
        budgeted figure, then the other figures; writes the same Markdown to FILE.
        Exit status 1 when a figure breaks its budget or could not be measured.

    bench_report.py wall FILE RUNS -- COMMAND...
        Runs COMMAND RUNS times, writes the mean wall seconds of a run to FILE and exits 1
        when a run fails.

    bench_report.py peak-rss FILE -- COMMAND...
        Runs COMMAND, writes its peak resident set size in kilobytes to FILE and exits with
        COMMAND's status.
"""

import glob
import json
import os
import re
import subprocess
import sys
import time

# Seconds per unit of Google Benchmark's time_unit.
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SHOWN_UNIT = {"ms": "ms", "us": "µs", "ns": "ns", "s": "s"}


class Budget:
    """One budgeted figure: where it comes from, its limit and how it is shown."""

    def __init__(self, label, source, limit, unit, at_least=False, aim=None):
        self.label = label
        # ("bench", program, run name) | ("ratio", program, over, under) | ("bot",) | ("rss",) | ("wall", file)
        self.source = source
        self.limit = limit
        self.unit = unit  # "ms", "us", "x" or "MB"
        self.at_least = at_least
        self.aim = aim


BUDGETS = [
    # A process makes its GL context once, so only a whole run shows a headless start-up: the
    # figure holds the run's exit too.
    Budget("Start-up to the first frame, headless (a whole run of one frame)", ("wall", "startup-headless.txt"), 150, "ms"),
    Budget("Start-up to the first frame, --no-render", ("bench", "bench_startup", "BM_StartUpToFirstFrame/no_render"), 30, "ms"),
    Budget("Game frame, 30 enemies and 50 shots (BM_GameFrame/30)", ("bench", "bench_combat", "BM_GameFrame/30"), 1, "ms"),
    Budget("Game frame, 300 enemies (BM_GameFrame/300)", ("bench", "bench_combat", "BM_GameFrame/300"), 4, "ms"),
    Budget("Physics, our layer over raw Bullet, 200 bodies",
           ("ratio", "bench_physics", "BM_GamePhysicsStep/200", "BM_RawBulletStep/200"), 1.3, "x"),
    Budget("Navigation bake of a level", ("bench", "bench_nav", "BM_NavBake"), 30, "ms"),
    Budget("Navigation path query", ("bench", "bench_nav", "BM_NavPathQuery"), 20, "us"),
    Budget("Tube mesh, 400-point stroke", ("bench", "bench_render", "BM_TubeMesh/400"), 100, "us"),
    Budget("Bot speed over real time, --no-render", ("bot",), 30, "x", at_least=True, aim=100),
    Budget("Peak resident memory in play, --headless", ("rss",), 200, "MB"),
]

# Figures shown beside the budgets, without one of their own: the UI's work is part of the
# game frame's budget above.
UNBUDGETED_NOTES = {
    "bench_ui": "no budget (inside the game frame)",
}

# Options Google Benchmark writes into a run's name ("BM_X/400/iterations:10/real_time").
RUN_OPTION = re.compile(r"/(?:[a-z_]+:[^/]+|real_time|process_time|manual_time)(?=/|$)")

BOT_LINE = re.compile(r"bot: (\d+) levels, (\d+) won, (\d+) lost; ([\d.]+) game seconds in ([\d.]+) wall seconds")


def load_benchmarks(directory):
    """Returns ({program: {run name: (mean seconds, time unit)}}, [failures], highest load seen)."""
    figures, failures, load = {}, [], None  # load: (one-minute load average, CPUs)
    for path in sorted(glob.glob(os.path.join(directory, "bench_*.json"))):
        program = os.path.splitext(os.path.basename(path))[0]
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            failures.append(f"{program}: unreadable output ({e})")
            continue
        runs = figures.setdefault(program, {})
        context = data.get("context", {})
        if context.get("load_avg") and (load is None or float(context["load_avg"][0]) > load[0]):
            load = float(context["load_avg"][0]), context.get("num_cpus")
        singles = {}
        for b in data.get("benchmarks", []):
            name = RUN_OPTION.sub("", b.get("run_name", b.get("name", "?")))
            if b.get("error_occurred"):
                failures.append(f"{program} {name}: {b.get('error_message', 'failed')}")
                runs[name] = None
                continue
            unit = b.get("time_unit", "ns")
            if unit not in UNIT_SECONDS or "real_time" not in b:
                failures.append(f"{program} {name}: no time in its output")
                continue
            seconds = float(b["real_time"]) * UNIT_SECONDS[unit]
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "mean" and runs.get(name, 0) is not None:
                    runs[name] = (seconds, unit)
            else:
                singles.setdefault(name, []).append((seconds, unit))
        # A run without aggregates (one repetition) is its own mean.
        for name, values in singles.items():
            if name not in runs:
                runs[name] = (sum(v for v, _ in values) / len(values), values[0][1])
    return figures, failures, load


def read_bot(directory):
    """The bot's game seconds over wall seconds from its last summary line, or None."""
    try:
        with open(os.path.join(directory, "bot.txt"), encoding="utf-8") as f:
            lines = [l for l in f.read().splitlines() if l.strip()]
    except OSError:
        return None
    m = BOT_LINE.search(lines[-1]) if lines else None
    if not m:
        return None
    game, wall = float(m.group(4)), float(m.group(5))
    return game / wall if wall > 0 else None


def read_rss(directory):
    """Peak resident megabytes of the run in play, or None."""
    try:
        with open(os.path.join(directory, "rss.txt"), encoding="utf-8") as f:
            return int(f.read().strip()) / 1024.0
    except (OSError, ValueError):
        return None


def read_wall(directory, name):
    """Seconds of a timed run, or None."""
    try:
        with open(os.path.join(directory, name), encoding="utf-8") as f:
            return float(f.read().strip())
    except (OSError, ValueError):
        return None


def show(value, unit):
    """A figure in its unit ("auto" picks the time unit that fits a figure without a budget)."""
    if unit == "x":
        return f"{value:.2f}×" if value < 10 else f"{value:.1f}×"
    if unit == "MB":
        return f"{value:.1f} MB"
    if unit == "auto":
        unit = next((u for u in ("s", "ms", "us") if value >= UNIT_SECONDS[u]), "ns")
    scaled = value / UNIT_SECONDS[unit]
    digits = 3 if scaled < 1 else 2 if scaled < 100 else 1
    return f"{scaled:.{digits}f} {SHOWN_UNIT[unit]}"


def limit_text(b):
    sign = "≥" if b.at_least else "≤"
    unit = {"x": "×", "MB": " MB"}.get(b.unit, " " + SHOWN_UNIT.get(b.unit, b.unit))
    return f"{sign} {b.limit:g}{unit}" + (f" (aim {b.aim:g}{unit})" if b.aim else "")


def measure(b, figures, directory):
    """The figure of a budget in its unit's base (seconds, ratio, MB) with a note, or (None, why)."""
    kind = b.source[0]
    if kind == "bench":
        _, program, name = b.source
        got = figures.get(program, {}).get(name)
        return (got[0], "") if got else (None, f"{program} {name} did not run")
    if kind == "ratio":
        _, program, over, under = b.source
        top, bottom = figures.get(program, {}).get(over), figures.get(program, {}).get(under)
        if not top or not bottom or bottom[0] <= 0:
            return None, f"{program} {over} / {under} did not run"
        return top[0] / bottom[0], f"{show(top[0], 'ms')} against {show(bottom[0], 'ms')}"
    if kind == "wall":
        seconds = read_wall(directory, b.source[1])
        return (seconds, "") if seconds is not None else (None, f"no time in {b.source[1]}")
    if kind == "bot":
        ratio = read_bot(directory)
        return (ratio, "") if ratio is not None else (None, "no bot summary line in bot.txt")
    ratio = read_rss(directory)
    return (ratio, "") if ratio is not None else (None, "no peak memory in rss.txt")


def judge(directory):
    """Returns (Markdown report, [failures])."""
    figures, failures, load = load_benchmarks(directory)
    rows = []
    if load:
        # Wall-clock figures of a busy machine run long: the reader needs to know.
        rows += [f"Highest load average during the benchmarks: {load[0]:.1f} on {load[1]} CPUs.", ""]
    rows += ["| Figure | Measured | Budget | Holds |", "|---|---|---|---|"]
    for b in BUDGETS:
        value, note = measure(b, figures, directory)
        if value is None:
            failures.append(f"{b.label}: {note}")
            rows.append(f"| {b.label} | not measured | {limit_text(b)} | **NO** ({note}) |")
            continue
        limit = b.limit * (1 if b.unit in ("x", "MB") else UNIT_SECONDS[b.unit])
        holds = value >= limit if b.at_least else value <= limit
        verdict = "yes" if holds else "**NO**"
        if holds and b.aim and value < b.aim:
            verdict = "yes (below the aim)"
        if not holds:
            failures.append(f"{b.label}: {show(value, b.unit)} breaks {limit_text(b)}")
        shown = show(value, b.unit) + (f" ({note})" if note else "")
        rows.append(f"| {b.label} | {shown} | {limit_text(b)} | {verdict} |")

    budgeted = {(b.source[1], b.source[2]) for b in BUDGETS if b.source[0] == "bench"}
    budgeted |= {(b.source[1], n) for b in BUDGETS if b.source[0] == "ratio" for n in b.source[2:]}
    rows += ["", "| Other figure | Mean | Budget |", "|---|---|---|"]
    for program in sorted(figures):
        for name, got in figures[program].items():
            if (program, name) in budgeted or got is None:
                continue
            seconds, _ = got
            rows.append(f"| {program} {name} | {show(seconds, 'auto')} | {UNBUDGETED_NOTES.get(program, 'no budget')} |")
    return "\n".join(rows) + "\n", failures


def report(argv):
    directory = argv[0]
    out = argv[argv.index("--out") + 1] if "--out" in argv else None
    table, failures = judge(directory)
    print(table, end="")
    if out:
        with open(out, "w", encoding="utf-8") as f:
            f.write("# Benchmark report\n\n" + table)
    if failures:
        print("\nbench: these figures fail:", file=sys.stderr)
        for f in failures:
            print(f"  - {f}", file=sys.stderr)
        return 1
    return 0


def wall(argv):
    if len(argv) < 4 or argv[2] != "--" or not argv[1].isdigit() or int(argv[1]) < 1:
        print("usage: bench_report.py wall FILE RUNS -- COMMAND...", file=sys.stderr)
        return 2
    runs, total = int(argv[1]), 0.0
    for _ in range(runs):
        start = time.perf_counter()
        run = subprocess.run(argv[3:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            print(f"bench_report: {' '.join(argv[3:])} failed:\n{run.stderr}", file=sys.stderr)
            return 1
        total += time.perf_counter() - start
    with open(argv[0], "w", encoding="utf-8") as f:
        f.write(f"{total / runs:.6f}\n")
    return 0


def peak_rss(argv):
    if len(argv) < 3 or argv[1] != "--":
        print("usage: bench_report.py peak-rss FILE -- COMMAND...", file=sys.stderr)
        return 2
    child = subprocess.Popen(argv[2:])
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    with open(argv[0], "w", encoding="utf-8") as f:
        f.write(f"{usage.ru_maxrss}\n")  # kilobytes on Linux
    return child.returncode if child.returncode >= 0 else 1


def main(argv):
    if argv[:1] == ["report"] and len(argv) >= 2:
        return report(argv[1:])
    if argv[:1] == ["wall"]:
        return wall(argv[1:])
    if argv[:1] == ["peak-rss"]:
        return peak_rss(argv[1:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
