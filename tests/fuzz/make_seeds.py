#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into corpus/<name>/.

Seeds are small typical inputs, so that a short run starts from the shapes the
parsers see in use. Run from any folder; existing seeds are overwritten.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def gbk(text):
    return text.encode("gbk")


def write(name, seeds):
    folder = os.path.join(HERE, "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for label, data in seeds.items():
        with open(os.path.join(folder, label), "wb") as f:
            f.write(data)


write("numbers", {
    "power": b"58",
    "angle": b"72.5",
    "negative": b"-1.5",
    "exponent": b"1.5e+020",
    "exponent_d": b"1D-2",
    "full_width": gbk("１．５"),
    "ideographic_space": gbk("\u3000-3"),
    "odd_value": b"-1.#IND",
    "huge": b"1e400",
    "tiny": b"4.940656458412e-324",
    "halves": struct.pack("<d", 2147483646.5),
    "thirteen_digits": struct.pack("<d", 1234567890123.4),
    # Fourteen digits whose last is a 5: written with 13, it reads back a whole
    # half unit away, plus the rounding of that text to a double.
    "fourteen_digits_at_a_half": b"10000000649465e-0008",
})

# Needle (length byte first), start and length as signed bytes, then the text.
def gbk_case(needle, start, length, text):
    return bytes([len(needle)]) + needle + struct.pack("<bb", start, length) + text


write("gbk_text", {
    "next": gbk_case(b"next=", 1, 5, b"go.xhtml?id=108&next=AbC&serverName=30"),
    "second_byte": gbk_case(b"n", 1, 2, b"\x81n\x81nn"),
    "lead_80": gbk_case(b"next=", 1, 3, b"\x80next="),
    "spaces": gbk_case(b" ", -3, 4, b"\xa1\xa1 ab \xa1\xa1"),
    "trail_a1": gbk_case(b"\xa1", 2, 2, b"\xc4\xa1\xa1\xa1"),
    "chinese": gbk_case(gbk("登录"), 1, 4, gbk("用户登录 密码")),
})

write("entry_page", {
    "typical": b'<a href="go.xhtml?id=108&next=AbC123xyz&serverName=30">',
    "no_next": b"abcdefg&h&",
    "zero_byte": b"next=ab\x00&c",
    "game_frame": b'<iframe id="game_frame" name="game_frame"></iframe>',
    "nested": b"gamegame_frame_frame|x|",
    "gbk_trail": b"\x81next=next=tok&",
})

# Server number (int16), name (length byte first), password.
def form(server, name, password):
    return struct.pack("<h", server) + bytes([len(name)]) + name + password


write("login_form", {
    "ascii": form(30, b" player ", b"secret"),
    "reserved_chars": form(40, b"u", b" a&b=c%d+e "),
    "gbk": form(1, gbk("登录"), gbk("密码")),
    "full_width_spaces": form(7, gbk("\u3000ab\u3000"), b""),
    "marker": form(30, b"x", b"<html><head><title>" + gbk("用户登录") + b"      </title>"),
})

write("hold_time", {
    "two_digits": b"58",
    "one_digit": b"7",
    "three_digits": b"105",
    "sign": b"-3",
    "odd_value": b"1.#INF",
    "full_width": gbk("５８"),
    "lead_byte_end": b"4\xa3",
})


# W, H, then width, height, padding, ratio index, alpha; then pixel runs down the
# columns: a byte is colour index (low 4 bits, of 10) and run length - 1 (high 4).
def scan(W, H, width, height, padding, ratio, runs):
    return bytes([W, H, width - 1, height - 1, padding, ratio, 1] + runs)


def run(colour, length):
    return (length - 1) << 4 | colour


WHITE, DARK, LIGHT, BLUE, RED, NEAR_BLUE = 9, 0, 1, 2, 3, 6
minimap = []
for x in range(24):
    if x in (1, 22):
        minimap += [run(DARK, 16), run(DARK, 8)]
    elif x in (8, 15):
        minimap += [run(WHITE, 4), run(LIGHT, 10), run(WHITE, 10)]
    elif x in (10, 11):
        minimap += [run(WHITE, 6), run(BLUE, 2), run(WHITE, 16)]
    elif x in (18, 19):
        minimap += [run(WHITE, 12), run(RED, 2), run(WHITE, 10)]
    else:
        minimap += [run(WHITE, 16), run(WHITE, 8)]

write("scan_pass", {
    "minimap": scan(23, 23, 24, 24, 0, 0, minimap),
    "minimap_ratio2": scan(12, 12, 24, 24, 0, 1, minimap),
    "minimap_ratio1_5_padded": scan(16, 16, 24, 24, 6, 2, minimap),
    "huge_area": scan(255, 255, 24, 24, 3, 0, minimap),
    "near_misses": scan(10, 10, 10, 10, 1, 0,
                        [run(NEAR_BLUE, 4), run(BLUE, 2), run(DARK, 2), run(LIGHT, 3)] * 10),
    "edges": scan(8, 8, 8, 8, 0, 4, [run(RED, 16)] * 4),
})
