#!/usr/bin/env python3
"""Writes the three 16 x 16 overlay marker pictures as GIF89a files.

Each picture is pixel art: 16 text rows of 16 symbols and a legend that maps each
symbol to a colour. '.' is the background: it becomes the transparent colour index,
whose table colour is white, so a picture drawn opaque shows white there, like the
canvas under it. Both rings share one drawing and differ only in their legends.

Usage: make_markers.py [output folder]   (default: the folder of this script)
Only the standard library is used; the LZW encoder is below.
"""

import os
import sys

BACKGROUND = "."
WHITE = (0xFF, 0xFF, 0xFF)

# A marker pen. Its ink stroke (columns 0-5, rows 0-8) holds the marked point
# (3, 5); the pen body runs from its cap at the upper right down to the tip.
EDGE_ROWS = [
    "gGGGGg..........",
    "gGGGGg.....DDD..",
    "gGGGGg....DlWLD.",
    "gGGGGg...DlWLLD.",
    "gGGGGg..DlWLLD..",
    "gGGGGg.DlWLLD...",
    "gGGGGgDlWLLD....",
    "gGGGGDlWLLD.....",
    "gGGGDlWLLD......",
    "...DlWLLD.......",
    "..DlWLLD........",
    ".DYYYYD.........",
    "DyYYYYD.........",
    "KkyyYD..........",
    "KKkyD...........",
    "KKKD............",
]
EDGE_LEGEND = {
    "G": (0x22, 0xB1, 0x3A),  # ink stroke, green
    "g": (0x14, 0x86, 0x28),  # ink stroke edge
    "D": (0x1A, 0x23, 0x7E),  # pen outline, dark blue
    "L": (0x96, 0x8C, 0xE6),  # pen body, lilac blue
    "l": (0xBE, 0xB6, 0xF4),  # pen body, lit edge
    "W": WHITE,  # pen body highlight
    "Y": (0xF5, 0xD2, 0x1E),  # ferrule, yellow
    "y": (0xC8, 0xA0, 0x10),  # ferrule shadow
    "K": (0x0F, 0x4B, 0x1E),  # nib, dark green
    "k": (0x2D, 0x6E, 0x32),  # nib highlight
}

# A life-buoy ring around a hole; the marked point (6, 6) lies in the hole.
# Straight quarters: stripes B, L, W, P from the outside in; diagonal quarters:
# V outside, M inside. Lower-case symbols are the shaded bottom and right side.
RING_ROWS = [
    ".....BBBBBB.....",
    "...VVLLLLLLVV...",
    "..VVVLWWWWLVVV..",
    ".VVVMMPPPPMMVVV.",
    ".VVMMMPPPPMMMVV.",
    "BLLMMM....MMMllb",
    "BLWPP......ppwlb",
    "BLWPP......ppwlb",
    "BLWPP......ppwlb",
    "BLWPP......ppwlb",
    "BLLMMM....mmmllb",
    ".VVMMMppppmmmvv.",
    ".VVVMMppppmmvvv.",
    "..VVVlwwwwlvvv..",
    "...VVllllllvv...",
    ".....bbbbbb.....",
]
PLAYER_LEGEND = {
    "B": (0x1E, 0x50, 0xD2),  # blue
    "b": (0x16, 0x3C, 0xA0),
    "L": (0x5F, 0xA8, 0xF0),  # light blue
    "l": (0x48, 0x88, 0xD0),
    "W": WHITE,
    "w": (0xE0, 0xE4, 0xEC),
    "P": (0xC0, 0xDC, 0xFF),  # pale blue
    "p": (0xA0, 0xC0, 0xE8),
    "V": (0x82, 0x32, 0xC8),  # violet
    "v": (0x62, 0x22, 0x9A),
    "M": (0xE6, 0x32, 0xC3),  # magenta
    "m": (0xB4, 0x22, 0x98),
}
TARGET_LEGEND = {
    "B": (0x50, 0x68, 0x80),  # blue grey
    "b": (0x40, 0x54, 0x68),
    "L": (0x78, 0x90, 0xA8),
    "l": (0x60, 0x78, 0x90),
    "W": WHITE,
    "w": (0xE0, 0xE4, 0xE8),
    "P": (0xB0, 0xC0, 0xD0),
    "p": (0x98, 0xA8, 0xB8),
    "V": (0xE6, 0x46, 0x14),  # red orange
    "v": (0xB4, 0x32, 0x0A),
    "M": (0xFF, 0x6E, 0x32),
    "m": (0xD8, 0x58, 0x20),
}

PICTURES = [
    ("edge_marker.gif", EDGE_ROWS, EDGE_LEGEND),
    ("player_marker.gif", RING_ROWS, PLAYER_LEGEND),
    ("target_marker.gif", RING_ROWS, TARGET_LEGEND),
]


def palette_and_indices(rows, legend):
    """Colour table (background first) and the row-major pixel indices."""
    if len(rows) != 16 or any(len(r) != 16 for r in rows):
        raise ValueError("pictures are 16 x 16")
    symbols = [BACKGROUND] + list(legend)
    colours = [WHITE] + [legend[s] for s in legend]
    index = {s: i for i, s in enumerate(symbols)}
    pixels = []
    for row in rows:
        for symbol in row:
            if symbol not in index:
                raise ValueError("symbol %r has no colour" % symbol)
            pixels.append(index[symbol])
    return colours, pixels


def lzw_encode(pixels, min_code_size):
    """GIF's variable-width LZW: codes packed least significant bit first."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}

    table = fresh_table()
    next_code = end + 1
    width = min_code_size + 1
    emit(clear, width)
    prefix = ()
    for p in pixels:
        candidate = prefix + (p,)
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            # The decoder adds its entries one code later, so it widens its codes
            # when the code after this one can exceed the current width.
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            # Table full: start over, as the decoder will.
            emit(clear, width)
            table = fresh_table()
            next_code = end + 1
            width = min_code_size + 1
        prefix = (p,)
    if prefix:
        emit(table[prefix], width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i : i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif_bytes(rows, legend):
    colours, pixels = palette_and_indices(rows, legend)
    bits = max(1, (len(colours) - 1).bit_length())
    table_size = 1 << bits
    colours = colours + [(0, 0, 0)] * (table_size - len(colours))
    transparent = 0
    out = bytearray(b"GIF89a")
    # Logical screen: 16 x 16, global table of 2^bits entries, background = transparent.
    out += (16).to_bytes(2, "little") + (16).to_bytes(2, "little")
    out += bytes([0x80 | 0x70 | (bits - 1), transparent, 0])
    for r, g, b in colours:
        out += bytes([r, g, b])
    # Graphic control extension: no disposal, no delay, transparent index.
    out += bytes([0x21, 0xF9, 4, 0x01, 0, 0, transparent, 0])
    # One image covering the screen, no local table, not interlaced.
    out += bytes([0x2C]) + (0).to_bytes(2, "little") * 2
    out += (16).to_bytes(2, "little") * 2 + bytes([0])
    min_code_size = max(2, bits)
    out.append(min_code_size)
    out += sub_blocks(lzw_encode(pixels, min_code_size))
    out.append(0x3B)
    return bytes(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, rows, legend in PICTURES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(gif_bytes(rows, legend))


if __name__ == "__main__":
    main()
