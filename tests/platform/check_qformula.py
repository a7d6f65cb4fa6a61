#!/usr/bin/env python3
"""Drives qformula through its standard input and checks every answer against Python's own
arithmetic: full precision (the printed text reads back to exactly the expected double), '.'
as the decimal point, and "error: " lines for expressions that must not give a number."""
import math
import subprocess
import sys

tool = sys.argv[1]

# (expression, x, expected value or None for an error)
cases = [
    ("x*2", "-1234", -2468.0),
    ("x/3", "1", 1.0 / 3.0),
    ("-x/3", "1", -1.0 / 3.0),
    ("x/10", "1", 0.1),
    ("-2^2", "0", -(2.0 ** 2)),
    ("2^-1", "0", 0.5),
    ("2^3^2", "0", (2.0 ** 3) ** 2),
    ("x^2", "-3", 9.0),
    ("7 \\ 2 + -7 \\ 2", "0", 0.0),
    ("-7 Mod 3", "0", -1.0),
    ("x < 2", "1", -1.0),
    ("Sqr(x) + Atn(x)", "2", math.sqrt(2.0) + math.atan(2.0)),
    ("Exp(x) * Log(x)", "3,5", math.exp(3.5) * math.log(3.5)),
    ("1E20 * x", "1", 1e20),
    ("x * 1E-7", "1", 1e-7),
    ("x", "0.1", 0.1),
    ("1/0", "0", None),
    ("y + 1", "0", None),
    ("1 +", "0", None),
    ("Log(x)", "-1", None),
    ("x", "abc", None),
]
lines = "".join(f"{e}\t{x}\r\n" for e, x, _ in cases) + "3 * 4\n"
out = subprocess.run([tool], input=lines.encode("utf-8"), stdout=subprocess.PIPE, check=True).stdout
answers = out.decode("utf-8").split("\n")
assert answers[-1] == "", "output must end with a line feed"
answers = answers[:-1]
assert len(answers) == len(cases) + 1, f"{len(answers)} answers for {len(cases) + 1} lines"

failures = []
for (expression, x, expected), answer in zip(cases, answers):
    if expected is None:
        if not answer.startswith("error: ") or len(answer) <= len("error: "):
            failures.append(f"{expression} at {x}: wanted an error, got {answer!r}")
        continue
    if "," in answer or float(answer) != expected:
        failures.append(f"{expression} at {x}: wanted {expected!r}, got {answer!r}")
if answers[-1] != "12":
    failures.append(f"a line without X: got {answers[-1]!r}")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
