#!/usr/bin/env python3
"""Turns the JSON of vortelle-bench into the README's tables of medians, and into a plot.

Run the benchmark with --benchmark_format=json and repetitions, then pass the output file (or
standard input). Each own benchmark is set beside the reference of the same name, and the pair
updates of stepPoints beside the machine's limit for one square root plus one division. Then
come the cost of a pair against the points per clump (9 clumps) and against the clumps (100,000
points), and the cost of a seeded point against the window.

--plot FILE also draws the cost of a pair against the points per clump into a PNG, with
matplotlib (Debian's python3-matplotlib). The tables and the plot name the processor: this
machine's, from /proc/cpuinfo, unless --processor names the one the JSON came from.
"""
import argparse
import json
import sys


def this_processor():
    """'AMD EPYC, family 25 model 1' from /proc/cpuinfo, or None where there is none."""
    fields = {}
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                key, _, value = line.partition(":")
                fields.setdefault(key.strip(), value.strip())
    except OSError:
        return None
    if "model name" not in fields:
        return None
    return f"{fields['model name']}, family {fields.get('cpu family', '?')} model {fields.get('model', '?')}"


def medians(report):
    times = {}
    for run in report["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"])
        # Without repetitions the single run stands for the median.
        if run.get("run_type") == "aggregate" or name not in times:
            times[name] = 1e9 / run["items_per_second"]
    return times


def limit_of(times):
    return next((t for name, t in times.items() if name.startswith("limit/")), None)


def headline(times, limit):
    """The default scene, the large scenes and every seeding, own beside reference."""
    print("| benchmark | own ns/item | reference ns/item | reference / own | own / limit |")
    print("|---|---:|---:|---:|---:|")
    for name in ("stepPoints/own/8/500", "stepPoints/own/9/20000", "stepPoints/own/9/100000"):
        if name in times:
            row(times, limit, name)
    for name in times:
        if name.startswith("seedScene/own/"):
            row(times, limit, name)
    if limit:
        print(f"| limit (sqrt + div per lane) | {limit:.3f} | - | - | 1.00 |")


def row(times, limit, name):
    own = times[name]
    reference = times.get(name.replace("/own/", "/reference/"))
    speedup = f"{reference / own:.1f}" if reference else "-"
    versus_limit = f"{own / limit:.2f}" if limit and name.startswith("stepPoints/") else "-"
    reference_text = f"{reference:.3f}" if reference else "-"
    print(f"| {name} | {own:.3f} | {reference_text} | {speedup} | {versus_limit} |")


def step_series(times, clumps=None, points=None):
    """(clumps, points, own, reference) of the step, for one clump count or one point count."""
    series = []
    for name, own in times.items():
        parts = name.split("/")
        if len(parts) != 4 or parts[:2] != ["stepPoints", "own"]:
            continue
        c, p = int(parts[2]), int(parts[3])
        if (clumps is None or c == clumps) and (points is None or p == points):
            series.append((c, p, own, times.get(name.replace("/own/", "/reference/"))))
    return sorted(series)


def growth_table(series, key, heading, limit):
    print(f"| {heading} | own ns/pair | reference ns/pair | reference / own | own / limit |")
    print("|---:|---:|---:|---:|---:|")
    for entry in series:
        own, reference = entry[2], entry[3]
        reference_text = f"{reference:.2f}" if reference else "-"
        speedup = f"{reference / own:.1f}" if reference else "-"
        versus_limit = f"{own / limit:.2f}" if limit else "-"
        print(f"| {key(entry):,} | {own:.3f} | {reference_text} | {speedup} | {versus_limit} |")


def plot(series, limit, path, processor):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    points = [entry[1] for entry in series]
    figure, axes = plt.subplots(figsize=(7, 4.2), dpi=110)
    axes.plot(points, [entry[2] for entry in series], "o-", label="own stepPoints")
    with_reference = [entry for entry in series if entry[3]]
    axes.plot([entry[1] for entry in with_reference], [entry[3] for entry in with_reference],
              "s-", label="stepPointsReference")
    if limit:
        axes.axhline(limit, color="grey", linestyle="--", label="limit: sqrt + div per lane")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("points per clump (9 clumps)")
    axes.set_ylabel("ns per pair update")
    title = "Cost of a pair update as the scene grows"
    axes.set_title(f"{title}\n{processor}" if processor else title)
    axes.grid(True, which="both", alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json", nargs="?", help="vortelle-bench output (default: standard input)")
    parser.add_argument("--plot", metavar="FILE", help="write the PNG plot there")
    parser.add_argument("--processor", metavar="NAME", help="the processor the JSON came from")
    arguments = parser.parse_args()
    source = open(arguments.json) if arguments.json else sys.stdin
    times = medians(json.load(source))
    limit = limit_of(times)
    processor = arguments.processor or this_processor()

    if processor:
        print(f"Processor: {processor}")
        print()
    headline(times, limit)
    by_points = step_series(times, clumps=9)
    if by_points:
        print()
        growth_table(by_points, lambda entry: entry[1], "points per clump (9 clumps)", limit)
    by_clumps = step_series(times, points=100000)
    if by_clumps:
        print()
        growth_table(by_clumps, lambda entry: entry[0], "clumps (100,000 points each)", limit)
    if arguments.plot and by_points:
        plot(by_points, limit, arguments.plot, processor)


if __name__ == "__main__":
    main()
