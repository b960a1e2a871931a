"""Shared pieces of the reliability tools: running the game, reading save.db, a player that drives the
play harness, and the checks of a saved farm.

Standard library only. The tools run the real executable headless; every one of its runs gets a scripted
clock (--now) so that a script replays to the same frames, keys and values each time.
"""

import datetime
import json
import math
import os
import random
import re
import shutil
import signal
import sqlite3
import struct
import subprocess
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAVE_FILES = ("save.db", "save.db-wal", "save.db-shm")
FRAME = 1.0 / 60.0

# Registry families: the dump's family name, the key part, the catalog that holds its kinds, and the keys
# every live object of the family has beside its status key.
FAMILIES = {
    "field": ("Field", "fields.json", ["IdSeedField", "TimeLiveField", "TimeLastField", "PosFieldX", "PosFieldY",
                                       "PosFieldZ"]),
    "tree": ("Tree", "trees.json", ["TimeLiveTree", "TimeLastTree", "PosTreeX", "PosTreeY", "PosTreeZ"]),
    "pen": ("Breed", "cages.json", ["NumberAnimal", "PosBreedX", "PosBreedY", "PosBreedZ"]),
    "decoration": ("DCR", "decorates.json", ["RotationTree", "PosDCRX", "PosDCRY", "PosDCRZ"]),
}
PENDING_BUILD_KEYS = ["PendingBuildId", "PendingBuildX", "PendingBuildY", "PendingBuildCoin", "PendingBuildTime",
                      "PendingBuildLeft", "PendingBuildEpoch"]
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "ERROR: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer")


def catalog(name, assets):
    with open(os.path.join(assets, "data", name), encoding="utf-8") as f:
        return json.load(f)["Data"]


def kinds_per_family(assets):
    return {fam: len(catalog(spec[1], assets)) for fam, spec in FAMILIES.items()}


def game_env(exe):
    """The environment of every run: no display, no sound card, quiet log, sanitizers that report."""
    env = dict(os.environ)
    env.update({"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "FH_QUIET": "1"})
    supp = os.path.join(REPO, "tests", "lsan.supp")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0:halt_on_error=1")
    if os.path.exists(supp):
        env.setdefault("LSAN_OPTIONS", "suppressions=" + supp)
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    return env


def sanitizer_report(stderr_text):
    return any(mark in stderr_text for mark in SANITIZER_MARKS)


def sanitizer_summary(stderr_text):
    """The first line of a sanitizer's report, with the first frame in the game's own sources."""
    lines = stderr_text.splitlines()
    for i, line in enumerate(lines):
        if "runtime error:" in line:
            return line.strip().replace(REPO + "/", "")
        if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line:
            frame = next((x.strip() for x in lines[i:] if "/src/" in x), "")
            return (line.strip() + " " + frame).replace(REPO + "/", "")
    return ""


def epoch_text(epoch):
    return datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S")


def game_command(exe, data_dir, now_epoch, script):
    return [exe, "--headless", "--data-dir", data_dir, "--now", epoch_text(now_epoch), "--lang", "en",
            "--script", script]


def run_script(exe, data_dir, now_epoch, script_text, timeout, env=None, workdir=None):
    """Runs a whole script; returns (exit code or None on timeout, stdout lines, stderr text, seconds)."""
    own = workdir is None
    workdir = workdir or tempfile.mkdtemp(prefix="fh-run-")
    try:
        path = os.path.join(workdir, "script.txt")
        with open(path, "w") as f:
            f.write(script_text)
        start = time.monotonic()
        proc = subprocess.Popen(game_command(exe, data_dir, now_epoch, path), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env or game_env(exe),
                                start_new_session=True)
        try:
            out, err = proc.communicate(timeout=timeout)
            code = proc.returncode
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, err = proc.communicate()
            code = None
        seconds = time.monotonic() - start
        return code, out.decode("utf-8", "replace").splitlines(), err.decode("utf-8", "replace"), seconds
    finally:
        if own:
            shutil.rmtree(workdir, ignore_errors=True)


def json_lines(lines):
    """The complete JSON lines of a run's output (a kill can cut the last one)."""
    out = []
    for line in lines:
        try:
            out.append(json.loads(line))
        except ValueError:
            pass
    return out


# ------------------------------------------------------------------------------------------ save.db

def f32(x):
    """A float as the store keeps it: widened from a 32-bit float."""
    if x is None:
        return "nan"
    if isinstance(x, float) and math.isnan(x):
        return "nan"
    try:
        return struct.unpack("f", struct.pack("f", x))[0]
    except OverflowError:
        return x


def normalise(key_type, value):
    if key_type == "float":
        return ("float", f32(value))
    return (key_type, value)


def read_store(folder):
    """Every key of save.db in `folder`, as {key: (type, value)}, read from a copy so that the files the game
    opens next are exactly those it left. None when there is no save."""
    if not os.path.exists(os.path.join(folder, "save.db")):
        return None
    scratch = tempfile.mkdtemp(prefix="fh-read-")
    try:
        for name in SAVE_FILES:
            src = os.path.join(folder, name)
            if os.path.exists(src):
                shutil.copyfile(src, os.path.join(scratch, name))
        db = sqlite3.connect(os.path.join(scratch, "save.db"))
        try:
            tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")]
            if "kv" not in tables:
                return {}
            return {k: normalise(t, v) for k, t, v in db.execute("SELECT key, type, value FROM kv")}
        finally:
            db.close()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def store_from_dump(dump_store):
    """A 'dump store' line in the form of read_store. The dump has no type column: ints are ints, floats are
    floats, texts are strings, and a NaN float comes out as null."""
    out = {}
    for k, v in dump_store.items():
        if isinstance(v, bool):
            v = int(v)
        if isinstance(v, int):
            out[k] = ("int", v)
        elif isinstance(v, float) or v is None:
            out[k] = ("float", f32(v))
        else:
            out[k] = ("string", v)
    return out


def copy_save(src_folder, dst_folder):
    os.makedirs(dst_folder, exist_ok=True)
    for name in SAVE_FILES:
        dst = os.path.join(dst_folder, name)
        if os.path.exists(dst):
            os.remove(dst)
        src = os.path.join(src_folder, name)
        if os.path.exists(src):
            shutil.copyfile(src, dst)


def same_value(a, b):
    if a is None or b is None:
        return a is b
    if a[0] != b[0]:
        # A float the dump printed as a whole number reads back as an int there.
        if {a[0], b[0]} == {"int", "float"}:
            return float(a[1]) == float(b[1])
        return False
    return a[1] == b[1]


COUNTDOWN = re.compile(r"^(TimeLive|TimeLast|EpochTimeLast)(\w+?)(\d+)$")


def countdown_end(store, family, numbers):
    """The moment a countdown ends, from its seconds left and the epoch they were saved at."""
    live = number(store.get("TimeLive" + family + numbers))
    epoch = number(store.get("EpochTimeLast" + family + numbers))
    return None if live is None or epoch is None else live + epoch


def same_countdown(saved, state, key):
    """The game writes a countdown's seconds left, folded clock and epoch together but at most once a
    second: an older saved trio is the same countdown when it ends at the same moment (to the second)."""
    m = COUNTDOWN.match(key)
    if not m or state is None:
        return False
    end_saved = countdown_end(saved, m.group(2), m.group(3))
    end_state = countdown_end(state, m.group(2), m.group(3))
    return None not in (end_saved, end_state) and abs(end_saved - end_state) <= 1


def between(saved, before, after):
    """Whether `saved` is a state the store can hold after any of the frames from the one that printed
    `before` to the one that printed `after`: every key holds its value of one of the two (absent counts
    as a value). Keys that change at most once between the two dumps make this exact."""
    bad = []
    for key in set(saved) | set(before) | set(after):
        v = saved.get(key)
        if not (same_value(v, before.get(key)) or same_value(v, after.get(key)) or
                numerically_between(v, before.get(key), after.get(key)) or
                same_countdown(saved, before, key) or same_countdown(saved, after, key)):
            bad.append(key)
    return sorted(bad)


def number(entry):
    if entry is None or entry[1] == "nan":
        return None
    try:
        return float(entry[1])
    except (TypeError, ValueError):
        return None


def numerically_between(saved, before, after):
    """A value that moves on every frame (a build's seconds left, its epoch) may hold any value between
    the two printed ones when frames ran between the prints."""
    if saved is None or (before is None and after is None):
        return False
    if before is None or after is None:
        # Made or deleted within the frames between the prints (a build that finished): such values move
        # by 1/60 s a frame, and at most three frames run between two prints.
        present = before or after
        v, p = number(saved), number(present)
        return (saved[0] == present[0] in ("float", "string") and None not in (v, p) and abs(v - p) <= 0.1)
    if not saved[0] == before[0] == after[0]:
        return False
    v, a, b = number(saved), number(before), number(after)
    return None not in (v, a, b) and min(a, b) <= v <= max(a, b)


# ------------------------------------------------------------------------------------------ invariants

def status_objects(store, kinds):
    """(family, kind, serial) of every live object: a status key below its kind's issued count."""
    found = set()
    for fam, (part, _, _) in FAMILIES.items():
        for k in range(kinds[fam]):
            issued = value_of(store, "Number%sNow%d" % (part, k))
            if not isinstance(issued, int) or issued <= 0:
                continue
            prefix = "Status%s%d" % (part, k)
            for key in store:
                if key.startswith(prefix) and key[len(prefix):].isdigit():
                    digits = key[len(prefix):]
                    if digits == "0" or not digits.startswith("0"):
                        s = int(digits)
                        if s < issued:
                            found.add((fam, k, s))
    return found


def value_of(store, key, default=None):
    entry = store.get(key)
    return default if entry is None else entry[1]


def owner_elsewhere(store, part, k, s):
    owner = value_of(store, "Owner%s%d%d" % (part, k, s))
    return isinstance(owner, int) and owner != k


def check_invariants(store, kinds):
    """What a saved farm must always satisfy, whatever moment it was saved at. Returns a list of problems."""
    problems = []
    for key in ("Coin", "FlightCoinPending", "FlightExpPending", "Experience"):
        v = value_of(store, key)
        if isinstance(v, int) and v < 0:
            problems.append("%s is negative (%d)" % (key, v))
    for fam, (part, _, companions) in FAMILIES.items():
        for k in range(kinds[fam]):
            issued = value_of(store, "Number%sNow%d" % (part, k))
            freed = value_of(store, "Number%sDel%d" % (part, k))
            if issued is None and freed is None:
                continue
            if not isinstance(issued, int) or not isinstance(freed, int):
                problems.append("%s kind %d: registry counts missing or not int" % (fam, k))
                continue
            if issued < 0 or freed < 0 or freed > issued:
                problems.append("%s kind %d: issued %d, freed %d" % (fam, k, issued, freed))
                continue
            seen = set()
            for j in range(freed):
                s = value_of(store, "Id%sDelete%d%d" % (part, k, j))
                if not isinstance(s, int) or not 0 <= s < issued:
                    problems.append("%s kind %d: freed entry %d is %r (issued %d)" % (fam, k, j, s, issued))
                    continue
                if s in seen:
                    problems.append("%s kind %d: serial %d freed twice" % (fam, k, s))
                seen.add(s)
                if ("Status%s%d%d" % (part, k, s)) in store and not owner_elsewhere(store, part, k, s):
                    problems.append("%s kind %d: serial %d is freed but has a status key" % (fam, k, s))
    known = status_objects(store, kinds)
    texts = {("Status%s%d%d" % (FAMILIES[f][0], k, s)) for f, k, s in known}
    for fam, (part, _, _) in FAMILIES.items():
        pattern = re.compile("^Status%s\\d+$" % part)
        for key in store:
            if pattern.match(key) and key not in texts:
                problems.append("%s has no serial below its kind's issued count" % key)
    for fam, k, s in sorted(known):
        for c in FAMILIES[fam][2]:
            if ("%s%d%d" % (c, k, s)) not in store:
                problems.append("%s %d/%d has a status key but no %s" % (fam, k, s, c))
    slots = value_of(store, "PendingBuildSlots", 0)
    if isinstance(slots, int):
        for n in range(max(0, min(slots, 10000))):
            if ("PendingBuildKind%d" % n) in store:
                for c in PENDING_BUILD_KEYS:
                    if ("%s%d" % (c, n)) not in store:
                        problems.append("pending build %d has no %s" % (n, c))
    return problems


def restored_problems(saved, dump, kinds):
    """Compares what a start showed (`dump`, the summary) with the store it started from."""
    problems = []
    shown = {(o["family"], o["kind"], o["serial"]) for o in dump.get("objects", [])}
    shown_texts = {"Status%s%d%d" % (FAMILIES[f][0], k, s) for f, k, s in shown if f in FAMILIES}
    for fam, k, s in sorted(status_objects(saved, kinds)):
        text = "Status%s%d%d" % (FAMILIES[fam][0], k, s)
        if text not in shown_texts:
            problems.append("saved %s %d/%d did not come back" % (fam, k, s))
    coins = value_of(saved, "Coin", 200)
    pending = value_of(saved, "FlightCoinPending", 0)
    if isinstance(coins, int) and isinstance(pending, int) and dump.get("coins", 0) < coins + max(0, pending):
        problems.append("coins %s after the start, %d saved and %d in the air" % (dump.get("coins"), coins, pending))
    if dump.get("coins", 0) < 0:
        problems.append("negative coins %s" % dump.get("coins"))
    return problems


# ------------------------------------------------------------------------------------------ the player

class GameExited(Exception):
    pass


class Session:
    """The game reading its script from a pipe. Every command is followed by 'dump store', so the run
    leaves the store's state after (nearly) every frame in `trace`, and `lines` is the script that replays
    the run exactly."""

    def __init__(self, exe, data_dir, now_epoch, env=None):
        self.lines = []
        self.trace = []
        self.frames = 0
        self.err = tempfile.TemporaryFile()
        self.started = time.monotonic()
        self.proc = subprocess.Popen(game_command(exe, data_dir, now_epoch, "-"), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.err, env=env or game_env(exe),
                                     start_new_session=True)
        self.store()

    def _send(self, line):
        self.lines.append(line)
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise GameExited(self.stderr())

    def _read(self):
        line = self.proc.stdout.readline()
        if not line:
            raise GameExited(self.stderr())
        return json.loads(line)

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode("utf-8", "replace")[-4000:]

    def store(self):
        self._send("dump store")
        self.trace.append(store_from_dump(self._read()["store"]))
        self.frames += 1
        return self.trace[-1]

    def cmd(self, line, frames=1):
        self._send(line)
        self.frames += frames
        return self.store()

    def dump(self, section=""):
        self._send("dump " + section if section else "dump")
        d = self._read()
        self.frames += 1
        self.store()
        return d

    def wait(self, seconds):
        for _ in range(max(1, int(round(seconds / FRAME)))):
            self.store()

    def drag(self, a, b, seconds=0.3, hold=0.0):
        self.cmd("press %.3f %.3f" % a)
        if hold > 0:
            self.wait(hold)
        steps = max(2, int(round(seconds / FRAME)))
        for i in range(1, steps + 1):
            t = i / steps
            self.cmd("move %.3f %.3f" % (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
        self.cmd("release %.3f %.3f" % b)

    def close(self):
        """Quits the game; returns (exit code, seconds)."""
        try:
            self._send("quit")
            self.proc.stdin.close()
        except (GameExited, OSError):
            pass
        try:
            code = self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, signal.SIGKILL)
            code = self.proc.wait()
        return code, time.monotonic() - self.started

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()


class Player:
    """Plays a farm at random through the harness: builds and moves fields, plants and harvests, buys and
    places decorations, trees and pens (whichever the market sells), buys food, browses the market, clears
    objects away and lets time pass. Counts what it did in `done`."""

    def __init__(self, session, rng, assets):
        self.s = session
        self.rng = rng
        self.done = {}
        self.decorations = catalog("decorates.json", assets)
        self.trees = catalog("trees.json", assets)
        self.cages = catalog("cages.json", assets)
        self.cells = None

    def count(self, what):
        self.done[what] = self.done.get(what, 0) + 1

    def summary(self):
        return self.s.dump()

    def visible_buttons(self):
        return [e["name"] for e in self.s.dump("ui")["ui"] if e.get("button")]

    def press_button(self, name, arg=None):
        wanted = name if arg is None else "%s#%s" % (name, arg)
        shown = self.visible_buttons()
        if shown.count(wanted) != 1:
            return False
        self.s.cmd("button %s%s" % (name, "" if arg is None else " %s" % arg), frames=2)
        return True

    def free_cell(self, d):
        """A cell in the middle of the view, away from the objects there (a guess: the preview says)."""
        if self.cells is None:
            self.cells = [tuple(c) for c in self.s.dump("cells")["cells"]]
        cam = d.get("camera") or {"x": 0, "y": 0, "size": 3.84}
        half_h = cam["size"]
        half_w = half_h * 16.0 / 9.0
        inner = [c for c in self.cells if abs(c[0] - cam["x"]) < 0.7 * half_w and
                 -0.55 * half_h < c[1] - cam["y"] < 0.45 * half_h]
        objects = [(o["x"], o["y"]) for o in d.get("objects", [])]
        free = [c for c in inner if all(abs(c[0] - x) + 2 * abs(c[1] - y) > 1.3 for x, y in objects)]
        pool = free or inner or self.cells
        return self.rng.choice(pool)

    def normal(self, d):
        """Back to normal mode with nothing open; returns the fresh summary."""
        for _ in range(4):
            if d.get("dialogs"):
                names = [x["name"] for x in d["dialogs"]]
                if not (self.press_button("ButtonConfirm") or self.press_button("ButtonCloseShop") or
                        self.press_button("ButtonDisAgreeBuyFoods")):
                    self.s.cmd("key back")
                self.count("dialog closed: " + ",".join(names))
            elif d.get("mode") not in (0, None):
                self.press_button("ButtonDelete")
            elif d.get("popups") or d.get("previews"):
                # Clearing mode and back closes tools and drops a preview.
                self.press_button("ButtonDelete")
                d = self.summary()
                if d.get("mode") == 2:
                    self.press_button("ButtonDelete")
            else:
                return d
            d = self.summary()
        return d

    def place_here(self, d, what):
        """With a build item chosen: a tap shows its preview, a tap on a free preview starts the build."""
        cell = self.free_cell(d)
        self.s.cmd("tap %.3f %.3f" % cell, frames=2)
        d = self.summary()
        previews = d.get("previews") or []
        if not previews:
            note = d.get("notification") or ""
            self.count(what + (": no coins" if "coin" in note.lower() else ": no preview"))
            return d
        p = previews[-1]
        if p.get("overlap"):
            self.count(what + ": blocked")
            return d
        self.s.cmd("tap %.3f %.3f" % (p["x"], p["y"]), frames=2)
        self.count(what + ": built")
        return self.summary()

    def build_field(self, d):
        d = self.normal(d)
        self.place_here(d, "field")

    def plant(self, d):
        d = self.normal(d)
        empty = [o for o in d["objects"] if o["family"] == "field" and o["status"] == 0 and not o["moving"]]
        if not empty:
            return self.build_field(d)
        f = self.rng.choice(empty)
        self.s.cmd("tap %.3f %.3f" % (f["x"], f["y"]), frames=2)
        d = self.summary()
        icons = [i for p in d.get("popups", []) for i in p.get("icons", []) if not i.get("locked")]
        if not icons:
            self.count("plant: no seed popup")
            return
        i = self.rng.choice(icons)
        self.s.drag((i["x"], i["y"]), (f["x"], f["y"]), seconds=self.rng.uniform(0.2, 0.5))
        self.count("plant")

    def harvest(self, d):
        d = self.normal(d)
        ripe = [o for o in d["objects"] if o["family"] == "field" and o["status"] == 2]
        if not ripe:
            return self.wait(d)
        f = self.rng.choice(ripe)
        self.s.cmd("tap %.3f %.3f" % (f["x"], f["y"]), frames=2)
        self.count("harvest")

    def move_object(self, d):
        d = self.normal(d)
        if not d["objects"]:
            return self.build_field(d)
        o = self.rng.choice(d["objects"])
        target = self.free_cell(d)
        self.s.drag((o["x"], o["y"]), target, seconds=self.rng.uniform(0.2, 0.4), hold=0.8)
        self.count("move")

    def market_item(self, d, tab, unlocked_key, prices, what):
        """Opens the market at `tab`, buys an affordable unlocked entry and places it; skips when the market
        has nothing of the kind (not sold, locked, no coins, or no placement yet)."""
        d = self.normal(d)
        if not self.press_button("ButtonOpenShop"):
            self.count(what + ": market button hidden")
            return
        self.count("market opened")
        self.press_button("ButtonKind", tab)
        coins = d.get("coins", 0)
        store = self.s.trace[-1]
        entries = [i for i in range(len(prices)) if value_of(store, "%s%d" % (unlocked_key, i)) == 1 and
                   prices[i] <= coins]
        if not entries:
            self.count(what + ": none to buy")
            self.press_button("ButtonCloseShop")
            return
        if not self.press_button("ButtonBuy", self.rng.choice(entries)):
            self.count(what + ": entry hidden")
            self.press_button("ButtonCloseShop")
            return
        d = self.summary()
        if what == "food":
            if d.get("dialogs") and any(x["name"] != "Market" for x in d["dialogs"]):
                for _ in range(self.rng.randint(0, 3)):
                    self.press_button("ButtonAddFoods")
                if self.press_button("ButtonAgreeBuyFoods"):
                    self.count("food: bought")
            else:
                self.count("food: no dialog")
            self.normal(self.summary())
            return
        if d.get("mode") != 1:
            self.count(what + ": not sold as a placeable item (skipped)")
            self.normal(d)
            return
        d = self.place_here(d, what)
        if self.rng.random() < 0.4:
            self.place_here(d, what)
        self.press_button("ButtonDelete")

    def decoration(self, d):
        self.market_item(d, 4, "StatusProDCR", [x["purchase"] for x in self.decorations], "decoration")

    def tree(self, d):
        self.market_item(d, 3, "StatusProTree", [x["inforTrees"]["purchase"] for x in self.trees], "tree")

    def pen(self, d):
        self.market_item(d, 1, "StatusProCage", [x["inforCage"]["purchase"] for x in self.cages], "pen")

    def food(self, d):
        self.market_item(d, 2, "StatusProFood", [1] * len(self.cages), "food")

    def browse(self, d):
        d = self.normal(d)
        if not self.press_button("ButtonOpenShop"):
            return
        self.count("market opened")
        for _ in range(self.rng.randint(1, 4)):
            self.press_button("ButtonKind", self.rng.randint(1, 4))
        self.press_button("ButtonCloseShop")

    def clear(self, d):
        d = self.normal(d)
        if not d["objects"]:
            return self.build_field(d)
        if not self.press_button("ButtonDelete"):
            return
        for _ in range(self.rng.randint(1, 2)):
            o = self.rng.choice(d["objects"])
            self.s.cmd("tap %.3f %.3f" % (o["x"], o["y"]), frames=2)
            self.s.wait(self.rng.uniform(0, 0.3))
        after = self.summary()
        self.count("clearing taps")
        removed = len(d["objects"]) - len(after.get("objects", []))
        if removed > 0:
            self.done["cleared"] = self.done.get("cleared", 0) + removed
        self.normal(after)

    def reward(self, d):
        # As a harvest's flight does; it also levels the farm up so that more of the market unlocks.
        self.s.cmd("reward %d %d 0 0" % (self.rng.randint(0, 150), self.rng.randint(0, 40)))
        self.count("reward flight")

    def wait(self, d):
        self.s.wait(self.rng.choice([0.1, 0.5, 1.0, 2.0, 3.5]))

    ACTIONS = [("build_field", 3), ("plant", 5), ("harvest", 4), ("move_object", 2), ("decoration", 3),
               ("tree", 2), ("pen", 2), ("food", 1), ("browse", 1), ("clear", 2), ("reward", 2), ("wait", 4)]

    def play(self, actions):
        names = [a for a, _ in self.ACTIONS]
        weights = [w for _, w in self.ACTIONS]
        for _ in range(actions):
            d = self.summary()
            getattr(self, self.rng.choices(names, weights)[0])(d)
        self.s.wait(self.rng.uniform(0.1, 1.0))


def plan(exe, data_dir, now_epoch, rng, assets, actions, env=None):
    """Plays `actions` random actions on data_dir and quits. Returns (script lines, trace, counts, exit
    code, seconds, stderr)."""
    try:
        s = Session(exe, data_dir, now_epoch, env)
    except GameExited as e:
        return [], [], {}, None, 0.0, str(e)
    p = Player(s, rng, assets)
    try:
        p.play(actions)
    except GameExited as e:
        s.kill()
        return s.lines, s.trace, p.done, None, time.monotonic() - s.started, str(e)
    code, seconds = s.close()
    # The game time the run took, so that the next run on the farm starts no earlier than its saved clock.
    p.done["frames"] = s.frames
    return s.lines, s.trace, p.done, code, seconds, s.stderr()


def replay_and_kill(exe, folder, now, script_path, env, when, rng):
    """Replays the script on folder and kills it: at `when` = ("time", seconds after the launch) or
    ("state", n), a random fraction of a millisecond after the game printed its n-th state. Returns
    (stdout lines, killed, seconds)."""
    proc = subprocess.Popen(game_command(exe, folder, now, script_path), stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, env=env, start_new_session=True)
    start = time.monotonic()
    lines = []
    killed = False
    if when[0] == "time":
        try:
            proc.wait(timeout=when[1])
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            killed = True
    else:
        states = 0
        for raw in proc.stdout:
            lines.append(raw)
            if raw.startswith(b'{"store"'):
                states += 1
                if states >= when[1]:
                    time.sleep(rng.uniform(0.0, 0.002))
                    if proc.poll() is None:
                        os.killpg(proc.pid, signal.SIGKILL)
                        killed = True
                    break
    # What the game wrote before it died is still in the pipe.
    rest = proc.stdout.read()
    proc.wait()
    text = b"".join(lines).decode("utf-8", "replace") + rest.decode("utf-8", "replace")
    parts = text.split("\n")
    # Only lines that ended with their newline are complete.
    return parts[:-1], killed, time.monotonic() - start


def kill_moment(rng, states, startup):
    """Mostly during play, at any state; some kills land in the start-up, some in the quit."""
    r = rng.random()
    if r < 0.15:
        return ("time", rng.uniform(0.0, startup or 0.1))
    if r < 0.25:
        return ("state", states)
    return ("state", rng.randint(1, states))


def merge_counts(total, part):
    for k, v in part.items():
        total[k] = total.get(k, 0) + v


# --- what the kill soak and the power-loss test share ------------------------------------------------------

SOAK_START_EPOCH = 1778414400  # 2026-05-10T12:00:00Z
NEW_FARM_EVERY = 40


class SoakReport:
    """Counts, play counts, faults and losses of the lanes, taken from several threads."""

    def __init__(self, total):
        self.lock = threading.Lock()
        self.counts = {}
        self.play = {}
        self.faults = []
        self.losses = []
        self.sync_ms = 0.0
        self.total = total
        self.done = 0
        self.start = time.monotonic()

    def count(self, what, n=1):
        with self.lock:
            self.counts[what] = self.counts.get(what, 0) + n

    def longest_sync(self, ms):
        with self.lock:
            self.sync_ms = max(self.sync_ms, ms)

    def lost(self, states):
        with self.lock:
            self.losses.append(states)

    def add_counts(self, done):
        with self.lock:
            merge_counts(self.play, done)

    def fault(self, record):
        with self.lock:
            self.faults.append(record)
            print("FAULT %s" % json.dumps(record), flush=True)

    def progress(self):
        with self.lock:
            self.done += 1
            if self.done % 25 == 0:
                print("  %d/%d iterations, %.0f s" % (self.done, self.total, time.monotonic() - self.start),
                      flush=True)

    def print_counts(self):
        print("\nplayed:")
        for k in sorted(self.play):
            print("  %-48s %d" % (k, self.play[k]))
        print("results:")
        for k in sorted(self.counts):
            print("  %-48s %d" % (k, self.counts[k]))


class SoakLane:
    """One farm of a soak, played iteration after iteration (started anew every NEW_FARM_EVERY, so that
    the cuts also land in a first start). A tool's lane gives `iteration(it)` and `left`, the folder name of
    what its cut leaves."""

    left = "after-cut"

    def __init__(self, args, lane, iterations, report, seed_text):
        self.args = args
        self.lane = lane
        self.iterations = iterations
        self.report = report
        self.rng = random.Random("%s%d/%d" % (seed_text, args.seed, lane))
        self.dir = os.path.join(args.workdir, "lane%d" % lane)
        self.farm = os.path.join(self.dir, "farm")
        self.env = game_env(args.exe)
        self.kinds = kinds_per_family(args.assets)
        self.startup = None  # seconds from the launch to the first frame, learnt from the starts
        self.now = SOAK_START_EPOCH + lane * 86400
        self.run_now = self.now

    def run(self):
        os.makedirs(self.farm, exist_ok=True)
        for it in range(self.iterations):
            if it and it % NEW_FARM_EVERY == 0:
                shutil.rmtree(self.farm, ignore_errors=True)
                os.makedirs(self.farm)
            self.iteration(it)

    def keep(self, it, init, script_path, extra):
        """Keeps what replays the iteration: the farm before it, what the cut left, the script, the clock."""
        where = os.path.join(self.args.workdir, "faults", "lane%d-it%d" % (self.lane, it))
        shutil.rmtree(where, ignore_errors=True)
        shutil.copytree(init, os.path.join(where, "before"))
        shutil.copytree(os.path.join(self.dir, self.left), os.path.join(where, self.left))
        shutil.copy(script_path, os.path.join(where, "script.txt"))
        with open(os.path.join(where, "replay.json"), "w") as f:
            json.dump(dict(extra, now=epoch_text(self.run_now), exe=self.args.exe), f, indent=1)
        return where

    def reference(self, it):
        """Plays random actions on a copy of the farm and records its states. Returns the farm before the
        run (a copy), its store, the recorded states, the store the quit left, the script's path and the play
        counts; or None once a failed reference run is reported."""
        self.run_now = self.now  # the clock the iteration's runs start at, for its replay
        init = os.path.join(self.dir, "before")
        ref = os.path.join(self.dir, "ref")
        shutil.rmtree(init, ignore_errors=True)
        shutil.rmtree(ref, ignore_errors=True)
        copy_save(self.farm, init)
        copy_save(self.farm, ref)
        saved_before = read_store(self.farm) or {}
        actions = self.rng.randint(1, self.args.actions)
        lines, trace, done, code, _, err = plan(self.args.exe, ref, self.now, self.rng, self.args.assets, actions,
                                                self.env)
        self.report.add_counts(done)
        # What the quit commits after the last printed state (the frame after the last dump, the close).
        final = read_store(ref) or {}
        if code != 0 or sanitizer_report(err):
            self.report.count("reference runs that failed")
            self.report.fault({"lane": self.lane, "iteration": it, "what": "reference run exited %s" % code,
                               "detail": err[-1500:], "kept": None})
            return None
        script_path = os.path.join(self.dir, "script.txt")
        with open(script_path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return init, saved_before, trace, final, script_path, done


def run_lanes(lane_class, args, total, report):
    """Splits `total` iterations over `args.jobs` lanes played side by side; removes their folders after."""
    jobs = max(1, min(args.jobs, total))
    lanes = [lane_class(args, i, total // jobs + (1 if i < total % jobs else 0), report) for i in range(jobs)]
    threads = [threading.Thread(target=lane.run) for lane in lanes]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for lane in lanes:
        shutil.rmtree(lane.dir, ignore_errors=True)
