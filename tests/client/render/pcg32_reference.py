#!/usr/bin/env python3
"""Reference outputs of the PCG32 generator (PCG-XSH-RR, 64-bit state), written from the
algorithm's published description, for the client's tests of its effects generator."""

import math

MASK64 = (1 << 64) - 1
MULTIPLIER = 6364136223846793005


class Pcg32:
    def __init__(self, state, increment=1):
        self.state = state & MASK64
        self.inc = increment & MASK64

    def next(self):
        old = self.state
        self.state = (old * MULTIPLIER + self.inc) & MASK64
        xorshifted = (((old >> 18) ^ old) >> 27) & 0xFFFFFFFF
        rot = old >> 59
        return ((xorshifted >> rot) | (xorshifted << ((-rot) & 31))) & 0xFFFFFFFF

    def uniform(self):
        a = self.next()
        b = self.next()
        return ((a % (1 << 21)) * (1 << 32) + b) / ((1 << 53) - 1)

    def below(self, n):
        limit = (1 << 32) - 1 - ((1 << 32) % n)
        while True:
            x = self.next()
            if x <= limit:
                return x % n


def seeded(initstate, initseq):
    """The published seeding procedure, only to check this script against the demo's values."""
    g = Pcg32(0, (initseq << 1) | 1)
    g.next()
    g.state = (g.state + initstate) & MASK64
    g.next()
    return g


# The published demo (seed 42, sequence 54) prints these first six outputs.
demo = seeded(42, 54)
assert [demo.next() for _ in range(6)] == [
    0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e]


def burst(state, count=64):
    """The particles of a burst drawn from a generator at `state`: per particle six draws in
    order (angle, speed, vertical speed, life, size as uniforms, then the palette entry as an
    integer below 5, of the palette [c, c, red, gold, grey]). Returns the particles as
    (vel x, vel y, vz, life, size, palette index) and the state after."""
    g = Pcg32(state)
    particles = []
    for _ in range(count):
        theta = 2 * math.pi * g.uniform()
        speed = 60 + 280 * g.uniform()
        vz = 150 + 250 * g.uniform()
        life = 0.8 + 7.2 * g.uniform()
        size = 3 + 4 * g.uniform()
        particles.append((speed * math.cos(theta), speed * math.sin(theta), vz, life, size,
                          g.below(5)))
    return particles, g.state


def sparkle(state, count=16):
    """The particles of a crate's sparkle: five uniforms each, in order (angle, speed, vertical
    speed, life, size), all in the crate's colour. Returns (vel x, vel y, vz, life, size) per
    particle and the state after."""
    g = Pcg32(state)
    particles = []
    for _ in range(count):
        theta = 2 * math.pi * g.uniform()
        speed = 30 + 110 * g.uniform()
        vz = 220 + 210 * g.uniform()
        life = 0.4 + 0.4 * g.uniform()
        size = 2 + 2.5 * g.uniform()
        particles.append((speed * math.cos(theta), speed * math.sin(theta), vz, life, size))
    return particles, g.state


if __name__ == "__main__":
    for state in (0, 1, 0xc454eea5b23f535c, 0x0123456789abcdef):
        g = Pcg32(state)
        print(hex(state), "raw:", ", ".join(f"0x{g.next():08x}" for _ in range(6)),
              "next state:", hex(g.state))
    for state in (0xc454eea5b23f535c, 0x0123456789abcdef):
        g = Pcg32(state)
        print(hex(state), "uniform:", ", ".join(repr(g.uniform()) for _ in range(3)))
    for state, n in ((0xa0f882faca5b0c1a, 38), (0xe2e7c130d13062d1, 20), (5, 3)):
        g = Pcg32(state)
        print(hex(state), f"below {n}:", [g.below(n) for _ in range(6)])
    # Textures: the first windows, brick and roof slab.
    g = Pcg32(0xc454eea5b23f535c)
    for _ in range(3):
        f = g.uniform()
        if f < 0.14: x = g.below(20); c = (55 + x, 55 + x, 67 + x)
        elif f < 0.45: x = g.below(35); c = (110 + x, 118 + x, 130 + x)
        elif f < 0.74: x = g.below(45); c = (190 + x, 190 + x, 255)
        else: x = g.below(40); c = (255, 200 + x, 110 + x)
        print("window", f, c)
    g = Pcg32(0xa0f882faca5b0c1a)
    a = g.below(38); b = g.below(22); c = g.next()
    print("brick", (150 + a, 58 + b, 48 + c % 16))
    g = Pcg32(0xe2e7c130d13062d1)
    v = 34 + g.below(20)
    print("roof", (v, v, v + 7))
    # A state whose next draw below 3 rejects an output: search a few states.
    for s in range(100000):
        g = Pcg32(s)
        x = g.next()
        if x > (1 << 32) - 1 - ((1 << 32) % 3):
            g2 = Pcg32(s)
            print("rejecting state for n=3:", s, hex(x), "below:", g2.below(3), "state after", hex(g2.state))
            break
    # Largest-possible uniform: not searchable; show the extremes arithmetic.
    print(((2**21 - 1) * 2**32 + 2**32 - 1) / (2**53 - 1))
    # The effects' bursts and sparkles from a state mid-sequence, so the first angle is no edge.
    for name, spawn in (("burst", burst), ("sparkle", sparkle)):
        particles, after = spawn(0x853c49e6748fea9b)
        print(name, "from 0x853c49e6748fea9b: first", [repr(v) for v in particles[0]],
              "state after", hex(after))
        if spawn is burst:
            print("  palette (c: the burst's colour):", "".join("ccRGY"[p[5]] for p in particles))
