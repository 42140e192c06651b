"""Runs benchmark programs that print a Markdown table, builds taking turns --rounds times, and
prints one table with the builds side by side: row i of every build's table, each figure in
milliseconds the median over the rounds of that row's figure, the other cells as the last round
gave them. Taking turns spreads the machine's changing load over both builds alike.

    turns.py [--rounds N] --build NAME PROGRAM [--build NAME PROGRAM ...] [-- ARGUMENTS]

ARGUMENTS go to every run of every program. Standard library only.
"""

import argparse
import re
import statistics
import subprocess
import sys

FIGURE = re.compile(r"^(-?[0-9.]+) ms$")


def table(output):
    """The lines before the table, its heading cells and its rows of cells."""
    lines = output.splitlines()
    rows = [[c.strip() for c in line.strip().strip("|").split("|")] for line in lines if line.startswith("|")]
    if len(rows) < 3:
        raise RuntimeError("no table in the output:\n" + output)
    first = next(i for i, line in enumerate(lines) if line.startswith("|"))
    return lines[:first], rows[0], rows[2:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", nargs=2, action="append", metavar=("NAME", "PROGRAM"), required=True)
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    args, extra = parser.parse_args(argv[:split]), argv[split + 1:]

    runs = {name: [] for name, _ in args.build}
    for _ in range(args.rounds):
        for name, program in args.build:
            done = subprocess.run([program, *extra], capture_output=True, text=True, timeout=1800, check=True)
            runs[name].append(table(done.stdout))

    preamble, heading = runs[args.build[0][0]][0][:2]
    if preamble:
        print("\n".join(preamble).rstrip() + "\n")
    print(f"Builds taking turns, {args.rounds} rounds; a figure in ms is the median of the rounds' figures.\n")
    print("| build | " + " | ".join(heading) + " |")
    print("|---" * (len(heading) + 1) + "|")
    for index in range(len(runs[args.build[0][0]][0][2])):
        for name, _ in args.build:
            rounds = [rows[index] for _, _, rows in runs[name]]
            cells = []
            for column, cell in enumerate(rounds[-1]):
                figures = [FIGURE.match(r[column]) for r in rounds]
                if all(figures):
                    cell = f"{statistics.median(float(f.group(1)) for f in figures):.2f} ms"
                cells.append(cell)
            print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
