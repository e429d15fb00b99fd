#!/usr/bin/env python3
"""The browser page against the desktop build, pixel for pixel.

Serves the built site on 127.0.0.1, opens each case's test URL in headless
Chromium (--dump-dom), takes the PNG the page wrote into #frame and compares
it with auralith-render's picture of the same case: same size, every pixel
equal. Then a few checks of the page's own behaviour (bad parameters, the
live page's bar). Prints "N passed, N failed" and exits 1 on any failure.

usage: page_test.py --site build-web/site --render build/tools/auralith-render
"""

import argparse
import base64
import functools
import html.parser
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import zlib

# Module, metals, speed, size, seconds, seed. Every entry of the module list
# (by number and by name), each metal mix, every speed and out-of-range
# values the saver must treat as the desktop does, odd sizes, long runs.
CASES = [
    ("0", 7, 1, "160x120", 4, 0),
    ("1", 1, 2, "160x120", 6, 100),
    ("2", 2, 3, "160x120", 5, 200),
    ("3", 3, 0, "160x120", 8, 300),
    ("4", 4, 2, "160x120", 5, 400),
    ("Robot Nightmare", 5, 2, "160x120", 6, 500),
    ("warped", 6, 3, "160x120", 5, 600),
    ("7", 7, 2, "160x120", 6, 700),
    ("8", 1, 1, "160x120", 7, 800),
    ("9", 2, 2, "160x120", 5, 900),
    ("10", 3, 3, "160x120", 6, 1000),
    ("11", 5, 2, "160x120", 6, 1100),
    ("Random", 7, 2, "160x120", 5, 41000),
    # Metals and speeds outside the setup dialog's range, as CONTROL.INI may hold.
    ("3", 0, 9, "160x120", 4, 12),
    ("8", 99, 0, "160x120", 4, 13),
    # Odd shapes: one pixel, thin, odd widths and heights, wider than tall.
    ("3", 7, 2, "1x1", 2, 5),
    ("0", 7, 3, "97x3", 3, 6),
    ("9", 6, 3, "333x211", 4, 7),
    ("11", 7, 2, "640x480", 3, 8),
    # Long runs: minutes of palette animation and redrawing.
    ("Neutron Star", 7, 3, "128x96", 300, 86399),
    ("4", 6, 3, "96x64", 120, 3600),
]

# Parameters the page must refuse, each with a word its message must carry.
BAD_QUERIES = [
    ("module=13&capture=1", "module"),
    ("module=Nowhere&capture=1", "module"),
    ("size=0x10&capture=1", "size"),
    ("size=64&capture=1", "size"),
    ("seconds=-1&capture=1", "seconds"),
    ("seed=86400&capture=1", "seed"),
    ("speed=x&capture=1", "speed"),
    ("colour=1&capture=1", "colour"),
]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def read_png(data):
    """Pixels of an 8-bit RGB or RGBA PNG as (width, height, rows of RGB bytes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour}, interlace {interlace})")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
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
            elif f != 0:
                raise ValueError(f"bad PNG filter {f}")
        prev = line
        if bpp == 4:
            if any(line[i] != 255 for i in range(3, stride, 4)):
                raise ValueError("the page's frame is not opaque")
            line = bytearray(v for i, v in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


class PageDom(html.parser.HTMLParser):
    """The parts of the dumped page the tests read."""

    def __init__(self):
        super().__init__()
        self.frame_src = None
        self.status = None
        self.text = {}
        self.options = {}
        self.selected = {}
        self._in = None
        self._select = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "body":
            self.status = a.get("data-status")
        if a.get("id") == "frame":
            self.frame_src = a.get("src")
        if a.get("id") in ("frames", "error", "status"):
            self._in = a["id"]
            self.text.setdefault(self._in, "")
        if tag == "select":
            self._select = a.get("id")
            self.options[self._select] = []
        if tag == "option" and self._select:
            self.options[self._select].append(a.get("value"))
            if "selected" in a:
                self.selected[self._select] = a.get("value")

    def handle_endtag(self, tag):
        if tag == "span":
            self._in = None
        if tag == "select":
            self._select = None

    def handle_data(self, data):
        if self._in:
            self.text[self._in] += data


def dump_dom(chromium, url, profile, budget_ms):
    cmd = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--mute-audio",
           f"--user-data-dir={profile}", f"--virtual-time-budget={budget_ms}", "--dump-dom", url]
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=180, check=False)
    dom = PageDom()
    dom.feed(out.stdout.decode("utf-8", "replace"))
    return dom


def run_case(args, base, tmp, case):
    module, metals, speed, size, seconds, seed = case
    reference = os.path.join(tmp, "reference.png")
    render = subprocess.run([args.render, "--module", module, "--metals", str(metals), "--speed", str(speed),
                             "--size", size, "--seconds", str(seconds), "--seed", str(seed), "--out", reference,
                             "--quiet"], stderr=subprocess.PIPE, timeout=300, check=False)
    if render.returncode != 0:
        return f"auralith-render ended with {render.returncode}: {render.stderr.decode().strip()}"
    query = urllib.parse.urlencode({"module": module, "metals": metals, "speed": speed, "size": size,
                                    "seconds": seconds, "seed": seed, "capture": 1})
    dom = dump_dom(args.chromium, f"{base}/index.html?{query}", os.path.join(tmp, "profile"), 600000)
    if dom.status != "0":
        return f"the page's run did not end well (status {dom.status!r}, error {dom.text.get('error')!r})"
    prefix = "data:image/png;base64,"
    if not dom.frame_src or not dom.frame_src.startswith(prefix):
        return "the page wrote no frame"
    frames = dom.text.get("frames", "")
    # One present per refresh at most, 60 a second, and at least one.
    if not frames.isdigit() or not 1 <= int(frames) <= 60 * seconds + 1:
        return f"the page counted {frames!r} frames in {seconds} s"
    ours = read_png(base64.b64decode(dom.frame_src[len(prefix):]))
    with open(reference, "rb") as f:
        theirs = read_png(f.read())
    if ours[:2] != theirs[:2]:
        return f"the page's frame is {ours[0]}x{ours[1]}, auralith-render's {theirs[0]}x{theirs[1]}"
    width = ours[0]
    differing = 0
    first = None
    for y, (a, b) in enumerate(zip(ours[2], theirs[2])):
        if a != b:
            for x in range(width):
                if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3]:
                    differing += 1
                    if first is None:
                        first = (x, y, a[3 * x:3 * x + 3].hex(), b[3 * x:3 * x + 3].hex())
    if differing:
        x, y, got, want = first
        return f"{differing} pixels differ; first at ({x},{y}): page {got}, auralith-render {want}"
    return None


def check_bad_query(args, base, tmp, query, word):
    dom = dump_dom(args.chromium, f"{base}/index.html?{query}", os.path.join(tmp, "profile"), 60000)
    why = dom.text.get("error", "")
    if dom.status != "error" or dom.text.get("frames") != "error" or word not in why:
        return f"status {dom.status!r}, frames {dom.text.get('frames')!r}, error {why!r}"
    if dom.frame_src:
        return "a refused run still wrote a frame"
    return None


def check_live_page(args, base, tmp):
    # A first visit: no saved settings, so the saver's own defaults (module 0,
    # all three metals, speed 1), and the bar offers every entry.
    dom = dump_dom(args.chromium, f"{base}/index.html", os.path.join(tmp, "profile"), 3000)
    want_options = {"module": [str(i) for i in range(13)], "metals": [str(m) for m in range(1, 8)],
                    "speed": [str(s) for s in range(4)]}
    for name, values in want_options.items():
        if dom.options.get(name) != values:
            return f"the bar's {name} list is {dom.options.get(name)}"
    if dom.selected != {"module": "0", "metals": "7", "speed": "1"}:
        return f"the bar shows {dom.selected}, not the saver's defaults"
    if dom.text.get("status"):
        return f"the live page reported {dom.text['status']!r}"
    if dom.frame_src:
        return "the live page wrote a test frame"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "auralith.wasm")):
        print(f"page_test: no built page in {args.site}", file=sys.stderr)
        return 2

    server = serve(args.site)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    passed = failed = 0

    def report(name, why):
        nonlocal passed, failed
        if why is None:
            passed += 1
            print(f"ok   {name}", flush=True)
        else:
            failed += 1
            print(f"FAIL {name}: {why}", flush=True)

    try:
        for case in CASES:
            module, metals, speed, size, seconds, seed = case
            name = f"frame module={module} metals={metals} speed={speed} size={size} seconds={seconds} seed={seed}"
            with tempfile.TemporaryDirectory(prefix="auralith-web-") as tmp:
                try:
                    why = run_case(args, base, tmp, case)
                except (subprocess.TimeoutExpired, ValueError, OSError) as e:
                    why = f"{type(e).__name__}: {e}"
                report(name, why)
        for query, word in BAD_QUERIES:
            with tempfile.TemporaryDirectory(prefix="auralith-web-") as tmp:
                report(f"refuses {query}", check_bad_query(args, base, tmp, query, word))
        with tempfile.TemporaryDirectory(prefix="auralith-web-") as tmp:
            report("live page: bar and defaults", check_live_page(args, base, tmp))
    finally:
        server.shutdown()

    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
