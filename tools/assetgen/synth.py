"""Sound building blocks: oscillators, a filter, envelopes, mixing and the WAV writer.

Signals are lists of floats in -1..1 at RATE samples per second, mono.
"""

import math
import struct
import wave

RATE = 22050
TAU = 2.0 * math.pi
PEAK = 0.89          # normalised peak, about -1 dBFS: headroom below clipping


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def _blep(t, dt):
    """Polynomial band-limited step correction at a saw's wrap."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


class Saw:
    """Band-limited sawtooth (polyBLEP); square() gives a band-limited square from two saws."""

    def __init__(self, phase=0.0):
        self.phase = phase

    def step(self, hz):
        dt = hz / RATE
        v = 2.0 * self.phase - 1.0 - _blep(self.phase, dt)
        self.phase += dt
        if self.phase >= 1.0:
            self.phase -= 1.0
        return v

    def square(self, hz):
        dt = hz / RATE
        p2 = self.phase + 0.5
        if p2 >= 1.0:
            p2 -= 1.0
        a = 2.0 * self.phase - 1.0 - _blep(self.phase, dt)
        b = 2.0 * p2 - 1.0 - _blep(p2, dt)
        self.phase += dt
        if self.phase >= 1.0:
            self.phase -= 1.0
        return 0.5 * (a - b)


class Filter:
    """State-variable filter (trapezoidal form), stable while its cutoff moves every sample.
    step() returns (lowpass, bandpass, highpass)."""

    def __init__(self):
        self.ic1 = 0.0
        self.ic2 = 0.0

    def step(self, x, cutoff, q=0.707):
        cutoff = min(max(cutoff, 10.0), 0.45 * RATE)
        g = math.tan(math.pi * cutoff / RATE)
        k = 1.0 / q
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
        v3 = x - self.ic2
        v1 = a1 * self.ic1 + a2 * v3
        v2 = self.ic2 + a2 * self.ic1 + a3 * v3
        self.ic1 = 2.0 * v1 - self.ic1
        self.ic2 = 2.0 * v2 - self.ic2
        return v2, v1, x - k * v1 - v2


def filtered(signal, cutoff, q=0.707, mode=0, circular=False):
    """The signal through a fixed filter; mode 0 lowpass, 1 bandpass, 2 highpass. A circular pass
    runs the signal twice and keeps the second run, so a loop's end flows into its start."""
    f = Filter()
    if circular:
        for x in signal:
            f.step(x, cutoff, q)
    return [f.step(x, cutoff, q)[mode] for x in signal]


def attack_decay(t, attack, decay):
    """Linear rise over `attack` seconds, then exponential fall with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def mix_into(dest, src, start, gain=1.0, wrap=False):
    """Adds src into dest from sample `start`; with wrap, what runs past the end re-enters at the
    start (for loops), otherwise it is cut."""
    n = len(dest)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dest[j] += v * gain


def soft_clip(signal, drive=1.0):
    return [math.tanh(drive * v) for v in signal]


def normalised(signal, peak=PEAK):
    top = max(abs(v) for v in signal)
    return [v * peak / top for v in signal] if top > 0.0 else list(signal)


def faded(signal, fade_in=0.004, fade_out=0.03):
    """Raised-cosine fades at both ends so a one-shot starts and stops without a click."""
    out = list(signal)
    n_in, n_out = samples(fade_in), samples(fade_out)
    for i in range(min(n_in, len(out))):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, len(out))):
        out[len(out) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    return out


def finished(signal, fade_in=0.004, fade_out=0.03):
    """A one-shot ready to write: normalised, then faded in and out."""
    return faded(normalised(signal), fade_in, fade_out)


def write_wav(path, signal):
    """Mono 16-bit PCM WAV at RATE."""
    frames = bytearray()
    for v in signal:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
