#!/usr/bin/python3
"""The browser version in headless Chromium: serves the built page, opens it, waits for the title
and plays what the desktop demo plays (play, level 1's station, the story page away) with touch
events, checking the game's trace (JSON lines on the console) against the desktop's run of the
same script: the same scenes in order and the same sentences spoken. Then a reload keeps the
save (the chosen language), and the title in the browser looks like the desktop's off-screen
screenshot of it. Prints the time to an interactive title and level 1's frame time.

    browser_test.py WEB_DIR DESKTOP_BINARY [--title-only] [--keep DIR]
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common import utils


class LoopbackService(Service):
    """chromedriver reached at 127.0.0.1, not at "localhost": a minimal system (a fresh container
    or chroot) may have no /etc/hosts to resolve that name."""

    @property
    def service_url(self):
        return f"http://127.0.0.1:{self.port}"

    def is_connectable(self):
        return utils.is_connectable(self.port, host="127.0.0.1")


def start_chromium(args, profile):
    """Headless Chromium with its DevTools on a free port of 127.0.0.1, started by the test so that
    chromedriver attaches to it by that address (chromedriver would reach a browser it starts
    itself through "localhost"). Returns the process and the address."""
    os.makedirs(profile, exist_ok=True)
    port_file = os.path.join(profile, "DevToolsActivePort")
    if os.path.exists(port_file):
        os.remove(port_file)
    proc = subprocess.Popen([shutil.which("chromium") or "/usr/bin/chromium", *args, f"--user-data-dir={profile}",
                             "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0", "about:blank"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.monotonic() + 60
    while time.monotonic() < end:
        if proc.poll() is not None:
            fail(f"chromium stopped at start (exit {proc.returncode})")
        try:
            with open(port_file) as f:
                port = f.read().split()[0]
            return proc, f"127.0.0.1:{port}"
        except (OSError, IndexError):
            time.sleep(0.05)
    proc.kill()
    fail("chromium opened no DevTools port in 60 s")


DESIGN_W, DESIGN_H = 768, 1024
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# What the desktop demo does, step by step: (name, tap point in design space, "back" or None,
# seconds after). The first wait is the time from start; the screenshot is taken at its end.
STEPS = [
    ("title", None, 4.7),
    ("play", (385, 229.5), 2.5),
    ("station 1", (430, 78.7), 7.5),
    ("story away", (384, 512), 3.0),
    ("back", "back", 3.0),
]
LANGUAGE_BUTTON = (52.6, 775.3)
TURNED = (1100, 800, 2)    # a landscape window (CSS pixels) and its devicePixelRatio
KOREAN = (580, 570)        # its flag in the language popup; the game stores 29 for it
KOREAN_ID = 29

# The title in the browser against the desktop's off-screen picture of it: the same drawing on two
# GL drivers (SwiftShader against Mesa) at moments a frame or two apart, while the title's buttons
# pulse. Edges and the pulsing buttons differ a little; a missing or misplaced picture, a wrong
# colour or a letterbox off by a few points differs a lot.
# The browser's moment is known to a frame or two only (real time against virtual time), and each
# moving thing's phase can differ on its own (the browser's frames are longer), so each tile of the
# browser's picture is compared with the desktop's pictures of every other frame around that moment
# (the kitten's wings beat fast) and the closest one there counts. Something missing, misplaced or
# wrongly coloured differs from all of them.
SHOT_TIMES = [2.6 + i / 30 for i in range(61)]   # the browser's picture is taken at 3.0 s
MEAN_TOLERANCE = 3.0       # mean of the largest channel difference over all pixels, 0-255
FAR_TOLERANCE = 0.01       # share of pixels whose largest channel difference is over 48
PLAY_BUTTON_BOX = (260, 750, 250, 90)   # the play button in the title's picture (pixels, y down)
BROWSER_SHOTS, BROWSER_SHOT_GAP = 3, 0.33   # the browser's pictures of the title, from 3.0 s on
TILE = 64                  # design pixels: about the size of the title's smallest moving things
SOUND_OPS = ("play", "music", "stopMusic", "stop", "stopAll")
CATCH_UP_SECONDS = 120     # the longest a step may wait for the browser to get where the desktop was

def fail(msg):
    print("browser_test: FAIL: " + msg, flush=True)
    sys.exit(1)


class Page:
    def __init__(self, url, profile):
        self.browser, address = start_chromium(
            ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
             f"--window-size={DESIGN_W},{DESIGN_H}", "--hide-scrollbars"), profile)
        opts = webdriver.ChromeOptions()
        opts.debugger_address = address
        service = LoopbackService(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        try:
            self.d = webdriver.Chrome(service=service, options=opts)
        except Exception:
            self.browser.kill()
            raise
        self.d.set_window_size(DESIGN_W, DESIGN_H)
        # A tablet's screen: the canvas's size in CSS pixels is the design's, one pixel each, and
        # the page gets touch events (the fingers are sent with Input.dispatchTouchEvent).
        self.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": DESIGN_W, "height": DESIGN_H, "deviceScaleFactor": 1, "mobile": False})
        self.d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        # Every console line the page writes, kept for the test in the page itself.
        self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.__lines = [];
            for (const k of ['log', 'error', 'warn']) {
              const orig = console[k].bind(console);
              console[k] = (...a) => { window.__lines.push(a.join(' ')); orig(...a); };
            }
            // The game's own work per frame: the time its requestAnimationFrame callback takes.
            window.__work = null;
            const raf = window.requestAnimationFrame.bind(window);
            window.requestAnimationFrame = (cb) => raf((t) => {
              const t0 = performance.now(); cb(t);
              if (window.__work && !cb.measuring) window.__work.push(performance.now() - t0);
            });
            // A tablet's browser keeps audio asleep until the first touch. Headless Chromium opened
            // by the driver lets it play at once, so the page gets a browser that does not: an
            // AudioContext made before a real (trusted) touch, click or key starts suspended and
            // resumes only after one.
            window.__gesture = false;
            for (const ev of ['touchend', 'pointerdown', 'mousedown', 'keydown'])
              window.addEventListener(ev, (e) => { if (e.isTrusted) window.__gesture = true; }, { capture: true });
            const Real = window.AudioContext || window.webkitAudioContext;
            if (Real) {
              class Asleep extends Real {
                constructor(...a) { super(...a); if (!window.__gesture) super.suspend(); }
                resume() { return window.__gesture ? super.resume() : Promise.resolve(); }
              }
              window.AudioContext = window.webkitAudioContext = Asleep;
            }
            window.addEventListener('error', (e) => window.__lines.push('page error: ' + e.message));
            window.addEventListener('unhandledrejection', (e) => window.__lines.push('page error: ' + e.reason));"""})
        self.url = url
        self.lines, self.events = [], []

    def open(self):
        self.lines, self.events = [], []
        self.opened = time.monotonic()
        self.d.get(self.url)

    def poll(self):
        new = self.d.execute_script("return (window.__lines || []).splice(0)") or []
        self.lines += new
        seen = time.monotonic()
        for l in new:
            if l.startswith("{"):
                try:
                    e = json.loads(l)
                except ValueError:
                    continue
                e["seen"] = seen
                self.events.append(e)
        return new

    def trace(self):
        """The game's trace lines so far, each read once as it came; each also says when the test
        saw it ("seen")."""
        return self.events

    def wait_for(self, what, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.poll()
            if what(self.trace()):
                return True
            time.sleep(0.05)
        return False

    def wait(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.poll()
            time.sleep(0.05)

    def canvas_rect(self):
        """The 3:4 picture inside the canvas (CSS pixels): the game draws it between black bars."""
        r = self.d.execute_script(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        s = min(r[2] / DESIGN_W, r[3] / DESIGN_H)
        w, h = DESIGN_W * s, DESIGN_H * s
        return [r[0] + (r[2] - w) / 2, r[1] + (r[3] - h) / 2, w, h]

    def tap(self, x, y):
        """A finger on the touch screen: a real TouchEvent pair, as a tablet sends it."""
        r = self.canvas_rect()
        px = r[0] + x / DESIGN_W * r[2]
        py = r[1] + (DESIGN_H - y) / DESIGN_H * r[3]
        pt = [{"x": px, "y": py, "id": 0, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": pt})
        self.wait(0.05)
        self.d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def turn(self, w, h, ratio):
        """The window as a tablet turned on its side shows it (resize and rotation are one event)."""
        self.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": w, "height": h, "deviceScaleFactor": ratio, "mobile": False})

    def back(self):
        """The browser's own back (button or gesture)."""
        self.d.back()

    def audio_state(self):
        return self.d.execute_script(
            "const c = window.Module && Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : 'none';")

    def screenshot(self):
        """The picture inside the bars as a PNG data URL, at its size on the screen."""
        r = self.canvas_rect()
        shot = self.d.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": r[0], "y": r[1], "width": r[2], "height": r[3], "scale": 1}})
        return "data:image/png;base64," + shot["data"]

    def compare_pictures(self, url, others, hide=None):
        """The picture `url` against the pictures `others`, all drawn at 768 x 1024 in the page,
        tile by tile: each TILE x TILE tile counts against the other picture closest to it there.
        Returns the mean of the largest channel difference per pixel, the share of pixels where it
        is over 48, the picture's size, and how many tiles each of `others` gave. `hide` (x, y, w,
        h in the picture's pixels, y down) paints that part of `url` over with the colour just
        left of it first: a picture with something missing."""
        return self.d.execute_async_script("""
            const [url, others, tile, hide, done] = arguments;
            const load = (u) => new Promise((ok, bad) => { const i = new Image(); i.onload = () => ok(i); i.onerror = bad; i.src = u; });
            const W = 768, H = 1024, tx = Math.ceil(W / tile), ty = Math.ceil(H / tile);
            const px = (img) => { const c = document.createElement('canvas'); c.width = W; c.height = H;
              const g = c.getContext('2d'); g.drawImage(img, 0, 0, W, H); return g.getImageData(0, 0, W, H).data; };
            Promise.all([url, ...others].map(load)).then(([img, ...rest]) => {
              const pa = px(img);
              if (hide) {
                const [hx, hy, hw, hh] = hide, k = 4 * ((hy + (hh >> 1)) * W + hx - 4);
                for (let y = hy; y < hy + hh; y++) for (let x = hx; x < hx + hw; x++)
                  for (let c = 0; c < 3; c++) pa[4 * (y * W + x) + c] = pa[k + c];
              }
              const best = new Array(tx * ty).fill(null);   // [sum, far, which] per tile
              rest.forEach((o, k) => {
                const pb = px(o);
                const sum = new Float64Array(tx * ty), far = new Float64Array(tx * ty);
                for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
                  const i = 4 * (y * W + x), t = Math.floor(y / tile) * tx + Math.floor(x / tile);
                  const d = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
                  sum[t] += d; if (d > 48) far[t]++;
                }
                for (let t = 0; t < tx * ty; t++)
                  if (!best[t] || sum[t] < best[t][0]) best[t] = [sum[t], far[t], k];
              });
              let sum = 0, far = 0; const used = new Array(rest.length).fill(0);
              for (const b of best) { sum += b[0]; far += b[1]; used[b[2]]++; }
              done([sum / (W * H), far / (W * H), img.width, img.height, used]);
            }, (e) => done(['error', String(e)]));""", url, others, TILE, hide)

    def read_save(self):
        return self.d.execute_script(
            "try { return FS.readFile('/data/UserDefault.json', {encoding: 'utf8'}); } catch (e) { return null; }")

    def frame_intervals(self, seconds):
        """requestAnimationFrame intervals and the game's work in each frame (ms) over a few
        seconds of play."""
        self.d.set_script_timeout(seconds + 30)
        return self.d.execute_async_script("""
            const [secs, done] = arguments; const out = []; let last = 0; const end = performance.now() + secs * 1000;
            window.__work = [];
            function f(t) {
              if (last) out.push(t - last); last = t;
              if (t < end) requestAnimationFrame(f); else { const w = window.__work; window.__work = null; done([out, w]); }
            }
            f.measuring = true;
            requestAnimationFrame(f);""", seconds)

    def close(self):
        self.d.quit()
        self.browser.terminate()
        try:
            self.browser.wait(10)
        except subprocess.TimeoutExpired:
            self.browser.kill()


def scenes(trace):
    return [e["name"] for e in trace if e.get("type") == "scene"]


def sound_lines(trace):
    """What was played, stopped and started as music, in order: no times, no ids."""
    return [(e.get("op"), e.get("file", "")) for e in trace
            if e.get("type") == "sound" and e.get("op") in SOUND_OPS]


def desktop_run(binary, workdir):
    script = os.path.join(workdir, "desktop.script")
    lines = [f"wait {SHOT_TIMES[0]}"]
    for i, t in enumerate(SHOT_TIMES):
        if i:
            lines.append(f"wait {t - SHOT_TIMES[i - 1]:.4f}")
        lines.append(f"screenshot title-{i}.png")
    lines.append(f"wait {STEPS[0][2] - SHOT_TIMES[-1]:.3f}")
    for _, point, after in STEPS[1:]:
        lines.append("back" if point == "back" else f"tap {point[0]} {point[1]}")
        lines.append(f"wait {after}")
    lines.append("quit")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    data = tempfile.mkdtemp(dir=workdir)
    trace = os.path.join(workdir, "desktop-trace.jsonl")
    subprocess.run([binary, "--headless", "--data-dir", data, "--script", script, "--trace", trace],
                   cwd=workdir, check=True, timeout=600, stdout=subprocess.DEVNULL,
                   env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
    with open(trace) as f:
        return ([json.loads(l) for l in f if l.startswith("{")],
                [os.path.join(workdir, f"title-{i}.png") for i in range(len(SHOT_TIMES))])


def same_prefix(desktop, browser, what):
    """The browser did what the desktop did; it may have gone on a little (it runs in real time)."""
    if browser[:len(desktop)] != desktop:
        for i, (d, b) in enumerate(zip(desktop + [None] * len(browser), browser + [None] * len(desktop))):
            if d != b:
                print(f"browser_test: {what} differ from #{i}:\n  desktop {desktop[i:i + 6]}\n  browser {browser[i:i + 6]}")
                break
        fail(f"the browser's {what} are not the desktop's")


def compared(trace):
    """What the two runs must share: scene changes and sound lines, in order."""
    return [e for e in trace if e.get("type") == "scene" or
            (e.get("type") == "sound" and e.get("op") in SOUND_OPS)]


def catch_up(page, desktop_trace, at):
    """Waits until the browser has done what the desktop had done `at` seconds after its start,
    then for the rest of the desktop's pause after the last of it. The browser runs on the wall
    clock, and on a slow machine its frames (and so the game's time) fall behind: a finger sent
    by the clock alone would land on a screen that is not there yet."""
    before = [e for e in compared(desktop_trace) if e["t"] < at - 1e-6]
    if not before:
        return
    if not page.wait_for(lambda t: len(compared(t)) >= len(before), CATCH_UP_SECONDS):
        got = compared(page.trace())
        fail(f"the browser did not get as far as the desktop had {at:.1f} s after its start: {len(got)} of "
             f"{len(before)} scene and sound lines in {CATCH_UP_SECONDS} s (last: {got[-1:]})")
    reached = compared(page.trace())[len(before) - 1]["seen"]
    page.wait(reached + (at - before[-1]["t"]) - time.monotonic())


def play(page, desktop_trace, desktop_title_pngs, work):
    """The desktop's steps with the finger, each once the browser has got as far as the desktop
    had at that step's moment."""
    t_title = next(e["t"] for e in desktop_trace if e.get("type") == "scene" and e.get("name") == "MainScreen")
    shot_at = 3.0   # early in the desktop's pictures: the browser's screenshot lands a little later
    page.wait(max(0.0, shot_at - t_title))
    # Three pictures a third of a second apart: the moment of one of them may fall on a frame the
    # desktop drew differently (a character's idle turning over); something missing or misplaced
    # differs in all three.
    shots = []
    for k in range(BROWSER_SHOTS):
        if k:
            page.wait(BROWSER_SHOT_GAP)
        shots.append(page.screenshot())
    before_touch = page.audio_state()
    if not any(op == "music" for op, _ in sound_lines(page.trace())):
        fail("the title's music was not started before the first touch")
    desktop_urls = []
    for png in desktop_title_pngs:
        with open(png, "rb") as f:
            desktop_urls.append("data:image/png;base64," + base64.b64encode(f.read()).decode())
    for k, shot in enumerate(shots):
        with open(os.path.join(work, f"title-browser-{k}.png"), "wb") as f:   # beside the desktop's, for a look
            f.write(base64.b64decode(shot.split(",", 1)[1]))
        stats = page.compare_pictures(shot, desktop_urls)
        if stats[0] == "error":
            fail("cannot compare the title pictures: " + stats[1])
        used = ", ".join(f"{SHOT_TIMES[i]:.2f} s: {n}" for i, n in enumerate(stats[4]) if n)
        print(f"browser_test: title #{k} against the desktop's, tile by tile: mean difference {stats[0]:.2f}, "
              f"{100 * stats[1]:.2f} % of pixels over 48 (browser {stats[2]}x{stats[3]}; tiles from the desktop's "
              f"pictures at {used})", flush=True)
        if stats[0] <= MEAN_TOLERANCE and stats[1] <= FAR_TOLERANCE:
            break
    else:
        fail("the title in the browser does not look like the desktop's")
    # The same comparison must see the play button missing from the browser's picture.
    gone = page.compare_pictures(shot, desktop_urls, hide=PLAY_BUTTON_BOX)
    print(f"browser_test: without its play button: mean difference {gone[0]:.2f}, {100 * gone[1]:.2f} % over 48",
          flush=True)
    if gone[0] <= MEAN_TOLERANCE and gone[1] <= FAR_TOLERANCE:
        fail("the title comparison does not see the play button missing: its tolerance is too wide")
    frames = None
    at = STEPS[0][2]
    for name, point, after in STEPS[1:]:
        catch_up(page, desktop_trace, at)
        if point == "back":
            page.back()
        else:
            page.tap(*point)
        if name == "play":
            page.wait(0.3)
            state = page.audio_state()
            print(f"browser_test: audio {before_touch} before the first touch, {state} after it", flush=True)
            if before_touch != "suspended" or state != "running":
                fail("the audio did not wait for the first touch and start on it")
        if name == "story away":
            frames = page.frame_intervals(after)
        at += after
    catch_up(page, desktop_trace, at)
    same_prefix(scenes(desktop_trace), scenes(page.trace()), "scene changes")
    same_prefix(sound_lines(desktop_trace), sound_lines(page.trace()), "sound lines")
    return frames


def keeps_the_save(page):
    """A language chosen on the title is still chosen after a reload. It is chosen on a screen
    turned to landscape at two pixels per CSS pixel: the canvas follows the window at the display's
    pixels and the fingers reach the buttons through the black bars."""
    page.open()
    if not page.wait_for(lambda t: "MainScreen" in scenes(t), 180):
        fail("no title after the reload")
    page.turn(*TURNED)
    page.wait(1.0)
    size = page.d.execute_script(
        "const c = document.getElementById('canvas'); return [c.width, c.height, innerWidth, innerHeight];")
    want = [TURNED[0] * TURNED[2], TURNED[1] * TURNED[2], TURNED[0], TURNED[1]]
    if size != want:
        fail(f"the canvas does not follow the turned window: {size} (canvas pixels, window), not {want}")
    page.wait(1.5)
    page.tap(*LANGUAGE_BUTTON)
    page.wait(1.5)
    page.tap(*KOREAN)
    stored = lambda t: any(e.get("type") == "store" and e.get("key") == "MyMultiLanguageID" for e in t)
    if not page.wait_for(stored, 10):
        fail("choosing a language wrote nothing to the save")
    page.wait(3.0)   # the page copies the save folder to the browser's storage every 2 s
    page.open()
    if not page.wait_for(lambda t: "MainScreen" in scenes(t), 180):
        fail("no title after the second reload")
    text = page.read_save()
    try:
        saved = json.loads(text or "{}").get("MyMultiLanguageID")
    except ValueError:
        saved = None
    if saved != KOREAN_ID and str(saved) != str(KOREAN_ID):
        fail(f"after a reload the save holds language {saved!r}, not {KOREAN_ID} ({(text or '')[:200]})")
    print("browser_test: the canvas follows a turned window; the chosen language is still there after a reload",
          flush=True)


def fetches_only_the_spoken_voices(page):
    """The page fetches the voices of the language the game speaks and no other's: with Korean in
    the save, Korean's come with the title's files; German's come when the child chooses German;
    no third language's (the rest of the pack is still coming meanwhile, its first levels' voices
    among it)."""
    german = (580, 740)   # its flag in the language popup
    t0 = time.monotonic()
    title = next((l for l in page.lines if l.startswith("Pack: the title's ")), "")
    words = title.split()
    first = int(words[3]) if len(words) > 3 and words[3].isdigit() else 0
    # The browser's own record of what the page fetched, in order (files.json first).
    urls = page.d.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name).filter(u => u.includes('/assets/'))")
    if not any("/assets/lang/ko/" in u for u in urls[:first + 1]):
        fail(f"Korean's title voices were not among the title's files ({title!r})")
    page.tap(*LANGUAGE_BUTTON)
    page.wait(1.5)
    page.tap(*german)
    line = lambda start: lambda t: any(l.startswith(start) for l in page.lines)
    if not page.wait_for(line("Pack: the voices of lang/de,"), 60):
        fail("choosing German did not fetch its voices")
    names = page.d.execute_script("return Array.from(taken)")
    folders = sorted({"/".join(n.split("/")[:2]) for n in names if n.startswith("lang/") and n.count("/") > 1})
    if folders != ["lang/de", "lang/ko"]:
        fail(f"with Korean in the save and German chosen the page fetched the voices of {folders}")
    errors = [l for l in page.lines if l.startswith("page error")]
    if errors:
        fail("the page failed while German's voices came: " + errors[0])
    print(f"browser_test: Korean's voices came with the title's files, German's when chosen, no other's "
          f"({time.monotonic() - t0:.1f} s)", flush=True)


# The level map's pinch: two fingers on station 6, opened and then closed again; each pinch says
# where it left the map's zoom ("Zoom: pinch ended at scale S" in the trace).
PINCH_AT = (411.0, 595.9)       # station 6: a pinch on it must not open it
PINCH_OPEN = (40, 300)          # the fingers' distance, design points, from and to
PINCH_CLOSE = (300, 20)
EMPTY_SPOT = (650, 250)         # nothing to touch there on the map


def css_point(page, x, y):
    """A design point (origin bottom left) in the page's CSS pixels, through the black bars."""
    r = page.canvas_rect()
    return r[0] + x / DESIGN_W * r[2], r[1] + (DESIGN_H - y) / DESIGN_H * r[3]


def two_finger_pinch(page, centre, apart, moves=8):
    """Two fingers go down `apart[0]` apart about `centre`, slide over `moves` touchMove events to
    `apart[1]` apart and lift one after the other, as a hand on a tablet does."""
    def points(d):
        out = []
        for i, sign in enumerate((-1, 1)):
            x, y = css_point(page, centre[0] + sign * d / 2, centre[1])
            out.append({"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1})
        return out
    send = lambda kind, pts: page.d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": pts})
    send("touchStart", points(apart[0])[:1])
    page.wait(0.05)
    send("touchStart", points(apart[0]))
    page.wait(0.05)
    for i in range(1, moves + 1):
        send("touchMove", points(apart[0] + (apart[1] - apart[0]) * i / moves))
        time.sleep(0.02)
    send("touchEnd", points(apart[1])[1:])
    page.wait(0.05)
    send("touchEnd", [])


def mouse_click(page, x, y):
    """The mouse's left button pressed and released at a design point."""
    px, py = css_point(page, x, y)
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        page.d.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": kind, "x": px, "y": py, "button": "left",
                                                            "buttons": 1 if kind == "mousePressed" else 0,
                                                            "clickCount": 0 if kind == "mouseMoved" else 1})
        page.wait(0.05)


def pinches_the_map(page):
    """On the level map two real fingers zoom in when they open and out when they close, and
    nothing else happens (no station opens, no sound); a finger's tap and a mouse click are one
    touch each, not a touch and a made-up click as well. All on the turned screen, where the
    fingers and the mouse reach the picture through the black bars at two pixels per CSS pixel;
    the window is upright again afterwards."""
    if scenes(page.trace())[-1:] != ["LevelScreen"]:
        fail(f"the pinch needs the level map; the browser is on {scenes(page.trace())[-1:]}")
    def turn_to(w, h, ratio):
        page.turn(w, h, ratio)
        size = "const c = document.getElementById('canvas'); return [c.width, c.height];"
        end = time.monotonic() + 5
        while page.d.execute_script(size) != [w * ratio, h * ratio] and time.monotonic() < end:
            page.wait(0.05)
        page.wait(0.3)   # the game's next frame follows the canvas
    turn_to(*TURNED)
    log_lines = lambda events: [e.get("msg", "") for e in events if e.get("type") == "log"]
    t0 = time.monotonic()
    ended_at = []
    for apart in (PINCH_OPEN, PINCH_CLOSE):
        start = len(page.trace())
        two_finger_pinch(page, PINCH_AT, apart)
        zoom_said = lambda events: [l for l in log_lines(events) if l.startswith("Zoom: pinch ended at scale ")]
        page.wait_for(lambda t: zoom_said(t[start:]), 3)
        page.wait(0.2)   # whatever else the fingers did comes in the same frames
        new = page.trace()[start:]
        said = zoom_said(new)
        if not said:
            fail(f"a pinch from {apart[0]} to {apart[1]} apart left no zoom line in the trace")
        ended_at.append(float(said[-1].rsplit(" ", 1)[1]))
        if scenes(new) or sound_lines(new) or any("*POSX," in l for l in log_lines(new)):
            fail(f"a pinch did more than zoom: scenes {scenes(new)}, sounds {sound_lines(new)}, "
                 f"touch points {[l for l in log_lines(new) if '*POSX,' in l]}")
    print(f"browser_test: the map's pinch: fingers open, scale {ended_at[0]:.3f}; fingers close, "
          f"scale {ended_at[1]:.3f}", flush=True)
    if not (ended_at[0] > 1.05 and ended_at[1] < ended_at[0] - 0.05):
        fail(f"the map did not zoom in as the fingers opened and out as they closed ({ended_at})")
    for what, act in (("a finger's tap", lambda: page.tap(*EMPTY_SPOT)),
                      ("a mouse click", lambda: mouse_click(page, *EMPTY_SPOT))):
        start = len(page.trace())
        act()
        page.wait_for(lambda t: any("*POSX," in l for l in log_lines(t[start:])), 3)
        page.wait(0.3)   # a made-up click would follow the touch within a frame or two
        touches = [l for l in log_lines(page.trace()[start:]) if "*POSX," in l]
        if len(touches) != 1:
            fail(f"{what} on the map reached the game as {len(touches)} touches, not 1")
    print(f"browser_test: a tap and a click on the map are one touch each ({time.monotonic() - t0:.1f} s)",
          flush=True)
    turn_to(DESIGN_W, DESIGN_H, 1)


def percentile(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))] if v else 0.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_dir")
    ap.add_argument("desktop", nargs="?")
    ap.add_argument("--title-only", action="store_true")
    ap.add_argument("--keep")
    a = ap.parse_args()
    if not a.title_only and not a.desktop:
        ap.error("the desktop binary is needed for the comparison (or --title-only)")
    work = a.keep or tempfile.mkdtemp(prefix="tw-browser-")
    os.makedirs(work, exist_ok=True)
    desktop = None
    if not a.title_only:
        desktop = desktop_run(os.path.abspath(a.desktop), work)
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), a.web_dir, "--port", "0"],
                              stdout=subprocess.PIPE, text=True)
    page = None
    try:
        url = server.stdout.readline().strip().split(" ")[-1]
        if not url.startswith("http://127.0.0.1:"):
            fail("the server printed no address")
        page = Page(url, os.path.join(work, "profile"))
        page.open()
        if not page.wait_for(lambda t: "MainScreen" in scenes(t), 180):
            print("\n".join(page.lines[-40:]))
            fail("no title scene in the browser's trace")
        print(f"browser_test: title after {time.monotonic() - page.opened:.2f} s", flush=True)
        if a.title_only:
            print("browser_test: OK (title)")
            return 0
        frames = play(page, desktop[0], desktop[1], work)
        if frames and frames[0]:
            gaps, work = frames[0], frames[1] or [0.0]
            print(f"browser_test: level 1, {len(gaps)} frames: requestAnimationFrame interval median "
                  f"{percentile(gaps, 0.5):.2f} ms, 95th percentile {percentile(gaps, 0.95):.2f} ms, "
                  f"longest {max(gaps):.2f} ms; the game's work per frame median {percentile(work, 0.5):.2f} ms, "
                  f"95th percentile {percentile(work, 0.95):.2f} ms", flush=True)
        pinches_the_map(page)
        keeps_the_save(page)
        fetches_only_the_spoken_voices(page)
        print("browser_test: OK")
        return 0
    finally:
        if page:
            page.close()
        server.terminate()
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
