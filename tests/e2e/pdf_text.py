#!/usr/bin/env python3
"""Prints the text of a PDF as pdftotext reads it, with the characters of texttopdf's fonts
put back.

texttopdf (cups-filters) writes text in an embedded TrueType font by glyph number (Identity-H)
and gives the PDF no ToUnicode map, so pdftotext reads each glyph number as the character of
that code point. This script finds the embedded TrueType fonts in the PDF, reads their cmap
tables, and maps every character pdftotext gives back to the one its glyph stands for. Line
ends, page ends (form feeds) and the spaces pdftotext lays lines out with stay as they are, so
the glyphs numbered 10, 12 and 32 cannot be told from them (in DejaVu Sans Mono the apostrophe,
the closing parenthesis and the equals sign): a text to read back should not hold those.

  pdf_text.py FILE.pdf      the text, a form feed after each page, as pdftotext -layout prints it
"""
import subprocess
import sys
import zlib


def embedded_fonts(pdf):
    """The decompressed TrueType fonts among the PDF's streams."""
    fonts = []
    pos = 0
    while True:
        pos = pdf.find(b"stream", pos)
        if pos < 0:
            return fonts
        start = pos + len(b"stream")
        pos = start
        if pdf[start:start + 2] == b"\r\n":
            start += 2
        elif pdf[start:start + 1] in (b"\n", b"\r"):
            start += 1
        else:
            continue  # "endstream", or the word inside other text
        try:
            data = zlib.decompressobj().decompress(pdf[start:])
        except zlib.error:
            data = pdf[start:start + 12]
        if data[:4] in (b"\x00\x01\x00\x00", b"true"):
            fonts.append(data)


def u16(b, o):
    return int.from_bytes(b[o:o + 2], "big")


def u32(b, o):
    return int.from_bytes(b[o:o + 4], "big")


def glyph_characters(font):
    """Glyph number -> the lowest code point the font's Unicode cmap gives it."""
    tables = {font[12 + 16 * i:16 + 16 * i]: u32(font, 20 + 16 * i) for i in range(u16(font, 4))}
    if b"cmap" not in tables:
        return {}
    cmap = tables[b"cmap"]
    subtables = {}
    for i in range(u16(font, cmap + 2)):
        rec = cmap + 4 + 8 * i
        subtables[(u16(font, rec), u16(font, rec + 2))] = cmap + u32(font, rec + 4)
    chars = {}

    def give(cp, gid):
        if gid and (gid not in chars or cp < chars[gid]):
            chars[gid] = cp

    for key in ((3, 10), (0, 4), (3, 1), (0, 3)):
        if key not in subtables:
            continue
        t = subtables[key]
        fmt = u16(font, t)
        if fmt == 12:
            for g in range(u32(font, t + 12)):
                start, end, gid = (u32(font, t + 16 + 12 * g + k) for k in (0, 4, 8))
                for cp in range(start, end + 1):
                    give(cp, gid + cp - start)
            return chars
        if fmt == 4:
            segs = u16(font, t + 6) // 2
            ends, starts = t + 14, t + 16 + 2 * segs
            deltas, ranges = starts + 2 * segs, starts + 4 * segs
            for s in range(segs):
                first, last = u16(font, starts + 2 * s), u16(font, ends + 2 * s)
                delta, offset = u16(font, deltas + 2 * s), u16(font, ranges + 2 * s)
                for cp in range(first, min(last, 0xFFFE) + 1):
                    if offset == 0:
                        gid = (cp + delta) & 0xFFFF
                    else:
                        at = ranges + 2 * s + offset + 2 * (cp - first)
                        gid = u16(font, at)
                        if gid:
                            gid = (gid + delta) & 0xFFFF
                    give(cp, gid)
            return chars
    return chars


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        pdf = f.read()
    chars = {}
    for font in embedded_fonts(pdf):
        for gid, cp in glyph_characters(font).items():
            chars.setdefault(gid, cp)
    text = subprocess.run(["pdftotext", "-layout", path, "-"], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    out = []
    for c in text:
        if c in "\n\f ":
            out.append(c)
        else:
            out.append(chr(chars.get(ord(c), ord(c))))
    sys.stdout.write("".join(out))


main()
