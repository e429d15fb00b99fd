#!/usr/bin/env python3
"""The browser page against the desktop build, pixel for pixel.

Serves the built site on 127.0.0.1, opens each case's test URL in headless
Chromium (--dump-dom), takes the PNG the page wrote into #frame and compares
it with auralith-render's picture of the same case: same size, every pixel
equal. Then checks of the page's own behaviour: bad parameters refused, and
the live page in a browser under remote control (settings in localStorage,
the bar, input ending a run, a new window size). Prints "N passed, N failed" and exits 1 on any failure.

usage: page_test.py --site build-web/site --render build/tools/auralith-render
"""

import argparse
import base64
import functools
import html.parser
import http.server
import json
import os
import socket
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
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
    # Alien Machine at the fastest speed runs its fast variant.
    ("Alien Machine", 3, 3, "160x120", 5, 4242),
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


class Scratch:
    """A temporary folder for one case. Chromium's helper processes may still
    be writing into its profile for a moment after the browser has exited, so
    removal is tried again until they are done."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="auralith-web-")
        return self.path

    def __exit__(self, *exc):
        for _ in range(100):
            shutil.rmtree(self.path, ignore_errors=True)
            if not os.path.exists(self.path):
                return False
            time.sleep(0.1)
        print(f"page_test: could not remove {self.path}", file=sys.stderr)
        return False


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


class Cdp:
    """Just enough of the DevTools protocol over a WebSocket to drive one tab."""

    def __init__(self, ws_url):
        u = urllib.parse.urlparse(ws_url)
        self.sock = socket.create_connection((u.hostname, u.port), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {u.path} HTTP/1.1\r\nHost: {u.hostname}:{u.port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                          .encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise OSError("DevTools closed the connection")
            reply += chunk
        head, self.buffer = reply.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise OSError(f"DevTools refused the WebSocket: {head[:80]!r}")
        self.next_id = 0

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise OSError("DevTools closed the connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else
                                bytes([0x80 | 126]) + struct.pack(">H", n) if n < 65536 else
                                bytes([0x80 | 127]) + struct.pack(">Q", n))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            if b0 & 0x0F in (0x1, 0x0):
                message += payload
                if b0 & 0x80:
                    return json.loads(message)

    def call(self, method, **params):
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            m = self._receive()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise OSError(f"{method}: {m['error']}")
                return m.get("result", {})

    def value(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise OSError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def wait_for(self, expression, limit=60):
        """The expression's value once it is truthy; None if it never became so."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            v = self.value(expression)
            if v:
                return v
            time.sleep(0.05)
        return None


class LiveBrowser:
    """Headless Chromium with one tab under remote control."""

    def __init__(self, chromium, profile):
        self.proc = subprocess.Popen([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                      "--mute-audio", "--remote-debugging-address=127.0.0.1",
                                      "--remote-debugging-port=0", f"--user-data-dir={profile}",
                                      "about:blank"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = None
        for line in self.proc.stderr:
            if "DevTools listening on ws://" in line:
                port = urllib.parse.urlparse(line.split()[-1]).port
                break
        if port is None:
            self.close()
            raise OSError("Chromium gave no DevTools address")
        threading.Thread(target=self.proc.stderr.read, daemon=True).start()
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=30) as r:
            tabs = [t for t in json.load(r) if t.get("type") == "page"]
        self.tab = Cdp(tabs[0]["webSocketDebuggerUrl"])

    def close(self):
        try:
            self.tab.call("Browser.close")
        except (OSError, AttributeError):
            pass
        try:
            self.proc.wait(timeout=30)
            return
        except subprocess.TimeoutExpired:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


PAGE = "window.Module && Module.auralithPage"
# Pixels of the canvas that are not black.
LIT_PIXELS = ("(() => { const c = document.getElementById('screen');"
              " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let n = 0;"
              " for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) ++n; return n; })()")
BAR = "['module', 'metals', 'speed'].map(id => document.getElementById(id).value).join(' ')"
STORED = "localStorage.getItem('auralith/CONTROL.INI') || ''"


def started(tab, count):
    return tab.wait_for(f"{PAGE}.runsStarted >= {count} && {PAGE}.runsStarted")


def live_checks(args, base, tmp, report):
    """The live page in a browser under remote control: settings kept in
    localStorage, the bar, input ending a run and a new size."""
    browser = LiveBrowser(args.chromium, os.path.join(tmp, "profile"))
    tab = browser.tab
    try:
        tab.call("Page.enable")
        tab.call("Emulation.setDeviceMetricsOverride", width=640, height=480, deviceScaleFactor=1, mobile=False)
        tab.call("Page.navigate", url=f"{base}/index.html")
        ok = started(tab, 1)
        report("live: a first visit runs the saver's defaults",
               None if ok and tab.value(BAR) == "0 7 1" else f"runs {ok}, bar {tab.value(BAR)!r}")
        report("live: the saver draws on the canvas",
               None if tab.wait_for(LIT_PIXELS) else "the canvas stayed black")

        # Settings saved by an earlier visit, with lines of the user's own.
        saved = ("; kept as written\r\n[Other]\r\nKey=1\r\n[Screen Saver.Auralith]\r\n"
                 "SaverModule=3\r\nSaverMetals=4\r\nSaverSpeed=0\r\n")
        tab.value(f"localStorage.setItem('auralith/CONTROL.INI', {json.dumps(saved)}), 1")
        tab.call("Page.reload")
        ok = started(tab, 1)
        report("live: settings come from localStorage",
               None if ok and tab.value(BAR) == "3 4 0" else f"runs {ok}, bar {tab.value(BAR)!r}")

        runs = tab.value(f"{PAGE}.runsStarted")
        tab.value("(() => { const s = document.getElementById('module'); s.value = '9';"
                  " s.dispatchEvent(new Event('change')); return 1; })()")
        ok = started(tab, runs + 1)
        stored = tab.value(STORED)
        why = None
        if not ok or tab.value(BAR) != "9 4 0":
            why = f"runs {ok}, bar {tab.value(BAR)!r}"
        elif "SaverModule=9" not in stored or "; kept as written" not in stored or "[Other]" not in stored:
            why = f"localStorage holds {stored!r}"
        report("live: a choice on the bar restarts the run and is saved as CONTROL.INI", why)

        # Input on the canvas ends the run as on the desktop; a new one follows.
        inputs = [
            ("a click", [("Input.dispatchMouseEvent", dict(type="mousePressed", x=300, y=300, button="left",
                                                           clickCount=1)),
                         ("Input.dispatchMouseEvent", dict(type="mouseReleased", x=300, y=300, button="left",
                                                           clickCount=1))]),
            ("a key with a character", [("Input.dispatchKeyEvent", dict(type="keyDown", key="x", text="x")),
                                        ("Input.dispatchKeyEvent", dict(type="keyUp", key="x"))]),
            ("moving the mouse", [("Input.dispatchMouseEvent", dict(type="mouseMoved", x=x, y=x + 100))
                                  for x in (200, 260, 320)]),
        ]
        for name, events in inputs:
            ended = tab.value(f"{PAGE}.runsEnded")
            runs = tab.value(f"{PAGE}.runsStarted")
            # A run ignores input until its module has started, as on the
            # desktop: the input is given again until the run ends.
            gone = None
            deadline = time.monotonic() + 60
            while not gone and time.monotonic() < deadline:
                for method, params in events:
                    tab.call(method, **params)
                gone = tab.wait_for(f"{PAGE}.runsEnded > {ended}", limit=0.25)
            again = started(tab, runs + 1)
            report(f"live: {name} ends the run, and a new one starts",
                   None if gone and again else f"ended {gone}, new run {again}")

        # A new window size is a new screen.
        runs = tab.value(f"{PAGE}.runsStarted")
        tab.call("Emulation.setDeviceMetricsOverride", width=333, height=177, deviceScaleFactor=1, mobile=False)
        ok = started(tab, runs + 1)
        size = tab.wait_for("(() => { const c = document.getElementById('screen');"
                            " return c.width === 333 && c.height === 177 && c.width + 'x' + c.height; })()")
        width = tab.value("document.getElementById('screen').width")
        report("live: a new window size restarts the run at that size",
               None if ok and size else f"runs {ok}, canvas width {width}")
        status = tab.value("document.getElementById('status').textContent")
        report("live: nothing went wrong on the way", f"the bar says {status!r}" if status else None)
    finally:
        browser.close()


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
            with Scratch() as tmp:
                try:
                    why = run_case(args, base, tmp, case)
                except (subprocess.TimeoutExpired, ValueError, OSError) as e:
                    why = f"{type(e).__name__}: {e}"
                report(name, why)
        for query, word in BAD_QUERIES:
            with Scratch() as tmp:
                report(f"refuses {query}", check_bad_query(args, base, tmp, query, word))
        with Scratch() as tmp:
            try:
                live_checks(args, base, tmp, report)
            except (OSError, subprocess.TimeoutExpired) as e:
                report("live checks", f"{type(e).__name__}: {e}")
    finally:
        server.shutdown()

    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
