#!/usr/bin/env python3
"""Differential random walks: two builds of the program given the same seeded keys, compared byte
for byte.

Each walk starts the program (with -c, so nothing clears the screen) in an empty folder of its
own, on a pipe, chooses a configuration and types keys drawn at random from the walk's commands:
moves, surges, searches (with a search string line), prints to a report file, expunges with their
answers, redisplays, help and the configuration; then k. (Counts and tree dumps are left out: at
the top of a large forest they walk the whole tree.) The whole output, the exit status and every
file the walk left are compared.

    tools/walk_diff.py NEW_BINARY OLD_BINARY [--walks 40] [--keys 400] [--seed 1]

Exits 1 and shows the first difference of each walk that differs.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

WHOLE_DEGREE = ("#newschema done #priors MathsB MAQV1120 MAQV1130 CSYV1110 DSCR1110 MAQV1170 CALV2110 SFTQ2120 "
                "CSYV2110 CSYV2120 CGRF2110 CALV3110 CALV3120 LOGQ1110 CSYV2130 DSCR3130 CGRF3110 CALV3140 CALV3130 "
                "CALV3150 CSYV3110 CALV4120 CGRF3120 DSCR2110 LOGQ2110\n")

# (options, configuration script or None, preset typed at the question)
CONFIGS = [
    ("-c -y2024", None, "mathsB"),
    ("-c -y2024", None, "mathsBC"),
    ("-c -y2024", None, "mathsBonly"),
    ("-c -y2024", None, "CS"),
    ("-c -g -y2024", None, "mathsB"),
    ("-c -g -y2024", None, "mathsBC"),
    ("-c -p -y2024", None, "mathsBC"),
    ("-c -p -u -y2024", None, "mathsB"),
    ("-c -p -l -y2024", None, "mathsB"),
    ("-c -g -p -u -y2024", None, "mathsBC"),
    ("-c -p -y2024 u.dds", "#schema k #extends mathsBC #totalfrom partB #atleast 7 #atmost 7\n", "k"),
    ("-c -p -y2024 u.dds", "#schema k #extends mathsBC #totalfrom LOGQ #atleast 13\n", "k"),
    ("-c -p -g -y2024 u.dds",
     "#schema k #extends mathsBC #totalfrom CALV #atleast 16 #totalfrom \"level 1\" #atmost 9\n", "k"),
    ("-c -m9 -y2024", None, "mathsB"),
    # Prior study that is the whole degree: the end node alone, in valid-plan mode and browsed.
    ("-c -y2024 u.dds", WHOLE_DEGREE, "done"),
    ("-c -g -y12 u.dds", WHOLE_DEGREE, "done"),
]

SEARCHES = ["MAQV", "CSYV1", "COMP", "DSCR", "level 1", "partB", "zz", ""]


def keys_for(rng, n):
    out = []
    first_print = True
    walk = "66666999992222288887777444455"
    for _ in range(n):
        r = rng.random()
        if r < 0.85:
            out.append(rng.choice(walk))
        elif r < 0.90:
            out.append(rng.choice("/\\"))
            out.append(rng.choice(SEARCHES) + "\n")
        elif r < 0.93:
            out.append("h")
        elif r < 0.95:
            out.append("f")
            if first_print:
                out.append("plans.txt\n")
                first_print = False
        elif r < 0.97:
            out.append("x")
            out.append(rng.choice("yn"))
        else:
            out.append(rng.choice("5s"))
    out.append("k")
    return "".join(out)


def run(binary, opts, script, preset, keys):
    with tempfile.TemporaryDirectory() as cwd:
        if script is not None:
            with open(os.path.join(cwd, "u.dds"), "w") as f:
                f.write(script)
        # Power-user mode asks to be confirmed first.
        confirm = "\n" if "-p" in opts.split() else ""
        data = (confirm + preset + "\n" + keys).encode()
        p = subprocess.run([os.path.abspath(binary)] + opts.split(), input=data, cwd=cwd, capture_output=True,
                           timeout=900)
        files = {}
        for name in sorted(os.listdir(cwd)):
            with open(os.path.join(cwd, name), "rb") as f:
                # A report file starts with the time it was opened.
                files[name] = re.sub(rb"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ UTC$", b"<time>", f.read(), flags=re.M)
        return p.returncode, p.stdout, p.stderr, files


def first_difference(a, b):
    i = 0
    while i < min(len(a), len(b)) and a[i] == b[i]:
        i += 1
    lo = max(0, i - 300)
    return i, a[lo:i + 200], b[lo:i + 200]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--walks", type=int, default=len(CONFIGS) * 3)
    ap.add_argument("--keys", type=int, default=400)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    bad = 0
    total_keys = 0
    total_bytes = 0
    for w in range(a.walks):
        opts, script, preset = CONFIGS[w % len(CONFIGS)]
        rng = random.Random(a.seed * 100003 + w)
        keys = keys_for(rng, a.keys)
        total_keys += len(keys)
        new = run(a.new, opts, script, preset, keys)
        old = run(a.old, opts, script, preset, keys)
        total_bytes += len(new[1])
        if new != old:
            bad += 1
            print(f"walk {w} ({opts} {preset}) differs: status {new[0]} vs {old[0]}")
            for what, x, y in (("stdout", new[1], old[1]), ("stderr", new[2], old[2])):
                if x != y:
                    i, xa, ya = first_difference(x, y)
                    print(f"  {what} at byte {i}:\n  new: {xa!r}\n  old: {ya!r}")
            if new[3] != old[3]:
                print(f"  files differ: {sorted(new[3])} vs {sorted(old[3])}")
    print(f"{a.walks} walks, {total_keys} bytes of keys typed, {total_bytes} bytes of output compared, "
          f"{bad} differing")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
