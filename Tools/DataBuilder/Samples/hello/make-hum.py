#!/usr/bin/env python3
"""Writes hum.wav, the key that ducks the hello sample's chime: a 16-bit mono
WAV at 48 kHz of 0.15 s of silence, then a 220 Hz hum of 0.3 s that fades in
and out over 5 ms, so that it starts with the chime's second note and lasts
as long as the chime. Run it from this folder; it writes beside itself.
"""
import math
import os
import struct
import wave

RATE = 48000
SILENCE = int(RATE * 0.15)
HUM = int(RATE * 0.3)
FADE = int(RATE * 0.005)

samples = [0.0] * SILENCE
for i in range(HUM):
    envelope = min(1.0, i / FADE, (HUM - 1 - i) / FADE)
    samples.append(0.5 * envelope * math.sin(2 * math.pi * 220 * i / RATE))

with wave.open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "hum.wav"), "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))
