#!/usr/bin/env python3
"""Browser checks of the practice range start page (resources/start/index.html).

Drives Debian's headless chromium over its debugging protocol (standard library
only) and checks what the aiming aid depends on:
  - the minimap, scanned from a screenshot with the aid's colour rules, gives the
    frame width and the dot positions of the round, for overlay tops 28 and 0;
  - no scan colour lies in the overlay area outside the minimap;
  - SPACE holds are timed from the key events and turned into the right power;
  - N and the 新一局 button start the next round of the series;
  - the page loads nothing but its own local files.

Usage: page_check.py [path/to/index.html]   (exit code 0 when every check passes)
"""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.abspath(os.path.join(HERE, "..", "..", "resources", "start", "index.html"))

VIEW_W, VIEW_H = 1005, 610
OVERLAY_LEFT, OVERLAY_W, OVERLAY_H = 695, 315, 120
MINIMAP = (705, 28, 290, 90)  # left, top, width, height in view pixels

DARK = (102, 102, 102)
LIGHT = (153, 153, 153)
BLUE = (0, 51, 204)
RED = (255, 0, 0)

# Hold rule of the program: base of the tens digit plus 50 ms per unit.
TENS_BASE = {1: 425, 2: 825, 3: 1225, 4: 1625, 5: 2050, 6: 2425, 7: 2825, 8: 3225, 9: 3655}


def hold_ms(power):
    return TENS_BASE[power // 10] + 50 * (power % 10)


# ---- minimal WebSocket client (enough for the debugging protocol) ----------------


class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, path = url[5:].split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(
            (
                f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                "Sec-WebSocket-Version: 13\r\n\r\n"
            ).encode()
        )
        header = b""
        while b"\r\n\r\n" not in header:
            header += self.sock.recv(1)
        if b" 101 " not in header.split(b"\r\n")[0]:
            raise RuntimeError("websocket handshake failed: " + header.decode(errors="replace"))

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("websocket closed")
            data += chunk
        return data

    def send(self, text):
        payload = text.encode()
        head = bytes([0x81])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            if b0 & 0x0F in (0x9, 0xA):  # ping / pong: nothing to do for a short session
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="page_check_")
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            raise SystemExit("chromium not found (apt-get install chromium)")
        self.proc = subprocess.Popen(
            [
                exe,
                "--headless",
                "--no-sandbox",
                "--disable-gpu",
                "--hide-scrollbars",
                "--force-device-scale-factor=1",
                f"--window-size={VIEW_W},{VIEW_H}",
                "--remote-debugging-port=0",
                f"--user-data-dir={self.profile}",
                "about:blank",
            ],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(200):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.05)
        port = int(open(port_file).read().split("\n")[0])
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = WebSocket(page["webSocketDebuggerUrl"])
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Network.enable")
        self.call(
            "Emulation.setDeviceMetricsOverride",
            width=VIEW_W,
            height=VIEW_H,
            deviceScaleFactor=1,
            mobile=False,
        )

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg["result"]
            self.events.append(msg)

    def wait_event(self, method, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            for i, e in enumerate(self.events):
                if e.get("method") == method:
                    return self.events.pop(i)
            self.events.append(json.loads(self.ws.recv()))
        raise RuntimeError("timed out waiting for " + method)

    def open(self, query):
        self.events.clear()
        self.call("Page.navigate", url="file://" + PAGE + query)
        self.wait_event("Page.loadEventFired")

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def key(self, kind, key, code, vk, timestamp=None, repeat=False):
        params = dict(type=kind, key=key, code=code, windowsVirtualKeyCode=vk, autoRepeat=repeat)
        if kind == "keyDown" and len(key) == 1:
            params["text"] = key
        if timestamp is not None:
            params["timestamp"] = timestamp
        self.call("Input.dispatchKeyEvent", **params)

    def space(self, kind, timestamp=None, repeat=False):
        self.key(kind, " ", "Space", 32, timestamp, repeat)

    def press_n(self):
        self.key("keyDown", "n", "KeyN", 78)
        self.key("keyUp", "n", "KeyN", 78)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self):
        # Two animation frames so the last drawing is on screen.
        self.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return decode_png(base64.b64decode(data))

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        shutil.rmtree(self.profile, ignore_errors=True)


# ---- PNG decoding (8-bit RGB / RGBA, not interlaced) ---------------------------------


def decode_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * bpp : x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


# ---- the aid's scan, applied to a screenshot ------------------------------------------


def scan(image, top):
    """Scan the overlay rectangle whose top is at view row `top` like the aid does."""

    def pixel(x, y):
        vx, vy = OVERLAY_LEFT + x, top + y
        if x < 0 or y < 0 or x >= OVERLAY_W or y >= OVERLAY_H:
            return None
        if vx >= len(image[0]) or vy >= len(image) or vy < 0:
            return (0, 0, 0)
        return image[vy][vx]

    first_dark = last_dark = first_light = last_light = 0
    blue = red = (0, 0)
    for x in range(OVERLAY_W):
        for y in range(OVERLAY_H):
            if all(pixel(x, y + i) == DARK for i in range(3)):
                if first_dark == 0:
                    first_dark = x
                else:
                    last_dark = x
            if all(pixel(x, y + i) == LIGHT for i in range(3)):
                if first_light == 0:
                    first_light = x
                else:
                    last_light = x
            block = [pixel(x, y), pixel(x, y + 1), pixel(x + 1, y), pixel(x + 1, y + 1)]
            if blue[0] == 0 and all(p == BLUE for p in block):
                blue = (x + 1, y + 1)
            if red[0] == 0 and all(p == RED for p in block):
                red = (x + 1, y + 1)
    width = last_light - first_light
    if last_light == first_light:
        width = last_light - first_dark
    if width < 40:
        width = last_dark - first_light
    return dict(width=width, first_dark=first_dark, blue=blue, red=red)


def expected_scan(r, top):
    left, mtop = MINIMAP[0] - OVERLAY_LEFT, MINIMAP[1] - top
    first_dark = left + r["frameLeft"]
    return dict(
        width=r["frame"],
        first_dark=first_dark,
        # A 4 x 4 dot is found at its first 2 x 2 block: lower right of that block.
        blue=(left + r["player"] - 1, mtop + r["playerRow"] + 1),
        red=(left + r["target"] - 1, mtop + r["targetRow"] + 1),
    )


def stray_scan_colours(image):
    """Scan-coloured pixels in the overlay area (any top from 0 to 28) off the minimap."""
    ml, mt, mw, mh = MINIMAP
    stray = []
    for y in range(0, 28 + OVERLAY_H):
        for x in range(OVERLAY_LEFT, VIEW_W):
            inside = ml <= x < ml + mw and mt <= y < mt + mh
            if not inside and image[y][x] in (DARK, LIGHT, BLUE, RED):
                stray.append((x, y, image[y][x]))
    return stray


# ---- checks -----------------------------------------------------------------------------

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def check_minimap(browser, label):
    r = browser.eval("window.rangeRound")
    image = browser.screenshot()
    for top in (28, 0):
        got = scan(image, top)
        want = expected_scan(r, top)
        check(got == want, f"{label}, overlay top {top}: scan {got} == {want}")
    stray = stray_scan_colours(image)
    check(not stray, f"{label}: no scan colour outside the minimap {stray[:5]}")
    return r


def nearest_powers(ms):
    dist = {p: abs(ms - hold_ms(p)) for p in range(10, 100)}
    best = min(dist.values())
    return [p for p, d in dist.items() if d == best] if best <= 25 else []


def check_hold(browser, ms, label):
    before = browser.eval("window.holds.length")
    t0 = time.time()
    browser.space("keyDown", timestamp=t0)
    browser.space("keyUp", timestamp=t0 + ms / 1000)
    hold = browser.eval("window.holds[window.holds.length - 1]")
    out = browser.eval("Object.assign({}, document.getElementById('lastHold').dataset)")
    check(browser.eval("window.holds.length") == before + 1, f"{label}: one hold recorded")
    # Event times are kept to 0.1 ms.
    check(abs(hold["ms"] - ms) <= 0.15, f"{label}: hold {hold['ms']} ms for {ms} ms")
    check(out["ms"] == f"{hold['ms']:.1f}", f"{label}: data-ms {out['ms']}")
    powers = nearest_powers(float(out["ms"]))
    want = str(powers[0]) if powers else "超出"
    check(
        out["power"] == want and out["powers"] == " ".join(map(str, powers)),
        f"{label}: data-power {out['power']} / {out['powers']!r}, expected {want}",
    )


def main():
    browser = Browser()
    try:
        requests = []

        # Fixed rounds, given fully or by number; frame at both ends of the minimap.
        fixed = [
            ("?player=40&target=200&frame=60&wind=-1.5", dict(player=40, target=200, frame=60)),
            ("?player=250&target=30&frame=90&view=150", dict(player=250, frame=90, frameLeft=150)),
            ("?player=2&target=288&frame=50", dict(player=2, target=288, frame=50, frameLeft=0)),
            ("?player=286&target=100&frame=41", dict(player=286, frame=41, frameLeft=247)),
            ("?round=3", {}),
        ]
        for query, values in fixed:
            browser.open(query)
            r = check_minimap(browser, query)
            check(all(r[k] == v for k, v in values.items()), f"{query}: round {values} in {r}")
            requests += [
                e["params"]["request"]["url"]
                for e in browser.events
                if e.get("method") == "Network.requestWillBeSent"
            ]

        # The wind to enter in the program: head wind negative.
        browser.open("?player=40&target=200&frame=60&wind=-1.5")
        wind = browser.eval(
            "[document.getElementById('wind').dataset.wind,"
            " document.getElementById('wind').textContent]"
        )
        check(wind[0] == "-1.5" and wind[1].endswith("1.5 逆风"), f"head wind shown: {wind}")

        # The series goes on: N after round 3 shows round 4, whatever started it.
        browser.open("?round=4")
        round4 = browser.eval("JSON.stringify(window.rangeRound)")
        browser.open("?round=3")
        browser.press_n()
        after_n = browser.eval("JSON.stringify(window.rangeRound)")
        check(after_n == round4, "N after round 3 gives round 4")
        label = browser.eval("document.getElementById('roundLabel').textContent")
        check(label == "第 4 局", f"label {label}")

        # Random rounds from the start page, several of them, each scanned.
        browser.open("")
        widths = set()
        for i in range(8):
            r = check_minimap(browser, f"random round {i + 1}")
            widths.add(r["frame"])
            usable = r["frame"] >= 40 and abs(r["player"] - r["target"]) >= 20
            check(usable, f"random round {i + 1}: frame and distance usable")
            browser.press_n()
        check(len(widths) > 1, f"frame width changes between rounds: {sorted(widths)}")

        # Holds: the program's holds for 58, 10, 99; a tie; a time too short and too long.
        browser.open("?round=1")
        for ms, label in [
            (2450.3, "hold for 58"),
            (425.0, "hold for 10"),
            (4105.0, "hold for 99"),
            (850.0, "hold between 18/20 and 19/21"),
            (3850.0, "fixed high throw"),
            (300.0, "too short"),
            (4200.0, "too long"),
        ]:
            check_hold(browser, ms, label)

        # Key repeats while SPACE is down do not restart the hold.
        t0 = time.time()
        browser.space("keyDown", timestamp=t0)
        for i in range(1, 4):
            browser.space("keyDown", timestamp=t0 + 0.2 * i, repeat=True)
        browser.space("keyUp", timestamp=t0 + 1.0)
        hold = browser.eval("window.holds[window.holds.length - 1]")
        check(abs(hold["ms"] - 1000) <= 0.15 and hold["repeats"] == 3, f"repeats ignored: {hold}")

        # After a click on 新一局, SPACE must not press the button again.
        number = browser.eval("window.rangeRound.number")
        box = browser.eval(
            "(() => { const b = document.getElementById('newRound').getBoundingClientRect();"
            " return [b.x + b.width / 2, b.y + b.height / 2]; })()"
        )
        browser.click(*box)
        after_click = browser.eval("window.rangeRound.number")
        check(after_click == number + 1, "新一局 starts the next round")
        check_hold(browser, 1675.0, "hold after clicking 新一局")
        after_space = browser.eval("window.rangeRound.number")
        check(after_space == number + 1, "SPACE leaves the round alone")

        local = all(u.startswith("file://") for u in requests)
        check(local and requests, f"only local files loaded: {sorted(set(requests))}")
    finally:
        browser.close()

    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) > 1:
        PAGE = os.path.abspath(sys.argv[1])
    sys.exit(main())
