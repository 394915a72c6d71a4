#!/usr/bin/env python3
"""Reads bench/ratios.txt and Google Benchmark JSON results and prints each
ratio against its minimum.

A reference is a benchmark's name or a budget of time (16ms, 50ms, 500us):
against a budget the ratio is the budget over the subject's time, so a
minimum of 1 asks the subject to fit in it.  When the results hold a
benchmark more than once (runs of several processes, or repetitions), it
stands by its median.

    ratios.py RATIOS_TXT RESULT_JSON...          print every ratio as met or not met
    ratios.py --names RATIOS_TXT RESULT_JSON...  only check that every name ran
    ratios.py --filter RATIOS_TXT             print a --benchmark_filter that runs
                                              exactly the benchmarks named

Exit status: 0 when every ratio is met (or, with --names, every name ran),
1 when one is not, 2 on a malformed ratios file or result.
"""
import json
import re
import statistics
import sys

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
RATES = ("bytes_per_second", "items_per_second")


class Malformed(Exception):
    pass


BUDGET = re.compile(r"^([0-9]+(?:\.[0-9]+)?)(ns|us|ms|s)$")


def budget_seconds(reference):
    """The seconds of a budget reference, or None for a benchmark's name."""
    m = BUDGET.match(reference)
    return float(m.group(1)) * TIME_UNITS[m.group(2)] if m else None


def read_ratios(path):
    """Yields (line number, subject, reference, min ratio, meaning)."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text, _, meaning = line.partition("#")
            fields = text.split()
            if not fields:
                continue
            if len(fields) != 3:
                raise Malformed(f"{path}:{number}: expected SUBJECT REFERENCE MIN_RATIO")
            try:
                minimum = float(fields[2])
            except ValueError:
                raise Malformed(f"{path}:{number}: MIN_RATIO '{fields[2]}' is not a number") from None
            if not minimum > 0:
                raise Malformed(f"{path}:{number}: MIN_RATIO must be above zero")
            budget = budget_seconds(fields[1])
            if budget is not None and not budget > 0:
                raise Malformed(f"{path}:{number}: a budget must be above zero")
            yield number, fields[0], fields[1], minimum, meaning.strip()


class Run:
    """One benchmark's figures, the medians of its runs: real seconds per
    iteration and, when it reports one, its rate and the work done per
    iteration."""

    def __init__(self, entries):
        def seconds(e, key):
            unit = e.get("time_unit", "ns")
            if unit not in TIME_UNITS:
                raise Malformed(f"{e['name']}: unknown time unit '{unit}'")
            return float(e[key]) * TIME_UNITS[unit]

        self.real = statistics.median(seconds(e, "real_time") for e in entries)
        # Google Benchmark divides a rate by CPU time; back out the work per
        # iteration so that the comparison stays on real time.
        self.work = {}
        for rate in RATES:
            values = [float(e[rate]) * seconds(e, "cpu_time") for e in entries if rate in e]
            if values:
                self.work[rate] = statistics.median(values)


def read_results(paths):
    """Every run of every benchmark in the results; the aggregates that
    repetitions add are left out, since the runs give the medians."""
    by_name = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for e in data.get("benchmarks", []):
            if e.get("error_occurred") or e.get("run_type") == "aggregate":
                continue
            by_name.setdefault(e.get("run_name", e["name"]), []).append(e)
    return {name: Run(entries) for name, entries in by_name.items()}


def ratio(subject, reference):
    if isinstance(reference, float):
        return reference / subject.real
    shared = [r for r in RATES if r in subject.work and r in reference.work]
    value = reference.real / subject.real
    if shared and subject.work[shared[0]] > 0 and reference.work[shared[0]] > 0:
        value *= subject.work[shared[0]] / reference.work[shared[0]]
    return value


def seconds_text(seconds):
    for unit in ("s", "ms", "us"):
        if seconds >= TIME_UNITS[unit]:
            return f"{seconds / TIME_UNITS[unit]:.4g} {unit}"
    return f"{seconds / TIME_UNITS['ns']:.4g} ns"


def benchmark_filter(lines):
    """An extended regular expression matching exactly the names compared."""
    names = []
    for _, subject, reference, _, _ in lines:
        for name in (subject, reference):
            if budget_seconds(name) is None and name not in names:
                names.append(name)
    special = set(".[]()*+?{}|^$\\")
    quoted = ["".join("\\" + c if c in special else c for c in n) for n in names]
    return "^(" + "|".join(quoted) + ")$"


def main(argv):
    if len(argv) == 2 and argv[0] == "--filter":
        try:
            print(benchmark_filter(list(read_ratios(argv[1]))))
        except (OSError, Malformed) as e:
            print(f"ratios: {e}", file=sys.stderr)
            return 2
        return 0
    names_only = len(argv) > 0 and argv[0] == "--names"
    if names_only:
        argv = argv[1:]
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        lines = list(read_ratios(argv[0]))
        runs = read_results(argv[1:])
    except (OSError, ValueError, KeyError, Malformed) as e:
        print(f"ratios: {e}", file=sys.stderr)
        return 2

    failed = 0
    met = 0
    for number, subject, reference, minimum, meaning in lines:
        budget = budget_seconds(reference)
        names = (subject,) if budget is not None else (subject, reference)
        missing = [n for n in names if n not in runs]
        if missing:
            print(f"L{number:<3} NOT RUN  {subject} / {reference}: no result for {', '.join(missing)}")
            failed += 1
            continue
        if names_only:
            continue
        value = ratio(runs[subject], budget if budget is not None else runs[reference])
        ok = value >= minimum
        met += ok
        failed += not ok
        verdict = "met    " if ok else "NOT MET"
        times = f"{seconds_text(runs[subject].real)}"
        if budget is None:
            times += f" against {seconds_text(runs[reference].real)}"
        print(f"L{number:<3} {verdict}  {value:8.3f} >= {minimum:<6g} {subject} / {reference}  [{times}]  ({meaning})")
    if names_only:
        if not failed:
            print(f"every benchmark named in {argv[0]} ran")
    else:
        print(f"{met} of {len(lines)} ratios met")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
