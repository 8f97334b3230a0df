#!/usr/bin/env python3
"""Turns Google Benchmark JSON outputs into the suite's table: one row per figure of
bench/targets.csv with its median, min and max over the repetitions, its unit, its target
and whether the median meets it. Writes the rows as CSV and prints them.

    report.py --targets bench/targets.csv --out bench/results/MACHINE.csv run1.json ...
"""
import argparse
import csv
import json
import re
import statistics
import sys

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Parts Google Benchmark adds to a name for options set in code.
NAME_OPTIONS = re.compile(r"/(iterations:\d+|manual_time|real_time|min_time:[\d.]+|repeats:\d+)")


def plain_name(name):
    return NAME_OPTIONS.sub("", name)


def load_runs(paths):
    """{benchmark name: [run, ...]} of the repetitions (not the aggregates), in order."""
    runs = {}
    for path in paths:
        with open(path) as f:
            text = f.read()
        if not text.strip():
            continue
        for b in json.loads(text).get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration":
                continue
            runs.setdefault(plain_name(b["run_name"]), []).append(b)
    for name in runs:
        runs[name].sort(key=lambda b: b.get("repetition_index", 0))
    return runs


def wall_seconds(run):
    return run["real_time"] * TIME_UNITS[run["time_unit"]]


def values(measure, unit, runs):
    """The measure's value for each repetition, or None when a benchmark is missing."""
    factor = 1.0
    m = re.fullmatch(r"(.*?)\s*\*\s*([0-9.eE+-]+)", measure.strip())
    if m:
        measure, factor = m.group(1), float(m.group(2))
    if " / " in measure:
        a, b = (runs.get(part.strip()) for part in measure.split(" / ", 1))
        if not a or not b or any(r.get("error_occurred") for r in a + b):
            return None
        return [factor * wall_seconds(x) / wall_seconds(y) for x, y in zip(a, b)]
    name, _, counter = measure.strip().partition(":")
    found = runs.get(name)
    if not found or any(r.get("error_occurred") for r in found):
        return None
    if counter:
        if any(counter not in r for r in found):
            return None
        return [factor * r[counter] for r in found]
    scale = TIME_UNITS.get(unit)
    if scale is None:
        raise SystemExit(f"targets: a time needs a time unit, not '{unit}' ({measure})")
    return [factor * wall_seconds(r) / scale for r in found]


def meets(value, target):
    m = re.fullmatch(r"\s*(<=|>=)\s*([0-9.eE+-]+)\s*", target)
    if not m:
        raise SystemExit(f"targets: cannot read the target '{target}'")
    limit = float(m.group(2))
    return value <= limit if m.group(1) == "<=" else value >= limit


def number(x):
    if x == 0:
        return "0"
    if abs(x) >= 1000:
        return f"{x:.0f}"
    return f"{x:.3g}" if abs(x) >= 1 else f"{x:.3f}"


def read_targets(path):
    with open(path, newline="") as f:
        lines = [line for line in f if line.strip() and not line.lstrip().startswith("#")]
    return list(csv.DictReader(lines))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--targets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("results", nargs="+")
    args = ap.parse_args()

    runs = load_runs(args.results)
    rows = []
    for t in read_targets(args.targets):
        v = values(t["measure"], t["unit"], runs)
        target = t["target"].strip()
        if not v:
            rows.append([t["figure"], "", "", "", t["unit"], target, "not run"])
            continue
        median = statistics.median(v)
        ok = "" if not target else ("yes" if meets(median, target) else "no")
        rows.append([t["figure"], number(median), number(min(v)), number(max(v)), t["unit"],
                     target, ok])

    header = ["name", "median", "min", "max", "unit", "target", "pass"]
    with open(args.out, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(header)
        w.writerows(rows)
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(str(c).ljust(widths[i]) if i == 0 else str(c).rjust(widths[i])
                        for i, c in enumerate(r)))
    failed = [r[0] for r in rows if r[6] == "no"]
    if failed:
        print(f"not met: {', '.join(failed)}", file=sys.stderr)


if __name__ == "__main__":
    main()
