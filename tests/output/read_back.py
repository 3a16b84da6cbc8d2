#!/usr/bin/python3
"""Reads a data file the way the labs' readers do, independently of the
writer, and checks what the golden script (scripts/all_lines.exp) put in it.

    read_back.py FILE        exit status 0 and "ok" when every record parses
                             and holds the values the script wrote

The reader knows only the published format: lines end with CR LF, fields
are separated by single TABs, a record's first field is its tag and its
second its kind word; blocks (NOTES, TABLE, DATACOL) continue on lines that
begin with a TAB.
"""
import math
import re
import struct
import sys

E5 = re.compile(r"^-?\d\.\d{5}E[+-]\d{3}$")  # %.5E with a point, 3-digit exponent
G = re.compile(r"^-?\d+(\.\d*[1-9])?$|^-?\d(\.\d*[1-9])?E[+-]\d{3}$")  # %G, no trailing zeros
INT = re.compile(r"^-?\d+$")
OVER = re.compile(r"^[techih.]{6}$|^[tcVvIi.]{6}$")


class FormatError(Exception):
    pass


def need(cond, what, line_no):
    if not cond:
        raise FormatError("line %d: %s" % (line_no, what))


def number(text, pattern, line_no):
    need(pattern.match(text) is not None, "bad number %r" % text, line_no)
    return float(text)


PARAM_FIELDS = {  # kind word -> converters of the fields after it
    "QUANT": ["e5", "text"],
    "IQUANT": ["int", "text"],
    "TOGGLE": ["flag", "text"],
    "POTEN": ["e5", "flag", "text"],
    "SELECTOR": ["int", "text"],
    "LABEL": ["text", "text"],
    "ONEPARAM": ["flag", "e5", "text", "text"],
    "TWOPARAM": ["flag", "e5", "e5", "text", "text", "text"],
    "PSTAT": ["text", "text"],
}


def convert(kind, text, line_no):
    if kind == "e5":
        return number(text, E5, line_no)
    if kind == "g":
        return number(text, G, line_no)
    if kind == "int":
        need(INT.match(text) is not None, "bad integer %r" % text, line_no)
        return int(text)
    if kind == "flag":
        need(text in ("T", "F"), "bad flag %r" % text, line_no)
        return text == "T"
    if kind == "over":
        need(OVER.match(text) is not None, "bad overload text %r" % text, line_no)
        return text
    return text


COLUMN_KIND = {"Pt": "int", "T": "g", "Over": "over", "Cycle": "int"}


def read_records(data):
    """The file as a list of records (dicts), in order."""
    need(data.endswith(b"\r\n"), "the file does not end with CR LF", 0)
    text = data.decode("latin-1")
    lines = text[:-2].split("\r\n")
    for no, line in enumerate(lines, 1):
        need("\r" not in line and "\n" not in line, "a bare CR or LF", no)
    records, i = [], 0

    def block_lines(start):
        """Indexes of the TAB-led lines from start on."""
        j = start
        while j < len(lines) and lines[j].startswith("\t"):
            j += 1
        return j

    while i < len(lines):
        no, fields = i + 1, lines[i].split("\t")
        need(not lines[i].startswith("\t"), "a continuation line outside a block", no)
        if len(fields) == 4 and fields[0] == "NOTES" and fields[3] == "Notes...":
            count = convert("int", fields[2], no)
            body = lines[i + 1:i + 1 + count]
            need(len(body) == count and all(b.startswith("\t") and b.count("\t") == 1 for b in body),
                 "notes lines", no)
            records.append({"kind": "MUXNOTES", "tag": fields[1], "lines": [b[1:] for b in body]})
            i += 1 + count
        elif len(fields) >= 2 and fields[1] in PARAM_FIELDS:
            converters = PARAM_FIELDS[fields[1]]
            need(len(fields) == 2 + len(converters), "%s has %d fields" % (fields[1], len(fields)), no)
            values = [convert(k, f, no) for k, f in zip(converters, fields[2:])]
            records.append({"kind": fields[1], "tag": fields[0], "values": values})
            i += 1
        elif len(fields) == 4 and fields[1] == "NOTES":
            count = convert("int", fields[2], no)
            body = lines[i + 1:i + 1 + count]
            need(len(body) == count and all(b.startswith("\t") and b.count("\t") == 1 for b in body),
                 "notes lines", no)
            records.append({"kind": "NOTES", "tag": fields[0], "prompt": fields[3],
                            "lines": [b[1:] for b in body]})
            i += 1 + count
        elif len(fields) in (2, 3) and fields[1] == "TABLE":
            i = read_table(lines, i, fields, records)
        elif len(fields) == 3 and fields[1] == "DATACOL":
            count = convert("int", fields[2], no)
            need(lines[i + 1] == "\tPt\tVal", "DATACOL column line", no + 1)
            rows = []
            for r in range(count):
                f = lines[i + 2 + r].split("\t")
                need(len(f) == 3 and f[0] == "" and int(f[1]) == r, "DATACOL row", no + 2 + r)
                rows.append(number(f[2], E5, no + 2 + r))
            records.append({"kind": "DATACOL", "tag": fields[0], "values": rows})
            i += 2 + count
        else:
            records.append({"kind": "LINE", "text": lines[i]})
            i += 1
        need(i >= len(lines) or not lines[i].startswith("\t"), "a block runs on", i + 1)
    return records


def read_table(lines, i, fields, records):
    """A TABLE block (header with a count) or one block of a per-cycle print
    (header without a count: rows until the next record)."""
    no = i + 1
    columns = lines[i + 1].split("\t")
    need(columns[0] == "" and columns[1] == "Pt", "column line", no + 1)
    columns = columns[1:]
    start = i + 2
    units = None
    if start < len(lines) and lines[start].startswith("\t#\t"):
        units = lines[start].split("\t")[1:]
        start += 1
    if len(fields) == 3:
        count = convert("int", fields[2], no)
        end = start + count
    else:
        end = start
        while end < len(lines) and lines[end].startswith("\t"):
            end += 1
    rows = []
    for j in range(start, end):
        f = lines[j].split("\t")
        need(f[0] == "" and len(f) == len(columns) + 1, "row has %d fields" % len(f), j + 1)
        rows.append([convert(COLUMN_KIND.get(c, "e5"), v, j + 1) for c, v in zip(columns, f[1:])])
    records.append({"kind": "TABLE", "tag": fields[0], "counted": len(fields) == 3,
                    "columns": columns, "units": units, "rows": rows})
    return end


# ---- what the golden script wrote -------------------------------------------

def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def close(a, b, abs_tol=0.0):
    """Equal to the six digits written (%G below 1 keeps six decimals)."""
    return math.isclose(a, b, rel_tol=6e-6, abs_tol=abs_tol)


def generated(i, k):
    return f32((-1 if k % 2 else 1) * (i + 1.0) * 1.25 * 10.0 ** (k - 4))


def over(i, impedance):
    """Potentiostat curves: the letter where the status bit is clear;
    impedance curves: the letter where it is set."""
    status = (5 * i) & 0x3F
    letters = "tcVvIi" if impedance else "techih"
    text = ""
    for p in range(6):
        is_set = status & (0x20 >> p) != 0
        text += letters[p] if is_set == impedance else "."
    return text


LAYOUTS = {  # kind number of the script -> column line, units present, cycle column
    0: ("Pt T Vf Im Vu Sig Ach Over", True),
    1: ("Pt T Q Vf Im Vu Sig Ach Over", True),
    2: ("Pt T Vf Im Vu Sig Ach Over Cycle", True),
    3: ("Pt T Vf Vm Ach Over", True),
    4: ("Pt T Sig I V Ich Ach Vch VchOff1 VchOff2 Over", True),
    5: ("Pt C1 C2 C3 C4", False),
    6: ("Pt T Vfwd Vrev Vstep Ifwd Irev Idif Sig Ach Over", True),
    7: ("Pt V I Over", True),
    8: ("Pt V I Over", False),
    9: ("Pt T V I Over", True),
}


def check_table(rec, kind, rows, first=0, cycle_of=lambda i: i // 3):
    columns, has_units = LAYOUTS[kind]
    need(rec["columns"] == columns.split(), "%s columns %r" % (rec["tag"], rec["columns"]), 0)
    need((rec["units"] is not None) == has_units, "%s units" % rec["tag"], 0)
    need(len(rec["rows"]) == rows, "%s has %d rows" % (rec["tag"], len(rec["rows"])), 0)
    for n, row in enumerate(rec["rows"]):
        i = first + n
        k = 0
        for name, value in zip(rec["columns"], row):
            if name == "Pt":
                need(value == i, "%s row %d number" % (rec["tag"], i), 0)
            elif name == "Over":
                need(value == over(i, kind in (7, 8)), "%s row %d overload %r" % (rec["tag"], i, value), 0)
            elif name == "Cycle":
                need(value == cycle_of(i), "%s row %d cycle" % (rec["tag"], i), 0)
            else:
                tol = 5.1e-7 if name == "T" else 0.0
                need(close(value, generated(i, k), tol), "%s row %d %s: %r" % (rec["tag"], i, name, value), 0)
                k += 1


def check(records):
    long_text = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_" * 5
    it = iter(records)

    def take(kind, tag=None):
        rec = next(it)
        need(rec["kind"] == kind and (tag is None or rec.get("tag") == tag),
             "expected %s %s, found %r" % (kind, tag, rec), 0)
        return rec

    need(take("LINE")["text"] == "EXPLAIN", "EXPLAIN", 0)
    need(take("LABEL", "TAG")["values"] == ["Script line", "Written by Printl"], "script line", 0)
    need(close(take("QUANT", "VSTEP")["values"][0], f32(0.001)), "VSTEP", 0)
    need(take("IQUANT", "CYCLES")["values"] == [3, "Cycles (#)"], "CYCLES", 0)
    need(take("TOGGLE", "IRCOMP")["values"] == [True, "IR Comp"], "IRCOMP", 0)
    need(take("TOGGLE", "DUMMY")["values"] == [False, "Dummy Cell"], "DUMMY", 0)
    need(take("POTEN", "VINIT")["values"] == [-0.5, True, "Initial E (V)"], "VINIT", 0)
    need(take("POTEN", "VFINAL")["values"] == [1.25, False, "Final E (V)"], "VFINAL", 0)
    need(take("SELECTOR", "IRANGE")["values"] == [2, "I Range"], "IRANGE", 0)
    need(take("LABEL", "TITLE")["values"] == ["Cyclic run", "Test Identifier"], "TITLE", 0)
    # TAB, CR and LF inside texts arrive as blanks, the record whole.
    need(take("LABEL", "TABBED TAG")["values"] == ["a b  c", "Prompt with tab"], "TABBED", 0)
    need(take("LABEL", "LONG")["values"] == [long_text, "Long label"], "LONG", 0)
    need(take("ONEPARAM", "DELAY")["values"] == [True, 30.0, "Delay", "Time (s)"], "DELAY", 0)
    lim = take("TWOPARAM", "LIMITS")["values"]
    need(lim[0] is False and close(lim[1], f32(0.001)) and lim[2] == 2e6 and lim[3:] == ["Limits", "Low (A)", "High (A)"],
         "LIMITS", 0)
    need(take("PSTAT", "PSTAT")["values"] == ["PC4-750", "Potentiostat"], "PSTAT", 0)
    need(take("NOTES", "NOTES")["lines"] == ["First line", "Second line"], "NOTES", 0)
    need(take("NOTES", "EMPTY")["lines"] == [""], "EMPTY", 0)
    need(take("NOTES", "LONGNOTES")["lines"] == [long_text], "LONGNOTES", 0)
    need(take("MUXNOTES", "MUX")["lines"] == ["Cell A", "Cell B"], "MUX", 0)
    for kind, tag, rows in [(0, "IVT", 4), (1, "CHRONOC", 2), (2, "RCV", 5), (3, "OCV", 2), (4, "CCAL", 2),
                            (5, "CGEN", 2), (6, "PV", 2), (7, "FRA", 3), (8, "RU", 2), (9, "EFM", 2),
                            (0, "EMPTY", 0)]:
        rec = take("TABLE", tag)
        need(rec["counted"], tag, 0)
        check_table(rec, kind, rows)
    for n, first, rows in [(1, 0, 3), (2, 3, 3), (3, 6, 1)]:
        rec = take("TABLE", "CV%d" % n)
        need(not rec["counted"], "CV blocks carry no count", 0)
        check_table(rec, 2, rows, first, cycle_of=lambda i: i // 3)
    rec = take("TABLE", "PULSE1")
    check_table(rec, 6, 3)
    imcol = take("DATACOL", "IMCOL")["values"]
    need(len(imcol) == 3 and all(close(a, f32(b)) for a, b in zip(imcol, [0.001, -0.00000025, 3000.0])), "IMCOL", 0)
    need(take("DATACOL", "T1_C0")["values"] == [0.5, 1.5, -2.0], "T1_C0", 0)
    need(take("DATACOL", "DATACOL")["values"] == [], "empty DATACOL", 0)
    need(take("LINE")["text"] == "values: NIL 1.5 -3 T F 0x1F 1E-005", "values", 0)
    need(take("LINE")["text"] == "1.23457E+007 0.1 100000 1E+006", "values 2", 0)
    need(take("LABEL", "APPENDED")["values"] == ["yes", "Appended after closing"], "appended", 0)
    need(next(it, None) is None, "records after the last", 0)


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        check(read_records(data))
    except FormatError as e:
        print("format error:", e)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
