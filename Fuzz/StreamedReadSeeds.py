#!/usr/bin/env python3
# Writes the seed corpus of the StreamedRead fuzz target: the option byte, then
# a record in the stored form of the streamed backends (see StreamedRead.cpp).
import os
import struct
import sys

def record(big, image=False, counts=None):
    e = '>' if big else '<'
    out = bytearray()
    def put(fmt, *v): out.extend(struct.pack(e + fmt, *v))
    def align():
        while len(out) % 4: out.append(0)
    def string(t):
        put('I', len(t)); out.extend(t.encode()); align()
    c = counts or {}
    put('i', -7)                                   # number
    string('record')                               # name
    put('I', c.get('names', 2)); string('ab'); string('cde')
    put('I', c.get('map', 1)); put('i', 3); put('I', 2); put('ff', 1.5, -2.0)
    put('I', c.get('set', 2)); put('hh', -1, 4)
    put('B', 9); put('d', 0.25)                    # pair
    put('fff', 1, 2, 3)                            # position
    put('16f', *range(16))                         # matrix, row by row
    put('I', c.get('nested', 2)); put('I', 1); put('i', 5); put('I', 0)
    if image:
        put('II', 4, 8)                            # count, offset in the image
    else:
        put('I', 3); put('HHH', 1, 2, 3)
    put('B', 1); align()                           # flag
    put('I', c.get('bytes', 5)); out.extend(b'\x01\x02\x03\x04\x05'); align()
    return bytes(out)

def main(folder):
    os.makedirs(folder, exist_ok=True)
    native, swapped, imaged = 4 << 1, (4 << 1) | 1, (4 << 1) | 16
    seeds = {
        'whole-native': bytes([native]) + record(False),
        'whole-swapped': bytes([swapped]) + record(True),
        'whole-image': bytes([imaged]) + record(False, image=True),
        'small-blocks': bytes([0]) + record(False),
        'cut-in-matrix': bytes([native]) + record(False)[:100],
        'huge-counts': bytes([native]) + record(False, counts={'names': 0xFFFFFFFF, 'map': 0x10000000}),
        'huge-bytes': bytes([swapped | (7 << 1)]) + record(True, counts={'bytes': 0x7FFFFFFF, 'set': 0xFFFF}),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)

main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'Corpus', 'StreamedRead'))
