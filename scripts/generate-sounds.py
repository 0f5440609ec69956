#!/usr/bin/env python3
"""Makes the game's sound effects in assets/Resources/Sounds by simple synthesis.

Python 3 standard library only; writes short mono 16-bit 44.1 kHz WAV files:
  Clear.wav   a bright rising jingle (the clear sound, entry 0 of the sound table)
  Tap.wav     a short soft click for buttons
  Swish.wav   filtered noise sweeping up, for a cut
  Lift.wav    a rising two-note chime, for a catch and lift
  Fail.wav    a low falling thud

The output is the same on every run (fixed noise seed), so the committed files only
change when this script does. Run from anywhere: scripts/generate-sounds.py
"""

import math
import os
import random
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Sounds")


def envelope(t, length, attack=0.005, release=0.05):
    """Linear attack, exponential-ish decay, and a short release so nothing clicks."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(freq, length, decay=6.0, harmonics=((1, 1.0), (2, 0.35), (3, 0.15)), volume=0.5):
    samples = []
    for n in range(int(length * RATE)):
        t = n / RATE
        v = sum(a * math.sin(2 * math.pi * freq * h * t) for h, a in harmonics)
        samples.append(volume * v * math.exp(-decay * t) * envelope(t, length))
    return samples


def mix(into, samples, start):
    offset = int(start * RATE)
    needed = offset + len(samples)
    if len(into) < needed:
        into.extend([0.0] * (needed - len(into)))
    for k, s in enumerate(samples):
        into[offset + k] += s
    return into


def normalise(samples, peak=0.8):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write(name, samples):
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    print(f"{path}: {len(samples) / RATE:.2f} s")


def clear():
    # C major arpeggio up to the octave, then a held bright chord.
    notes = [523.25, 659.25, 783.99, 1046.50]
    out = []
    for k, f in enumerate(notes):
        mix(out, tone(f, 0.35, decay=5.0), k * 0.09)
    for f in (1046.50, 1318.51, 1567.98):
        mix(out, tone(f, 0.8, decay=3.0, volume=0.35), 0.36)
    # A sparkle of high partials on top.
    mix(out, tone(2093.0, 0.5, decay=8.0, harmonics=((1, 1.0),), volume=0.15), 0.36)
    return normalise(out)


def tap():
    return normalise(tone(1800.0, 0.06, decay=60.0, harmonics=((1, 1.0), (2, 0.2))), peak=0.5)


def swish():
    rng = random.Random(7)
    length = 0.28
    out = []
    low = 0.0
    for n in range(int(length * RATE)):
        t = n / RATE
        # A one-pole low-pass whose corner rises through the sweep.
        corner = 400.0 + 5000.0 * (t / length)
        alpha = 1.0 - math.exp(-2 * math.pi * corner / RATE)
        low += alpha * (rng.uniform(-1.0, 1.0) - low)
        shape = math.sin(math.pi * t / length) ** 2
        out.append(low * shape)
    return normalise(out, peak=0.6)


def lift():
    out = []
    mix(out, tone(659.25, 0.3, decay=6.0, volume=0.4), 0.0)
    mix(out, tone(987.77, 0.45, decay=4.0, volume=0.4), 0.12)
    return normalise(out, peak=0.7)


def fail():
    length = 0.45
    out = []
    phase = 0.0
    for n in range(int(length * RATE)):
        t = n / RATE
        freq = 140.0 * math.exp(-2.5 * t) + 45.0
        phase += 2 * math.pi * freq / RATE
        out.append((math.sin(phase) + 0.3 * math.sin(2 * phase)) * math.exp(-7.0 * t) * envelope(t, length))
    return normalise(out, peak=0.85)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("Clear.wav", clear())
    write("Tap.wav", tap())
    write("Swish.wav", swish())
    write("Lift.wav", lift())
    write("Fail.wav", fail())


if __name__ == "__main__":
    main()
