#!/usr/bin/env python3
"""One summary line per model-run benchmark case, from the JSON output of talven_bench.

Usage: tools/bench_summary.py bench.json
"""
import json
import sys


def main(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration":
            continue
        key = b["name"].split("/iterations")[0].replace("/real_time", "")
        runs[key] = b

    def find(prefix):
        return [(k, v) for k, v in runs.items() if k.startswith(prefix)]

    ctx = data.get("context", {})
    print()
    print("Summary (%s, %s CPUs):" % (ctx.get("date", "?"), ctx.get("num_cpus", "?")))

    hourly = sorted(find("BM_ModelRunHourly/threads:"), key=lambda kv: kv[1]["threads"])
    if hourly:
        one = hourly[0][1]
        many = hourly[-1][1]
        speedup = one["ns_per_zone_step"] / many["ns_per_zone_step"]
        print("case 1  model run, 16 x 300 zones, 10 snow classes, %d hourly steps, binary forcing, run mode 2: "
              "%.0f ns per zone-step on 1 thread (goal 150), %.0f on %d threads, speed-up %.1f (goal 6.5)"
              % (one["steps"], one["ns_per_zone_step"], many["ns_per_zone_step"], many["threads"], speedup))
    daily = dict(find("BM_ModelRunDaily/form:"))
    if daily:
        parts = []
        for form, name in (("0", "binary"), ("1", "text")):
            b = daily.get("BM_ModelRunDaily/form:" + form)
            if b:
                parts.append("%s forcing %.0f ns per zone-step (%.1f s per run)"
                             % (name, b["ns_per_zone_step"], b["real_time"] / 1000.0))
        any_b = next(iter(daily.values()))
        print("case 2  the same basin, %d daily steps (20 years), %d threads: %s"
              % (any_b["steps"], any_b["threads"], ", ".join(parts)))
    calib = runs.get("BM_CalibrationPattern")
    if calib:
        print("case 3  calibration pattern on the example basin (run + statistics, %d steps x %d zones, 1 thread): "
              "%.1f runs per second (goal 100)" % (calib["steps"], calib["zones"], calib["runs_per_s"]))
    levels = sorted(find("BM_OutputLevel/level:"), key=lambda kv: int(kv[0].split(":")[1]))
    if levels:
        base = levels[0][1]
        parts = []
        for key, b in levels[1:]:
            n = int(key.split(":")[1])
            label = "level 3 with zone tables" if n == 4 else "level %d" % n
            extra = b["us_per_step"] - base["us_per_step"]
            parts.append("%s +%.0f us (%+.0f %%)" % (label, extra, 100.0 * b.get("extra_vs_level0", 0.0)))
        print("case 4  output levels per step, run mode 0, %d threads, level 0 %.0f us per step: %s"
              % (base["threads"], base["us_per_step"], ", ".join(parts)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bench.json")
