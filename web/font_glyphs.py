#!/usr/bin/env python3
"""The characters the game can show, for subsetting its fonts: one code point a line (hex), for
pyftsubset's --unicodes-file.

- What a player can type into the name entry: printable ASCII (which holds the digits) and the
  Latin-1 and Latin Extended-A letters, so names in most European languages keep their accents.
- Every other character written in the game's sources and data tables (its texts live there):
  as it stands in UTF-8, or as a \\uXXXX / \\UXXXXXXXX escape.

Usage: font_glyphs.py OUT SOURCE_DIR...
"""
import pathlib
import re
import sys

NAME_ENTRY = [range(0x20, 0x7F), range(0xA0, 0x180)]
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")
SUFFIXES = {".cpp", ".hpp", ".json"}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    points = {cp for r in NAME_ENTRY for cp in r}
    for root in sys.argv[2:]:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8")
            points.update(ord(c) for c in text if ord(c) >= 0x80)
            for m in ESCAPE.finditer(text):
                points.add(int(m.group(1) or m.group(2), 16))
    # Control characters and surrogates are never drawn.
    points = sorted(cp for cp in points if cp >= 0x20 and not 0xD800 <= cp <= 0xDFFF)
    text = "".join(f"{cp:04X}\n" for cp in points)
    if not out.exists() or out.read_text() != text:  # Unchanged: the fonts are not made again.
        out.write_text(text)


if __name__ == "__main__":
    main()
