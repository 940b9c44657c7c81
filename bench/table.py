#!/usr/bin/env python3
"""Turns the JSON of vortelle-bench into the README's table of medians.

Run the benchmark with --benchmark_format=json and repetitions, then pass the output file (or
standard input). Each own benchmark is set beside the reference of the same name, and the pair
updates of stepPoints beside the machine's limit for one square root plus one division.
"""
import json
import sys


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


def main():
    source = open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin
    times = medians(json.load(source))
    limit = next((t for name, t in times.items() if name.startswith("limit/")), None)
    print("| benchmark | own ns/item | reference ns/item | reference / own | own / limit |")
    print("|---|---:|---:|---:|---:|")
    for name, own in times.items():
        if "/own/" not in name:
            continue
        reference = times.get(name.replace("/own/", "/reference/"))
        speedup = f"{reference / own:.1f}" if reference else "-"
        versus_limit = f"{own / limit:.2f}" if limit and name.startswith("stepPoints/") else "-"
        reference_text = f"{reference:.3f}" if reference else "-"
        print(f"| {name} | {own:.3f} | {reference_text} | {speedup} | {versus_limit} |")
    if limit:
        print(f"| limit (sqrt + div per lane) | {limit:.3f} | - | - | 1.00 |")


if __name__ == "__main__":
    main()
