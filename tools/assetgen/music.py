"""The background track: 16 bars at 120 beats per minute (32 s) in A minor, made to loop.

Every part is mixed circularly: a tail that runs past the last bar (pad release, echoes, a last
kick) re-enters at the first, so the end of the file flows into its start without a seam.
"""

import math

from .rng import Rng
from .synth import (RATE, TAU, Filter, Saw, attack_decay, filtered, midi_hz, mix_into,
                    normalised, samples, soft_clip)

BPM = 120
BEAT = 60.0 / BPM
BAR = 4 * BEAT
BARS = 16

# Two bars per chord: (root note, chord tones as semitones above the root).
MINOR, MAJOR = (0, 3, 7), (0, 4, 7)
PROGRESSION = [(45, MINOR), (41, MAJOR), (48, MAJOR), (43, MAJOR),     # Am F C G
               (45, MINOR), (41, MAJOR), (43, MAJOR), (40, MAJOR)]     # Am F G E


def _at(bar, beat=0.0):
    return samples(bar * BAR + beat * BEAT)


def _kick():
    out = []
    phase = 0.0
    for n in range(samples(0.35)):
        t = n / RATE
        phase += TAU * (48.0 + 95.0 * math.exp(-t / 0.03)) / RATE
        out.append(math.sin(phase) * attack_decay(t, 0.001, 0.16))
    return out


def _snare(rng):
    band = Filter()
    out = []
    for n in range(samples(0.25)):
        t = n / RATE
        _, b, _ = band.step(rng.bipolar(), 1800.0, 0.6)
        v = 1.4 * b * attack_decay(t, 0.001, 0.07) + 0.5 * math.sin(TAU * 190.0 * t) * math.exp(-t / 0.04)
        out.append(v)
    return out


def _hat(rng):
    noise = [rng.bipolar() for _ in range(samples(0.06))]
    high = filtered(noise, 7000.0, 0.8, 2)
    return [v * math.exp(-(n / RATE) / 0.014) for n, v in enumerate(high)]


def _bass(note, seconds):
    hz = midi_hz(note)
    osc, lp = Saw(), Filter()
    out = []
    n_total = samples(seconds)
    for n in range(n_total):
        t = n / RATE
        cutoff = 220.0 + 1300.0 * math.exp(-t / 0.06)
        low, _, _ = lp.step(osc.step(hz), cutoff, 1.1)
        release = min(1.0, (n_total - n) / samples(0.02))
        out.append(low * attack_decay(t, 0.004, 0.3) * release)
    return out


def _pad(root, tones, seconds):
    """A chord of slightly detuned saws under a slowly breathing low-pass filter."""
    voices = []
    for i, tone in enumerate(tones + (12,)):
        hz = midi_hz(root + 24 + tone)
        voices.append((Saw(0.13 * i), Saw(0.61 * i % 1.0), hz))
    lp = Filter()
    out = []
    n_total = samples(seconds)
    for n in range(n_total):
        t = n / RATE
        v = 0.0
        for a, b, hz in voices:
            v += a.step(hz * 0.997) + b.step(hz * 1.003)
        cutoff = 900.0 + 500.0 * math.sin(TAU * 0.25 * t)
        low, _, _ = lp.step(v, cutoff, 0.8)
        env = min(1.0, t / 0.35) * min(1.0, (n_total - n) / samples(0.6))
        out.append(low * env)
    return out


def _pluck(note):
    hz = midi_hz(note)
    osc, lp = Saw(), Filter()
    out = []
    for n in range(samples(0.16)):
        t = n / RATE
        low, _, _ = lp.step(osc.square(hz), 800.0 + 3500.0 * math.exp(-t / 0.03), 1.0)
        out.append(low * attack_decay(t, 0.002, 0.05))
    return out


def _echo(signal, delay_seconds, feedback, wet):
    """Feedback echo, run circularly (twice round the loop) so its repeats wrap past the end."""
    d = samples(delay_seconds)
    n = len(signal)
    line = [0.0] * n
    for _ in range(2):
        for i in range(n):
            line[i] = signal[i] + feedback * line[(i - d) % n]
    return [signal[i] + wet * line[(i - d) % n] for i in range(n)]


def render():
    rng = Rng(0x4D555349)
    n_total = _at(BARS)
    kick, hat = _kick(), _hat(rng)
    snares = [_snare(rng) for _ in range(2)]
    drums = [0.0] * n_total
    bass = [0.0] * n_total
    pads = [0.0] * n_total
    arp = [0.0] * n_total
    pad_cache, bass_cache, pluck_cache = {}, {}, {}

    for bar in range(BARS):
        root, tones = PROGRESSION[bar // 2]
        for beat in range(4):
            mix_into(drums, kick, _at(bar, beat), 1.0, wrap=True)
            if bar >= 4 and beat in (1, 3):
                mix_into(drums, snares[beat // 2], _at(bar, beat), 0.55, wrap=True)
        sixteenths = 16 if bar >= 12 else 8
        for i in range(sixteenths):
            step = 4.0 / sixteenths
            level = 0.32 if (i * step) % 1.0 == 0.5 else 0.16
            mix_into(drums, hat, _at(bar, i * step), level, wrap=True)
        # Bass: eighth notes on the root, jumping an octave on the off-beats of beats 2 and 4.
        for i in range(8):
            note = root + (12 if i in (3, 7) else 0)
            if note not in bass_cache:
                bass_cache[note] = _bass(note, BEAT / 2 * 0.9)
            mix_into(bass, bass_cache[note], _at(bar, i * 0.5), 1.0, wrap=True)
        if bar % 2 == 0:
            key = (root, tones)
            if key not in pad_cache:
                pad_cache[key] = _pad(root, tones, 2 * BAR + 0.5)
            mix_into(pads, pad_cache[key], _at(bar), 1.0, wrap=True)
        if bar >= 8:
            pattern = (0, 1, 2, 1, 3, 1, 2, 1)
            chord = [root + 36 + t for t in tones] + [root + 48]
            for i in range(16):
                note = chord[pattern[i % 8]] + (12 if bar % 2 and i >= 8 else 0)
                if note not in pluck_cache:
                    pluck_cache[note] = _pluck(note)
                mix_into(arp, pluck_cache[note], _at(bar, i * 0.25), 1.0, wrap=True)

    arp = _echo(arp, 0.75 * BEAT, 0.38, 0.45)
    mix = [0.9 * d + 0.42 * b + 0.2 * p + 0.22 * a for d, b, p, a in zip(drums, bass, pads, arp)]
    return normalised(soft_clip(normalised(mix), 1.3))
