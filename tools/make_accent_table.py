#!/usr/bin/env python3
"""Generates src/utils/accenttable.inc, the accent fold table of DataUtilities.

The table is the union of two parts:
  1. letters whose canonical decomposition, stripped of combining marks, is a
     single ASCII letter other than themselves (minus EXCLUDED, with OVERRIDES);
  2. the letters without such a decomposition listed in OTHER_LETTERS.

Usage: python3 tools/make_accent_table.py [output]   (default: src/utils/accenttable.inc)

The decomposition data comes from Python's unicodedata module. Canonical
decompositions of existing characters never change between Unicode versions,
so any recent version gives the same table; the count checks below stop the
script if a version ever adds or loses an entry.
"""

import os
import sys
import unicodedata

# Decomposable letters deliberately left unfolded, although most of their case
# partners are folded: names folded before must keep coming out the same.
EXCLUDED = {
    0x00F4, 0x010C, 0x011D, 0x011F, 0x0121, 0x0123, 0x01DF, 0x01E7,
    0x01F5, 0x1E21, 0x1E28, 0x1E7A, 0x1EC6, 0x1EF0, 0x212A, 0x212B,
}

# Decomposable letters with a replacement other than their base letter.
OVERRIDES = {
    0x0130: "i",
    0x1E68: "SS",
}

# Letters without a decomposition to ASCII: replacement, then code points.
OTHER_LETTERS = """
a: 1D8F 1D90 1E9A 2C65
A: 023A
aa: A733
ae: 00E6 1D02
ao: A735
au: A737
AA: A732
AE: 00C6
AO: A734
AU: A736
b: 0180 0183 0185 0253 1D6C 1D80
B: 0181 0182 0184 0243
c: 0188 023C 0255 A73F
C: 0187 023B A73E
d: 0111 018C 018D 0221 0256 0257 1D05 1D48 1D6D 1D81
   1D91 1E9F A771
D: 0110 0189 018A 018B 1D30
db: 0238
dz: 01C6 01F3 02A3 02A4 02A5
Dz: 01C5 01F2
e: 01DD 0247 0258 0259 025A 025B 025C 025E 029A 1D07
   1D08 1D49 1D4A 1D4B 1D4C 1D92 1D93 1D94 1D95 1D9F
   2091 2094 2C78 2C7B
E: 018E 018F 0190 0246 1D31 1D32
f: 0192 0278 02A9 1D6E 1D82 1DA0 2C77 A730
F: 0191 A7FB
g: 0261 0262 0263 0264 02E0 1D4D 1D77 1D79 1DA2
G: 0193 0194 01E4 1D33 A77D
h: 0127 0195 0265 0266 0267 029C 02AF 02B0 02B1 1DA3
   2C68 2C76 A727
H: 0126 01F6 1D34 2C67 2C75 A726
i: 0131 0268 0269 026A 1D09 1D4E 1D62 1D7B 1D7C 1D96
   1DA4 1DA5 1DA6 1DA7 2071
I: 0196 0197 1D35 A7FE
ij: 0133
IJ: 0132
j: 0237 0249 025F 029D 02B2 1D0A 1DA1 1DA8 2C7C
J: 0248 1D36
k: 0138 0199 029E 1D0B 1D4F 1D84 2C6A A741 A743 A745
K: 0198 1D37 2C69 A740 A742 A744
l: 0140 0142 019A 019B 0234 026B 026C 026D 029F 02E1
   1D0C 1D85 1DA9 1DAA 1DAB 2C61 A747 A749 A772
L: 013F 0141 023D 1D38 2C60 2C62 A746 A748
lj: 01C9
ll: 1EFB
ls: 02AA
lz: 02AB 02AE
LL: 1EFA
Lj: 01C8
m: 026F 0270 0271 1D0D 1D1F 1D50 1D5A 1D6F 1D86 1DAC
   1DAD A773
M: 019C 1D39 2C6E A7FD A7FF
n: 0149 014B 019E 0235 0272 0273 0274 1D0E 1D51 1D70
   1D87 1DAE 1DAF 1DB0 207F A774
N: 014A 019D 0220 1D3A 1D3B
nj: 01CC
Nj: 01CB
o: 00F8 01FF 0254 0275 0277 1D0F 1D10 1D11 1D12 1D13
   1D16 1D17 1D52 1D53 1D54 1D55 1D97 1DB1 2092 2C7A
   A74B A74D
O: 00D8 0186 019F 01FE 1D3C A74A A74C
oe: 0153
OE: 0152
p: 01A5 1D18 1D56 1D71 1D7D 1D88 A751 A753 A755
P: 01A4 1D3E 2C63 A750 A752 A754 A7FC
q: 0239 024B 02A0 A757
Q: 024A A756 A758
r: 024D 0279 027A 027B 027C 027D 027E 027F 0280 0281
   02B3 02B4 02B6 1D19 1D1A 1D63 1D72 1D73 1D89 2C79
   A75B A75D A775 A776
R: 01A6 024C 1D3F 2C64 A75A A75C
s: 017F 01A8 01AA 023F 0282 0283 0284 0285 0286 02E2
   1D74 1D8A 1D8B 1D98 1DB3 1DB4 1E9B 1E9C 1E9D A731
S: 01A7 01A9 2C7E
ss: 00DF
t: 0167 01AB 01AD 0236 0287 0288 1D1B 1D57 1D75 1DB5
   2C66 A777
T: 0166 01AC 01AE 023E 1D40
ts: 02A6
u: 0289 028A 1D1C 1D1D 1D1E 1D58 1D59 1D64 1D7E 1D7F
   1D99 1DB6 1DB7 1DB8
U: 01B1 0244 1D41
ue: 1D6B
v: 028B 028C 1D20 1D5B 1D65 1D8C 1DB9 1DBA 1EFD 2C71
   2C74 A75F
V: 01B2 0245 1EFC 2C7D A75E
w: 028D 02AC 02B7 1D21 2C73
W: 1D42 2C72
x: 02E3 1D8D 2093
y: 01B4 024F 028E 028F 02B8 1EFF
Y: 01B3 024E 1EFE
z: 01B6 0225 0240 0291 1D22 1D76 1D8E 1DBB 1DBD 2C6C
   A763
Z: 0224 2C6B 2C7F A762
"""

EXPECTED = {
    "decomposable candidates": 490,
    "decomposable entries": 474,
    "other entries": 447,
    "entries": 921,
    "one-letter": 887,
    "two-letter": 34,
}


def parse_other_letters():
    table = {}
    replacement = None
    for line in OTHER_LETTERS.splitlines():
        if not line.strip():
            continue
        if not line[0].isspace():
            replacement, _, line = line.partition(":")
        for cp in line.split():
            code = int(cp, 16)
            if code in table:
                sys.exit("U+%04X listed twice" % code)
            table[code] = replacement
    return table


def decomposable_letters():
    table = {}
    for code in range(0x110000):
        ch = chr(code)
        base = "".join(c for c in unicodedata.normalize("NFD", ch)
                       if unicodedata.combining(c) == 0)
        if len(base) == 1 and base != ch and base.isascii() and base.isalpha():
            table[code] = base
    return table


def check(name, value):
    if value != EXPECTED[name]:
        sys.exit("%s: %d, expected %d (Unicode %s)"
                 % (name, value, EXPECTED[name], unicodedata.unidata_version))


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "utils", "accenttable.inc")

    candidates = decomposable_letters()
    check("decomposable candidates", len(candidates))
    for code in list(EXCLUDED) + list(OVERRIDES):
        if code not in candidates:
            sys.exit("U+%04X is not a decomposable letter" % code)
    decomposed = {c: OVERRIDES.get(c, r) for c, r in candidates.items() if c not in EXCLUDED}
    check("decomposable entries", len(decomposed))

    others = parse_other_letters()
    check("other entries", len(others))
    overlap = set(others) & set(decomposed)
    if overlap:
        sys.exit("listed although decomposable: " + ", ".join("U+%04X" % c for c in sorted(overlap)))

    table = dict(decomposed)
    table.update(others)
    check("entries", len(table))
    check("one-letter", sum(1 for r in table.values() if len(r) == 1))
    check("two-letter", sum(1 for r in table.values() if len(r) == 2))
    for code, repl in table.items():
        if not (repl.isascii() and repl.isalpha() and 1 <= len(repl) <= 2):
            sys.exit("U+%04X: bad replacement %r" % (code, repl))

    with open(out_path, "w", encoding="ascii", newline="\n") as f:
        f.write("// Accent fold table: %d entries. Generated by tools/make_accent_table.py\n"
                "// from Unicode %s decompositions; do not edit by hand.\n"
                % (len(table), unicodedata.unidata_version))
        for code in sorted(table):
            f.write('{ 0x%04X, "%s" },\n' % (code, table[code]))
    print("wrote %d entries to %s" % (len(table), out_path))


if __name__ == "__main__":
    main()
