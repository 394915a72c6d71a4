#!/usr/bin/env python3
"""Reads bench/ratios.txt and a Google Benchmark JSON result and prints each
ratio against its minimum.

    ratios.py RATIOS_TXT RESULT_JSON          print every ratio as met or not met
    ratios.py --names RATIOS_TXT RESULT_JSON  only check that every name ran

Exit status: 0 when every ratio is met (or, with --names, every name ran),
1 when one is not, 2 on a malformed ratios file or result.
"""
import json
import statistics
import sys

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
RATES = ("bytes_per_second", "items_per_second")


class Malformed(Exception):
    pass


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
            yield number, fields[0], fields[1], minimum, meaning.strip()


class Run:
    """One benchmark's figures: real seconds per iteration and, when it
    reports one, its rate and the work done per iteration."""

    def __init__(self, entries):
        def seconds(e, key):
            unit = e.get("time_unit", "ns")
            if unit not in TIME_UNITS:
                raise Malformed(f"{e['name']}: unknown time unit '{unit}'")
            return float(e[key]) * TIME_UNITS[unit]

        self.real = statistics.median(seconds(e, "real_time") for e in entries)
        cpu = statistics.median(seconds(e, "cpu_time") for e in entries)
        # Google Benchmark divides a rate by CPU time; back out the work per
        # iteration so that the comparison stays on real time.
        self.work = {}
        for rate in RATES:
            values = [float(e[rate]) for e in entries if rate in e]
            if values:
                self.work[rate] = statistics.median(values) * cpu


def read_results(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    by_name = {}
    medians = {}
    for e in data.get("benchmarks", []):
        if e.get("error_occurred"):
            continue
        if e.get("run_type") == "aggregate":
            if e.get("aggregate_name") == "median":
                medians.setdefault(e["run_name"], []).append(e)
        else:
            by_name.setdefault(e.get("run_name", e["name"]), []).append(e)
    # With repetitions the median aggregate stands for the benchmark.
    by_name.update(medians)
    return {name: Run(entries) for name, entries in by_name.items()}


def ratio(subject, reference):
    shared = [r for r in RATES if r in subject.work and r in reference.work]
    value = reference.real / subject.real
    if shared and subject.work[shared[0]] > 0 and reference.work[shared[0]] > 0:
        value *= subject.work[shared[0]] / reference.work[shared[0]]
    return value


def main(argv):
    names_only = len(argv) > 0 and argv[0] == "--names"
    if names_only:
        argv = argv[1:]
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        lines = list(read_ratios(argv[0]))
        runs = read_results(argv[1])
    except (OSError, ValueError, KeyError, Malformed) as e:
        print(f"ratios: {e}", file=sys.stderr)
        return 2

    failed = 0
    met = 0
    for number, subject, reference, minimum, meaning in lines:
        missing = [n for n in (subject, reference) if n not in runs]
        if missing:
            print(f"NOT RUN  {subject} / {reference}: no result for {', '.join(missing)}")
            failed += 1
            continue
        if names_only:
            continue
        value = ratio(runs[subject], runs[reference])
        ok = value >= minimum
        met += ok
        failed += not ok
        verdict = "met    " if ok else "NOT MET"
        print(f"{verdict}  {value:8.3f} >= {minimum:<6g} {subject} / {reference}  ({meaning})")
    if names_only:
        if not failed:
            print(f"every benchmark named in {argv[0]} ran")
    else:
        print(f"{met} of {len(lines)} ratios met")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
