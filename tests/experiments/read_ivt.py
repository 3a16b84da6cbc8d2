#!/usr/bin/env python3
"""Reads an IVT data file as a lab's own tools would (plain tab-separated
text, nothing of tarvix) and checks its points against the cell they were
taken on: a resistor held at a potential step.

    read_ivt.py FILE OHMS VINIT TINIT VFINAL TFINAL SAMPLE

Exit status 0 when every check holds; each failure is printed on its own
line.
"""
import csv
import math
import sys


def read_data_file(path):
    """The parameter lines by tag, and the tables by tag as lists of dicts."""
    with open(path, newline="", encoding="latin-1") as f:
        lines = list(csv.reader(f, delimiter="\t"))
    params, tables = {}, {}
    i = 0
    while i < len(lines):
        fields = lines[i]
        i += 1
        if len(fields) < 2 or not fields[0]:
            continue
        tag, kind = fields[0], fields[1]
        if kind == "TABLE":
            rows = int(fields[2])
            columns = lines[i][1:]
            i += 2  # the column and units lines
            tables[tag] = [dict(zip(columns, row[1:])) for row in lines[i:i + rows]]
            i += rows
        else:
            params[tag] = fields[1:]
    return params, tables


def check(path, ohms, vinit, tinit, vfinal, tfinal, sample):
    failures = []
    params, tables = read_data_file(path)
    for tag in ("TAG", "DATE", "TIME", "PSTAT", "VINIT", "TINIT", "VFINAL", "TFINAL", "SAMPLE", "CURVE"):
        if tag not in params and tag not in tables:
            failures.append(f"no {tag} line")
    if "VINIT" in params and not math.isclose(float(params["VINIT"][1]), vinit, rel_tol=1e-5):
        failures.append(f"VINIT {params['VINIT'][1]} is not {vinit}")
    rows = tables.get("CURVE", [])
    first = round(tinit / sample)
    expected = first + round(tfinal / sample)
    if len(rows) != expected:
        failures.append(f"{len(rows)} points, not {expected}")
    for k, row in enumerate(rows):
        t, vf, im, sig = (float(row[c]) for c in ("T", "Vf", "Im", "Sig"))
        level = vinit if k < first else vfinal
        if int(row["Pt"]) != k:
            failures.append(f"point {k} numbered {row['Pt']}")
        if not math.isclose(t, sample * (k + 1), rel_tol=1e-4):
            failures.append(f"point {k}: T {t}, not {sample * (k + 1)}")
        if not math.isclose(sig, level, rel_tol=1e-5):
            failures.append(f"point {k}: Sig {sig}, not {level}")
        if abs(vf - level) > 1e-3:
            failures.append(f"point {k}: Vf {vf}, not {level}")
        # Ohm's law within the current converter's resolution.
        if abs(im - vf / ohms) > 1e-3 * abs(vf / ohms) + 1e-8:
            failures.append(f"point {k}: Im {im}, not {vf / ohms} (Vf / R)")
    return failures


def main(argv):
    if len(argv) != 8:
        print("usage: read_ivt.py FILE OHMS VINIT TINIT VFINAL TFINAL SAMPLE", file=sys.stderr)
        return 2
    failures = check(argv[1], *(float(a) for a in argv[2:]))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
