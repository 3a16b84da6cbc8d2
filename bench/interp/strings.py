# String building: a line of 40 numbers, one f-string per number.
import sys


def main():
    rows = int(sys.argv[1])
    chars = 0
    line = ""
    for r in range(rows):
        line = "row"
        for i in range(40):
            line = f"{line} {r + i * 7}"
        chars += len(line)
    print(f"{chars} {line}")


main()
