#!/usr/bin/env python3
"""Writes the golden attribute-list files from the byte layout alone, so the
tests compare our writer with an independent encoder."""
import math
import struct


def u32(n):
    return struct.pack('<I', n & 0xFFFFFFFF)


def string(text, encoding='utf-8'):
    data = text.encode(encoding) if isinstance(text, str) else text
    return u32(len(data)) + data


def extended(v):
    # 80-bit extended float, most significant byte first, explicit integer bit.
    if v == 0:
        return bytes(10)
    sign = 0x8000 if v < 0 else 0
    m, e = math.frexp(abs(v))
    mantissa = int(m * (1 << 64))
    exponent = e - 1 + 16383
    return struct.pack('>H', sign | exponent) + struct.pack('>Q', mantissa)


def rec_string(name, value, encoding='utf-8'):
    return string(name) + u32(3) + string(value, encoding)


def rec_long(name, value):
    return string(name) + u32(1) + u32(value)


def rec_double(name, value):
    return string(name) + u32(2) + extended(value)


def rec_bool(name, value):
    return string(name) + u32(4) + u32(value)


END = rec_string('END', 'END')

files = {
    'end_only.bin': END,
    'every_type.bin':
        rec_string('title', 'Caf\u00e9 \u00fc \u20ac') +
        rec_long('count', -1) +
        rec_long('big', 4294967296) +
        rec_double('ratio', -2.5) +
        rec_double('pi', 3.14159) +
        rec_double('tiny', 1e-300) +
        rec_bool('flag', 1) +
        rec_bool('off', 0) +
        rec_string('empty', '') +
        END,
    'latin1.bin':
        rec_string('title', 'Caf\u00e9', 'latin-1') +
        rec_string('embedded', b'ab\x00cd') +
        rec_long('after', 7) +
        END,
    'two_lists.bin':
        string('guide-utf8') +
        rec_long('doc_count', 2) + END +
        rec_string('type', 'folder-document') + rec_bool('locked', 1) + END,
}

for name, data in files.items():
    with open(name, 'wb') as f:
        f.write(data)
