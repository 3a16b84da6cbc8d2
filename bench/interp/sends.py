# Method sends: four per round, to two objects of one class.
import sys


class Counter:
    def __init__(self, count, step):
        self.count = count
        self.step = step

    def add(self, k):
        self.count = self.count + k * self.step

    def get(self):
        return self.count


def main():
    rounds = int(sys.argv[1])
    a, b = Counter(0, 1), Counter(0, 2)
    total = 0
    for i in range(rounds):
        a.add(1)
        b.add(i % 3)
        total = (total + a.get() + b.get()) % 1000003
    print(f"{total} {a.get()} {b.get()}")


main()
