#!/usr/bin/env python3
"""Build-cost table from the launcher's log: totals, per target, slowest steps.

usage: report.py <log> [--top N]
"""
import re
import sys
from collections import defaultdict


def target_of(cwd, out):
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
    if m:
        return m.group(1)
    return out.rsplit("/", 1)[-1] or cwd.rsplit("/", 1)[-1]


def main():
    args = sys.argv[1:]
    top = 10
    if "--top" in args:
        i = args.index("--top")
        top = int(args[i + 1])
        del args[i:i + 2]
    rows = []
    with open(args[0]) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 5:
                continue
            kind, cpu, wall, cwd, out = parts
            rows.append((kind, float(cpu), float(wall), cwd, out))

    total = defaultdict(float)
    count = defaultdict(int)
    per_target = defaultdict(lambda: [0.0, 0.0, 0])
    for kind, cpu, wall, cwd, out in rows:
        total[kind] += cpu
        count[kind] += 1
        t = per_target[target_of(cwd, out) if kind == "compile" else out.rsplit("/", 1)[-1]]
        t[0 if kind == "compile" else 1] += cpu
        t[2] += 1

    print(f"compiles: {count['compile']:5d}  {total['compile'] / 60:7.1f} CPU-min")
    print(f"links:    {count['link']:5d}  {total['link'] / 60:7.1f} CPU-min")
    print(f"total:           {(total['compile'] + total['link']) / 60:7.1f} CPU-min\n")

    print(f"{'target':48s} {'compile s':>10s} {'link s':>8s} {'steps':>6s}")
    for name, (c, l, n) in sorted(per_target.items(), key=lambda kv: -(kv[1][0] + kv[1][1]))[:max(top, 30)]:
        print(f"{name[:48]:48s} {c:10.1f} {l:8.1f} {n:6d}")

    for kind in ("compile", "link"):
        print(f"\nslowest {kind}s (CPU s, wall s, output)")
        for _, cpu, wall, cwd, out in sorted((r for r in rows if r[0] == kind), key=lambda r: -r[1])[:top]:
            print(f"{cpu:8.1f} {wall:8.1f}  {out}")


if __name__ == "__main__":
    main()
