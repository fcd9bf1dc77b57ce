#!/usr/bin/env python3
"""Writes sjis_table.inc: Unicode -> Shift_JIS (CP932), sorted by code point.

Every character CP932 encodes, on the same choice Windows makes where a
character has two codes: not the NEC-selected IBM extensions (lead bytes
0xED, 0xEE), else the lowest code. Python's codec adds six characters of
its own (U+00A2, U+00A3, U+00AC, U+2016, U+2212, U+301C); they stay, for
encoding only. Of the single bytes only the half-width katakana.
Run: python3 platform/sjis_table.py > platform/sjis_table.inc
"""
import unicodedata


def double_byte_codes():
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            yield bytes([lead, trail])


def main():
    codes = {}  # code point -> the Shift_JIS codes that decode to it
    for b in [bytes([x]) for x in range(0xA1, 0xE0)] + list(double_byte_codes()):
        try:
            cp = ord(b.decode("cp932"))
        except UnicodeDecodeError:
            continue
        codes.setdefault(cp, []).append(b)
    for cp in range(0x80, 0x10000):
        if cp in codes or 0xD800 <= cp < 0xE000:
            continue
        try:
            b = chr(cp).encode("cp932")
        except UnicodeEncodeError:
            continue
        if len(b) == 2:
            codes[cp] = [b]
    print("// Unicode code point -> Shift_JIS (CP932) code, sorted by code point.")
    print("// Every character of CP932: punctuation, symbols, both kana sets,")
    print("// half-width katakana, full-width ASCII, the kanji of JIS X 0208 and the")
    print("// NEC and IBM extensions. Made by sjis_table.py from Python's cp932 codec.")
    for cp in sorted(codes):
        usable = [b for b in codes[cp] if b[0] not in (0xED, 0xEE)] or codes[cp]
        b = min(usable)
        code = int.from_bytes(b, "big")
        ch = chr(cp)
        shown = ch if unicodedata.category(ch)[0] not in "CZ" or ch == "\u3000" else ""
        width = 4 if len(b) == 2 else 2
        print(f"{{0x{cp:04X}, 0x{code:0{width}X}}},  // {shown}".rstrip(" "))


main()
