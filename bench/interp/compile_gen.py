#!/usr/bin/python3
"""Writes the compile benchmark's sources: the same generated program in the
script language, Lua and Python, one ten-line function after another.

usage: compile_gen.py DIR FUNCTIONS   writes DIR/compile.exp, .lua and .py
"""
import pathlib
import sys

FUNCTION = {
    "exp": """\
function F{k}(a, b)
  x = a * {m} + b
  y = x % 7
  if y lt 3
    x = x + y * 2.5
  else
    x = x - y
  while y gt 0
    y = y - 1
  x
""",
    # Lua needs its "end"s: the loop goes on one line to keep ten lines.
    "lua": """\
function F{k}(a, b)
  local x = a * {m} + b
  local y = x % 7
  if y < 3 then
    x = x + y * 2.5
  else
    x = x - y
  end
  while y > 0 do y = y - 1 end
  return x end
""",
    "py": """\
def F{k}(a, b):
    x = a * {m} + b
    y = x % 7
    if y < 3:
        x = x + y * 2.5
    else:
        x = x - y
    while y > 0:
        y = y - 1
    return x
""",
}

MAIN = {
    "exp": 'include "lib/system.inc"\nfunction Main(args)\n  DebugOut(F5(2, 3))\n',
    "lua": "print(F5(2, 3))\n",
    "py": "print(F5(2, 3))\n",
}


def write(directory, functions):
    """Writes the three sources; returns their paths by extension."""
    paths = {}
    for ext, template in FUNCTION.items():
        body = "".join(template.format(k=k, m=k % 97 + 1) for k in range(functions))
        paths[ext] = pathlib.Path(directory) / f"compile.{ext}"
        paths[ext].write_text(body + MAIN[ext])
    return paths


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write(sys.argv[1], int(sys.argv[2]))
