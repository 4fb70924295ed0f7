"""A small fixed-seed generator (xorshift32), so every run of the generator draws the same numbers
whatever the Python version."""


class Rng:
    def __init__(self, seed: int):
        self.state = (seed & 0xFFFFFFFF) or 0x9E3779B9

    def next_u32(self) -> int:
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def uniform(self, lo: float = 0.0, hi: float = 1.0) -> float:
        return lo + (hi - lo) * (self.next_u32() / 4294967296.0)

    def bipolar(self) -> float:
        """Uniform in [-1, 1): white noise."""
        return self.next_u32() / 2147483648.0 - 1.0

    def integer(self, lo: int, hi: int) -> int:
        """Uniform integer in lo..hi inclusive."""
        return lo + self.next_u32() % (hi - lo + 1)
