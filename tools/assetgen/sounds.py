"""The sound effects and the engine loop. Each function returns a finished signal (synth.RATE)."""

import math

from .rng import Rng
from .synth import (RATE, TAU, Filter, Saw, attack_decay, filtered, finished, midi_hz, mix_into,
                    normalised, samples, silence, soft_clip)


def _bell(hz, seconds, decay, brightness):
    """A short FM bell: a sine whose phase is shaken by its own octave, the shaking dying fast."""
    out = []
    for n in range(samples(seconds)):
        t = n / RATE
        index = brightness * math.exp(-t / 0.07)
        v = math.sin(TAU * hz * t + index * math.sin(TAU * 2.0 * hz * t))
        v += 0.25 * math.sin(TAU * 3.01 * hz * t) * math.exp(-t / 0.05)
        out.append(v * attack_decay(t, 0.003, decay))
    return out


def flag():
    """Own team took a flag: a quick rising major arpeggio of bright bells."""
    out = silence(0.95)
    for i, note in enumerate((76, 80, 83, 88)):          # E5 G#5 B5 E6
        start = 0.07 * i
        decay = 0.16 if i < 3 else 0.3
        mix_into(out, _bell(midi_hz(note), 0.95 - start, decay, 1.6), samples(start), 0.5)
    return finished(out, fade_out=0.05)


def flag_enemy():
    """An enemy took our flag: three falling notes of a low, muffled square over a sub tone."""
    out = silence(1.1)
    notes = ((0.0, 62), (0.16, 58), (0.32, 54))          # D4 Bb3 F#3
    for start, note in notes:
        hz = midi_hz(note)
        length = 1.1 - start
        osc_a, osc_b, lp = Saw(), Saw(0.37), Filter()
        last = start == notes[-1][0]
        voice = []
        for n in range(samples(length)):
            t = n / RATE
            env = attack_decay(t, 0.008, 0.35 if last else 0.11)
            v = osc_a.square(hz) + 0.6 * osc_b.square(hz * 1.006)
            cutoff = 300.0 + 1500.0 * math.exp(-t / 0.08)
            low, _, _ = lp.step(v, cutoff, 1.2)
            low += 0.5 * math.sin(TAU * hz * 0.5 * t)
            voice.append(low * env)
        mix_into(out, voice, samples(start), 0.5)
    return finished(soft_clip(normalised(out), 1.3), fade_out=0.08)


def crash():
    """Car impact: a dull thump, a burst of grit and a short inharmonic metal ring."""
    rng = Rng(0xC2A54)
    n_total = samples(0.6)
    out = [0.0] * n_total
    grit = Filter()
    partials = [(387.0, 1.0, 0.2), (1043.0, 0.7, 0.15), (1690.0, 0.5, 0.11),
                (2517.0, 0.35, 0.08), (3307.0, 0.25, 0.06)]
    phases = [rng.uniform(0.0, TAU) for _ in partials]
    thump_phase = 0.0
    for n in range(n_total):
        t = n / RATE
        thump_phase += TAU * (45.0 + 60.0 * math.exp(-t / 0.04)) / RATE
        v = 1.2 * math.sin(thump_phase) * attack_decay(t, 0.002, 0.06)
        _, band, _ = grit.step(rng.bipolar(), 1900.0, 0.8)
        v += 1.6 * band * attack_decay(t, 0.001, 0.05)
        ring = sum(a * math.sin(TAU * hz * t + ph) * math.exp(-t / d)
                   for (hz, a, d), ph in zip(partials, phases))
        v += 0.35 * ring * min(1.0, t / 0.004)
        out[n] = v
    # Debris: a scatter of tiny clicks, sparser and softer as the crash settles.
    for _ in range(28):
        start = rng.uniform(0.02, 0.4)
        level = 0.5 * (1.0 - start / 0.45)
        grain = filtered([rng.bipolar() * math.exp(-i / 30.0) for i in range(120)], 3500.0, 1.0, 2)
        mix_into(out, grain, samples(start), level)
    return finished(soft_clip(out, 1.2), fade_out=0.06)


def explosion():
    """A blast: a falling low boom, a roar of noise whose brightness dies quickly, and crackle."""
    rng = Rng(0xB00B5)
    n_total = samples(1.5)
    out = [0.0] * n_total
    roar = Filter()
    crackle = Filter()
    boom_phase = 0.0
    for n in range(n_total):
        t = n / RATE
        boom_phase += TAU * (32.0 + 70.0 * math.exp(-t / 0.3)) / RATE
        v = 1.3 * math.sin(boom_phase) * attack_decay(t, 0.004, 0.45)
        cutoff = 180.0 + 3600.0 * math.exp(-t / 0.12)
        low, _, _ = roar.step(rng.bipolar(), cutoff, 0.7)
        v += 2.2 * low * attack_decay(t, 0.003, 0.5)
        spark = rng.bipolar() if rng.uniform() < 0.02 * math.exp(-t / 0.35) else 0.0
        _, band, _ = crackle.step(spark * 6.0, 2600.0, 2.0)
        v += band * math.exp(-t / 0.3)
        out[n] = v
    return finished(soft_clip(out, 1.8), fade_out=0.25)


def canon():
    """Rocket launch: a pop, then a hiss sweeping upwards as the rocket leaves."""
    rng = Rng(0xCA404)
    n_total = samples(0.8)
    out = [0.0] * n_total
    hiss = Filter()
    pop_phase = 0.0
    motor = Saw()
    for n in range(n_total):
        t = n / RATE
        pop_phase += TAU * (70.0 + 110.0 * math.exp(-t / 0.03)) / RATE
        v = 1.0 * math.sin(pop_phase) * attack_decay(t, 0.002, 0.05)
        noise = rng.bipolar()
        v += 0.8 * noise * attack_decay(t, 0.001, 0.012)
        centre = 500.0 + 3300.0 * min(1.0, t / 0.5) ** 0.7
        _, band, _ = hiss.step(noise, centre, 1.4)
        v += 2.0 * band * attack_decay(t, 0.03, 0.24)
        v += 0.12 * motor.step(180.0 + 260.0 * min(1.0, t / 0.4)) * attack_decay(t, 0.02, 0.15)
        out[n] = v
    return finished(out, fade_out=0.12)


_VOWELS = {
    # formant centres and bandwidths (Hz) with relative strengths
    "eh": ((530.0, 90.0, 1.0), (1840.0, 120.0, 0.5), (2480.0, 160.0, 0.25)),
    "oh": ((570.0, 90.0, 1.0), (840.0, 110.0, 0.6), (2410.0, 160.0, 0.15)),
}


def _sung(hz, vowel, seconds, release):
    """A voice-like note by additive synthesis: harmonics of hz weighted by the vowel's formants."""
    formants = _VOWELS[vowel]
    harmonics = []
    k = 1
    while k * hz < 5000.0:
        f = k * hz
        gain = sum(a / (1.0 + ((f - c) / b) ** 2) for c, b, a in formants) / k ** 0.5
        harmonics.append((k, gain))
        k += 1
    out = []
    phase = 0.0
    n_total = samples(seconds)
    for n in range(n_total):
        t = n / RATE
        vibrato = 1.0 + 0.006 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.12)
        phase += TAU * hz * vibrato / RATE
        v = sum(g * math.sin(k * phase) for k, g in harmonics)
        v += 0.35 * math.sin(2.0 * phase) * math.exp(-t / 0.12)
        tail = (n_total - n) / RATE
        env = min(1.0, t / 0.015) * min(1.0, tail / release)
        out.append(v * env)
    return out


def ehoh():
    """A two-note "eh-oh": a sung falling minor third, first note short, second held."""
    out = silence(0.78)
    mix_into(out, _sung(midi_hz(67), "eh", 0.24, 0.05), 0)                 # G4
    mix_into(out, _sung(midi_hz(64), "oh", 0.48, 0.16), samples(0.28))    # E4
    return finished(out, fade_out=0.04)


ENGINE_FIRING_HZ = 56      # firings per second at pitch 1.0: 34 Hz idle at 0.6, 190 Hz at 3.4
ENGINE_LOOP_SECONDS = 1    # every component repeats a whole number of times per loop


def engine():
    """A seamless one-second engine loop. All partials are whole multiples of the half firing
    rate (the crank of an uneven cylinder) and the noise is filtered circularly, so the last
    sample flows into the first; it is therefore neither faded nor padded."""
    rng = Rng(0xE461E)
    n_total = samples(ENGINE_LOOP_SECONDS)
    crank = ENGINE_FIRING_HZ / 2.0
    partials = []
    k = 1
    while k * crank < 2000.0:
        hz = k * crank
        order = k / 2.0
        gain = 1.0 / order ** 0.9 if k % 2 == 0 else 0.18 / k ** 0.8
        gain *= 1.0 + 1.4 * math.exp(-((hz - 420.0) / 180.0) ** 2)   # exhaust resonance
        # Firing orders start nearly in phase, so they add up to a pulse per firing.
        phase = -0.5 * math.pi + rng.uniform(-0.7, 0.7) if k % 2 == 0 else rng.uniform(0.0, TAU)
        partials.append((hz, gain, phase))
        k += 1
    noise = filtered([rng.bipolar() for _ in range(n_total)], 900.0, 0.9, 0, circular=True)
    out = []
    for n in range(n_total):
        t = n / RATE
        v = sum(g * math.sin(TAU * hz * t + ph) for hz, g, ph in partials)
        # Each firing puffs the exhaust noise; a smooth pulse, so the puffs do not click.
        puff = (0.5 + 0.5 * math.cos(TAU * ENGINE_FIRING_HZ * t)) ** 3
        v += 3.0 * noise[n] * puff
        out.append(v)
    out = soft_clip(normalised(out), 1.5)
    mean = sum(out) / len(out)
    return normalised([v - mean for v in out])
