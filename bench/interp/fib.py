# Recursive calls: fib(n) makes 2 fib(n + 1) - 1 calls.
import sys


def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


def main():
    n, repeats = int(sys.argv[1]), int(sys.argv[2])
    total = 0
    for _ in range(repeats):
        total += fib(n)
    print(total)


main()
