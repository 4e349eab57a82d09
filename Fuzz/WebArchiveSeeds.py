#!/usr/bin/env python3
# Writes the seed corpora of the WebArchiveRead and ArchiveUnpack fuzz targets:
# web archives (a big-endian header, then a stored or raw-LZMA body whose
# unpacked form starts with the directory), whole, cut short and with fields
# out of range.
import lzma
import os
import struct
import sys

def body(files, offsets=None):
    directory = 4 + sum(len(n) + 1 + 8 for n, _ in files)
    out = bytearray(struct.pack('>I', len(files)))
    at = directory
    for i, (name, data) in enumerate(files):
        off = offsets[i] if offsets else at
        out += name.encode() + b'\0' + struct.pack('>II', off, len(data))
        at += len(data)
    for _, data in files:
        out += data
    return bytes(out)

def compress(unpacked, size=None):
    raw = lzma.compress(unpacked, format=lzma.FORMAT_ALONE,
                        filters=[{'id': lzma.FILTER_LZMA1, 'dict_size': 1 << 16}])
    size = len(unpacked) if size is None else size
    return raw[:5] + struct.pack('<Q', size) + raw[13:]

def header(compressed, version, unpacked_size, body_size, chunks=1, before=1):
    def build(header_size):
        out = bytearray(b'TavixWeb\0' if compressed else b'TavixRaw\0')
        out += struct.pack('>I', version) + b'2.x\0' + b'5.0.0\0'
        out += struct.pack('>III', 0, header_size, before) + struct.pack('>I', chunks)
        for c in range(1, chunks + 1):
            out += struct.pack('>II', 0, unpacked_size * c // max(chunks, 1))
        if version >= 2:
            out += struct.pack('>I', header_size + body_size)
        if version >= 3:
            out += struct.pack('>I', 0)
        return bytes(out)
    return build(len(build(0)))

def archive(files, compressed=True, version=3, offsets=None, size=None, chunks=1):
    unpacked = body(files, offsets)
    packed = compress(unpacked, size) if compressed else unpacked
    return header(compressed, version, len(unpacked), len(packed), chunks) + packed

def crc_prefix(options, crc=0):
    return bytes([options]) + struct.pack('>I', crc)

def main(root):
    text = b'The quick brown fox jumps over the lazy dog. ' * 40
    files = [('CAB-0f1e2d3c', text), ('Data/level.bin', bytes(range(256)) * 8),
             ('Data/empty', b''), ('Data\\Sub//notes.txt', b'hello')]
    whole = archive(files)
    stored = archive(files, compressed=False)
    read = {
        'compressed-v3': whole,
        'stored-v2': archive(files, compressed=False, version=2),
        'stored-v1': archive(files, compressed=False, version=1),
        'directory-only': body(files)[:80],
        'empty-directory': body([]),
        'cut-in-chunk-table': archive(files, chunks=4)[:60],
        'climbing-name': body([('a/../../x', b'1')]),
        'out-of-order': body([('a', b'12'), ('b', b'34')], offsets=[30, 20]),
        'huge-count': struct.pack('>I', 0xFFFFFFFF) + b'a\0' + struct.pack('>II', 20, 5),
    }
    unpack = {
        'compressed-whole': crc_prefix(0) + whole,
        'compressed-pieces': crc_prefix(7 << 1) + whole,
        'compressed-crc': crc_prefix(1 | (100 << 1), 0x12345678) + whole,
        'stored-pieces': crc_prefix(3 << 1) + stored,
        'stored-v1': crc_prefix(0) + archive(files, compressed=False, version=1),
        'size-too-large': crc_prefix(5 << 1) + archive(files, size=1 << 32 | 1 << 20),
        'size-too-small': crc_prefix(0) + archive(files, size=100),
        'repeated-name': crc_prefix(0) + archive([('a', b'1'), ('A', b'2')]),
        'file-then-folder': crc_prefix(2 << 1) + archive([('d/x', b'1'), ('d', b'2')]),
        'cut-short': crc_prefix(9 << 1) + whole[:len(whole) // 2],
    }
    for name, seeds in (('WebArchiveRead', read), ('ArchiveUnpack', unpack)):
        folder = os.path.join(root, name)
        os.makedirs(folder, exist_ok=True)
        for seed, data in seeds.items():
            with open(os.path.join(folder, seed), 'wb') as f:
                f.write(data)

main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'Corpus'))
