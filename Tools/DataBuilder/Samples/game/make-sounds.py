#!/usr/bin/env python3
"""Writes the game sample's short sounds: 16-bit mono WAV files at 48 kHz.

match.wav   a matched group: a rising two-note chirp, 0.18 s
tap.wav     a tap on a map node: a short click of a high note, 0.06 s
unlock.wav  a node unlocking: three notes up a major triad, 0.36 s
done.wav    a level completed on the map: a bright chord, 0.4 s

Each note is a sine with its overtone under a fast attack and an exponential
decay, so that nothing clicks. Run it from this folder; it writes beside itself.
"""
import math
import os
import struct
import wave

RATE = 48000


def note(frequency, seconds, volume=0.5, decay=8.0):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / 0.004) * math.exp(-decay * t)
        value = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
        samples.append(volume * envelope * value / 1.3)
    return samples


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def write(name, samples):
    with wave.open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767))
                                 for s in samples))


write("match.wav", note(660, 0.09, decay=20) + note(990, 0.09, decay=20))
write("tap.wav", note(1320, 0.06, volume=0.35, decay=60))
write("unlock.wav", note(523.25, 0.12, decay=12) + note(659.25, 0.12, decay=12) +
      note(783.99, 0.12, decay=10))
write("done.wav", mix(note(523.25, 0.4, 0.3, 6), note(659.25, 0.4, 0.3, 6), note(783.99, 0.4, 0.3, 6)))
