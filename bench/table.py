#!/usr/bin/env python3
"""Turns the JSON of vortelle-bench into the tables of medians of docs/performance.md, and into a plot.

Run the benchmark with --benchmark_format=json and repetitions, then pass the output file (or
standard input). Each target the run measured (vortelle-bench --targets) is set beside the
reference of the same name, and the pair updates of stepPoints beside the limit for one square
root plus one division at that target's own width. Then come the cost of a pair against the
points per clump (9 clumps) and against the clumps (100,000 points), target by target.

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
    # In registration order, widest target first, even where repetitions were interleaved.
    for run in sorted(report["benchmarks"], key=lambda run: run.get("family_index", 0)):
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"])
        # Without repetitions the single run stands for the median.
        if run.get("run_type") == "aggregate" or name not in times:
            times[name] = 1e9 / run["items_per_second"]
    return times


def targets_of(times):
    """The targets the run measured, in its order (widest first)."""
    targets = []
    for name in times:
        parts = name.split("/")
        if parts[0] in ("stepPoints", "seedScene", "limit") and len(parts) > 2:
            if parts[1] != "reference" and parts[1] not in targets:
                targets.append(parts[1])
    return targets


def limits_of(times):
    """Each target's limit, at its own width: limit/AVX3/sqrtDiv/f64 and the like."""
    return {name.split("/")[1]: t for name, t in times.items() if name.startswith("limit/")}


def row(times, limits, name, target, label=None):
    """One row of a table: the target's time beside the reference and the target's own limit."""
    parts = name.split("/")
    own = times.get("/".join([parts[0], target] + parts[2:]))
    if own is None:
        return
    reference = times.get("/".join([parts[0], "reference"] + parts[2:]))
    limit = limits.get(target)
    reference_text = f"{reference:.3f}" if reference else "-"
    speedup = f"{reference / own:.1f}" if reference else "-"
    versus_limit = f"{own / limit:.2f}" if limit and parts[0] == "stepPoints" else "-"
    label = label or "/".join([parts[0]] + parts[2:])
    print(f"| {label} | {target} | {own:.3f} | {reference_text} | {speedup} "
          f"| {versus_limit} |")


def scenes(times, family):
    """The sizes of a family's benchmarks, in the run's order, as family/*/sizes."""
    seen = []
    for name in times:
        parts = name.split("/")
        if parts[0] == family and len(parts) > 2:
            key = "/".join([family, "*"] + parts[2:])
            if key not in seen:
                seen.append(key)
    return seen


def headline(times, targets, limits):
    """The default scene, the large scenes and every seeding, each target beside the reference."""
    print("| benchmark | target | ns/item | reference ns/item | reference / target "
          "| target / its limit |")
    print("|---|---|---:|---:|---:|---:|")
    for sizes in ("8/500", "9/20000", "9/100000"):
        for target in targets:
            row(times, limits, f"stepPoints/*/{sizes}", target)
    for scene in scenes(times, "seedScene"):
        for target in targets:
            row(times, limits, scene, target)
    for target in targets:
        if target in limits:
            print(f"| limit (sqrt + div per lane) | {target} | {limits[target]:.3f} | - | - "
                  f"| 1.00 |")


def step_series(times, target, clumps=None, points=None):
    """(clumps, points, time, reference) of the step on one target, for one clump count or one
    point count."""
    series = []
    for name, own in times.items():
        parts = name.split("/")
        if len(parts) != 4 or parts[:2] != ["stepPoints", target]:
            continue
        c, p = int(parts[2]), int(parts[3])
        if (clumps is None or c == clumps) and (points is None or p == points):
            series.append((c, p, own, times.get(f"stepPoints/reference/{c}/{p}")))
    return sorted(series)


def growth_table(times, targets, limits, heading, clumps=None, points=None):
    rows = []
    for target in targets:
        for entry in step_series(times, target, clumps=clumps, points=points):
            rows.append((entry[0] if points else entry[1], targets.index(target), target, entry))
    if not rows:
        return
    print()
    print(f"| {heading} | target | ns/pair | reference ns/pair | reference / target "
          "| target / its limit |")
    print("|---:|---|---:|---:|---:|---:|")
    for key, _, target, entry in sorted(rows):
        own, reference = entry[2], entry[3]
        limit = limits.get(target)
        reference_text = f"{reference:.2f}" if reference else "-"
        speedup = f"{reference / own:.1f}" if reference else "-"
        versus_limit = f"{own / limit:.2f}" if limit else "-"
        print(f"| {key:,} | {target} | {own:.3f} | {reference_text} | {speedup} "
              f"| {versus_limit} |")


def plot(times, targets, limits, path, processor):
    try:
        import matplotlib
    except ImportError:
        print("table.py: no plot, matplotlib is missing (Debian's python3-matplotlib)",
              file=sys.stderr)
        return
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure, axes = plt.subplots(figsize=(8.5, 4.2), dpi=110)
    reference = {}
    for index, target in enumerate(targets):
        series = step_series(times, target, clumps=9)
        if not series:
            continue
        colour = f"C{index + 1}"
        axes.plot([e[1] for e in series], [e[2] for e in series], "o-", color=colour,
                  label=f"stepPoints, {target}")
        if target in limits:
            axes.axhline(limits[target], color=colour, linestyle="--", linewidth=0.8,
                         label=f"{target}'s limit: sqrt + div per lane")
        reference.update({e[1]: e[3] for e in series if e[3]})
    if reference:
        axes.plot(sorted(reference), [reference[p] for p in sorted(reference)], "s-",
                  color="C0", label="stepPointsReference")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("points per clump (9 clumps)")
    axes.set_ylabel("ns per pair update")
    title = "Cost of a pair update as the scene grows"
    axes.set_title(f"{title}\n{processor}" if processor else title)
    axes.grid(True, which="both", alpha=0.3)
    axes.legend(fontsize="small", loc="upper left", bbox_to_anchor=(1.02, 1.0))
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
    targets = targets_of(times)
    limits = limits_of(times)
    processor = arguments.processor or this_processor()

    if processor:
        print(f"Processor: {processor}")
        print()
    headline(times, targets, limits)
    growth_table(times, targets, limits, "points per clump (9 clumps)", clumps=9)
    growth_table(times, targets, limits, "clumps (100,000 points each)", points=100000)
    if arguments.plot and step_series(times, targets[0] if targets else "", clumps=9):
        plot(times, targets, limits, arguments.plot, processor)

if __name__ == "__main__":
    main()
