# Vector fill and sum: an integer and a float list of 10000 elements,
# filled and summed once per pass.
import sys


def main():
    passes = int(sys.argv[1])
    size = 10000
    ints = [None] * size
    reals = [None] * size
    check, r = 0, 0.0
    for p in range(passes):
        for i in range(size):
            ints[i] = i * p % 1000
            reals[i] = i % 100 * 0.25
        s = 0
        r = 0.0
        for i in range(size):
            s = s + ints[i]
            r = r + reals[i]
        check = (check + s) % 1000003
    print(f"{check} {r:.2f}")


main()
