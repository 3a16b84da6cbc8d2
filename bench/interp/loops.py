# Nested loops: a peak search over a computed curve of 1000 points per row
# (float arithmetic and comparisons) with an integer checksum beside it.
import sys


def main():
    rows = int(sys.argv[1])
    peaks = above = check = 0
    for i in range(rows):
        centre = (i % 1000) * 0.01 - 4.997
        best = -1000.0
        where = 0
        for j in range(1000):
            d = j * 0.01 - 5.0 - centre
            y = 0.0 - d * d
            if y > best:
                best = y
                where = j
            if y > -1.0:
                above += 1
            check = (check + i * j) % 1000003
        peaks += where
    print(f"{peaks} {above} {check}")


main()
