#!/usr/bin/env python3
"""Checks that the benchmark judge reads Google Benchmark's JSON right and fails what it must."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_report  # noqa: E402


def mean(name, value, unit):
    return {"name": name + "_mean", "run_name": name, "run_type": "aggregate", "aggregate_name": "mean",
            "real_time": value, "cpu_time": value, "time_unit": unit}


def aggregate(name, kind, value, unit):
    return dict(mean(name, value, unit), name=f"{name}_{kind}", aggregate_name=kind)


# A run where every budget holds, as each program writes it (units as the benchmarks declare).
GOOD = {
    "bench_startup": [mean("BM_StartUpToFirstFrame/no_render/iterations:10", 12, "ms")],
    "bench_combat": [mean("BM_GameFrame/30", 400, "us"), aggregate("BM_GameFrame/30", "stddev", 9000, "us"),
                     mean("BM_GameFrame/300", 3500, "us"), mean("BM_HeroCombatFrame", 200, "us")],
    "bench_physics": [mean("BM_GamePhysicsStep/200", 11, "ms"), mean("BM_RawBulletStep/200", 10, "ms")],
    "bench_nav": [mean("BM_NavBake", 20, "ms"), mean("BM_NavPathQuery", 15000, "ns")],
    "bench_render": [mean("BM_TubeMesh/400", 60, "us"), mean("BM_RenderFrame/min_time:2.000", 20, "ms")],
    "bench_ui": [mean("BM_UiDraw/10", 30000, "ns")],
}
# The machine's load as each program found it.
LOADS = {"bench_nav": 7.5, "bench_ui": 2.0}
BOT = "level 1: won\nbot: 10 levels, 9 won, 1 lost; 400.0 game seconds in 5.0 wall seconds (80.0x)\n"


class Judge(unittest.TestCase):
    def run_with(self, programs=None, bot=BOT, rss_kb="153600", startup="0.120"):
        """Writes a run's outputs to a fresh folder and judges it."""
        programs = GOOD if programs is None else programs
        d = tempfile.mkdtemp()
        self.addCleanup(lambda: [os.remove(os.path.join(d, f)) for f in os.listdir(d)] and os.rmdir(d))
        for program, benchmarks in programs.items():
            with open(os.path.join(d, program + ".json"), "w") as f:
                context = {"load_avg": [LOADS.get(program, 1.0), 1.0, 1.0], "num_cpus": 15}
                f.write(benchmarks if isinstance(benchmarks, str)
                        else json.dumps({"context": context, "benchmarks": benchmarks}))
        if bot is not None:
            with open(os.path.join(d, "bot.txt"), "w") as f:
                f.write(bot)
        if startup is not None:
            with open(os.path.join(d, "startup-headless.txt"), "w") as f:
                f.write(startup)
        if rss_kb is not None:
            with open(os.path.join(d, "rss.txt"), "w") as f:
                f.write(rss_kb)
        return bench_report.judge(d)

    def row(self, table, label):
        return next(l for l in table.splitlines() if l.startswith("| " + label))

    def test_a_run_within_budget_passes_and_shows_each_figure_in_its_budgets_unit(self):
        table, failures = self.run_with()
        self.assertEqual(failures, [])
        cases = [  # label, measured as shown
            ("Game frame, 30 enemies", "0.400 ms"),     # microseconds against a budget in ms
            ("Navigation path query", "15.00 µs"),      # nanoseconds against a budget in µs
            ("Physics, our layer", "1.10×"),            # 11 ms over 10 ms
            ("Bot speed", "80.0×"),
            ("Peak resident memory", "150.0 MB"),
            ("Start-up to the first frame, headless", "120.0 ms"),
            ("Start-up to the first frame, --no-render", "12.00 ms"),  # named with its iterations
        ]
        for label, shown in cases:
            with self.subTest(label):
                self.assertIn(f"| {shown}", self.row(table, label))
        self.assertIn("yes (below the aim)", self.row(table, "Bot speed"))
        # The mean is the figure, never another aggregate of the same run.
        self.assertNotIn("9.000 ms", table)
        self.assertIn("| bench_ui BM_UiDraw/10 | 30.00 µs | no budget", table)
        self.assertIn("| bench_combat BM_HeroCombatFrame | 200.0 µs | no budget", table)
        self.assertIn("| bench_render BM_RenderFrame | 20.00 ms | no budget", table)
        # The busiest the machine was, so that slow wall-clock figures can be read for what they are.
        self.assertIn("load average during the benchmarks: 7.5 on 15 CPUs", table)

    def test_each_broken_budget_fails_and_names_itself(self):
        def broken(program, name, value, unit):
            programs = {p: [b for b in bs if b["run_name"] != name] for p, bs in GOOD.items()}
            programs[program].append(mean(name, value, unit))
            return programs

        cases = [  # what breaks, the run, the failing label
            ("frame over 1 ms", broken("bench_combat", "BM_GameFrame/30", 1001, "us"), {}, "Game frame, 30 enemies"),
            ("layer 1.31x of Bullet", broken("bench_physics", "BM_GamePhysicsStep/200", 13.1, "ms"), {},
             "Physics, our layer"),
            ("bake 30.5 ms", broken("bench_nav", "BM_NavBake", 30500, "us"), {}, "Navigation bake"),
            ("bot slower than 30x", GOOD, {"bot": "bot: 1 levels, 1 won, 0 lost; 29.0 game seconds in 1.0 wall seconds (29.0x)"},
             "Bot speed"),
            ("memory over 200 MB", GOOD, {"rss_kb": str(201 * 1024)}, "Peak resident memory"),
            ("headless start-up 151 ms", GOOD, {"startup": "0.151"}, "Start-up to the first frame, headless"),
        ]
        for what, programs, extra, label in cases:
            with self.subTest(what):
                table, failures = self.run_with(programs, **extra)
                self.assertEqual(len(failures), 1, failures)
                self.assertTrue(failures[0].startswith(label), failures)
                self.assertIn("**NO**", self.row(table, label))

    def test_what_could_not_be_measured_fails(self):
        errored = dict(GOOD, bench_combat=[
            {"name": "BM_GameFrame/30", "run_name": "BM_GameFrame/30", "run_type": "iteration", "error_occurred": True,
             "error_message": "the hero was not sent with a weapon", "real_time": 0, "time_unit": "us"},
            mean("BM_GameFrame/300", 3500, "us")])
        cases = [  # what, the run, a text every failure list must hold
            ("benchmark skipped with an error", {"programs": errored}, "the hero was not sent with a weapon"),
            ("program left no output", {"programs": {p: b for p, b in GOOD.items() if p != "bench_nav"}},
             "bench_nav BM_NavBake did not run"),
            ("program output cut short", {"programs": dict(GOOD, bench_render='{"benchmarks": [')}, "unreadable"),
            ("bot stopped before its summary", {"bot": "level 1: won\n"}, "no bot summary line"),
            ("bot never ran", {"bot": None}, "no bot summary line"),
            ("memory not measured", {"rss_kb": None}, "no peak memory"),
            ("headless start-up not timed", {"startup": None}, "no time in startup-headless.txt"),
        ]
        for what, run, text in cases:
            with self.subTest(what):
                table, failures = self.run_with(**run)
                self.assertTrue(any(text in f for f in failures), failures)
                self.assertIn("not measured", table)

    def test_a_single_repetition_is_its_own_mean(self):
        single = [{"name": "BM_NavBake", "run_name": "BM_NavBake", "run_type": "iteration", "real_time": 12.0,
                   "time_unit": "ms"}, mean("BM_NavPathQuery", 15000, "ns")]
        table, failures = self.run_with(dict(GOOD, bench_nav=single))
        self.assertEqual(failures, [])
        self.assertIn("| 12.00 ms", self.row(table, "Navigation bake"))


class ChildRuns(unittest.TestCase):
    def test_reports_the_childs_peak_and_passes_on_its_status(self):
        out = tempfile.mktemp()
        self.addCleanup(lambda: os.path.exists(out) and os.remove(out))
        # The child holds 64 MB for a moment and then fails.
        code = "b = bytearray(64 * 1024 * 1024); import sys; sys.exit(3)"
        status = bench_report.main(["peak-rss", out, "--", sys.executable, "-c", code])
        self.assertEqual(status, 3)
        with open(out) as f:
            self.assertGreaterEqual(int(f.read()), 64 * 1024)

    def test_times_the_mean_run_and_fails_when_one_fails(self):
        out = tempfile.mktemp()
        self.addCleanup(lambda: os.path.exists(out) and os.remove(out))
        nap = "import time; time.sleep(0.2)"
        self.assertEqual(bench_report.main(["wall", out, "2", "--", sys.executable, "-c", nap]), 0)
        with open(out) as f:
            self.assertGreaterEqual(float(f.read()), 0.2)
        self.assertEqual(bench_report.main(["wall", out, "2", "--", sys.executable, "-c", "raise SystemExit(4)"]), 1)


if __name__ == "__main__":
    unittest.main()
