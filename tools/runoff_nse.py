#!/usr/bin/env python3
"""Nash-Sutcliffe efficiency of a runoff file over water years.

Reads the runoff file that a run writes (rows "yyyy mm dd hh mm  QOBS Qloc QSIM" per subbasin)
and prints, for each span of water years (a water year runs from 1 October of the year before
to 30 September), the NSE of simulated against observed discharge of one subbasin. Days with a
negative (missing) observation are left out.

Usage: tools/runoff_nse.py RUNOFF_FILE [--subbasin N] [FIRST-LAST ...]
Default spans: 1982-1995 (calibration) and 1996-2010 (validation).
"""
import argparse
import sys


def read_rows(path, subbasin):
    rows = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 5 + 3 * subbasin:
                continue
            try:
                date = [int(p) for p in parts[:5]]
                qobs = float(parts[5 + 3 * (subbasin - 1)])
                qsim = float(parts[5 + 3 * (subbasin - 1) + 2])
            except ValueError:
                continue
            rows.append((date, qobs, qsim))
    return rows


def water_year(date):
    year, month = date[0], date[1]
    return year + 1 if month >= 10 else year


def nse(pairs):
    if not pairs:
        return float("nan")
    mean_obs = sum(o for o, _ in pairs) / len(pairs)
    num = sum((s - o) ** 2 for o, s in pairs)
    den = sum((o - mean_obs) ** 2 for o, _ in pairs)
    return 1.0 - num / den if den > 0 else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("runoff_file")
    parser.add_argument("spans", nargs="*", default=["1982-1995", "1996-2010"])
    parser.add_argument("--subbasin", type=int, default=1)
    args = parser.parse_args()
    rows = read_rows(args.runoff_file, args.subbasin)
    if not rows:
        sys.exit(f"no discharge rows in {args.runoff_file}")
    for span in args.spans:
        first, last = (int(x) for x in span.split("-"))
        pairs = [(o, s) for d, o, s in rows if first <= water_year(d) <= last and o >= 0.0]
        print(f"water years {first}-{last}: NSE {nse(pairs):.3f} ({len(pairs)} days)")


if __name__ == "__main__":
    main()
