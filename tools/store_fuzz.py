#!/usr/bin/env python3
"""Store fuzzer: writes random and boundary values for the saved keys (every key of docs/save-format.md)
into a played farm's save.db, starts the game, plays 2 s and quits.

A fault is a crash (killed by a signal or exit code 128 or more), a hang (no exit within --timeout), a
sanitizer report (with a sanitizer build) or a negative balance (coins, coins or experience in the air,
the stock of a food of the catalog) in the final dump. A refusal of the save (exit 4: a value that does not fit its type, which
the store refuses by design) is counted, not a fault. Each fault is written to the fault file with its run
seed and the exact values, shrunk to a smallest set of values that still cause it, and can be replayed:

    tools/store_fuzz.py EXE --seed S --run-seed R          # one run again, from its seed
    tools/store_fuzz.py EXE --replay FAULTS.jsonl --index I  # one recorded fault again

Usage: tools/store_fuzz.py EXE [--values N] [--seed S] [--jobs J] [--timeout T] [--faults FILE]
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import sqlite3
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmplay as fp  # noqa: E402

START_EPOCH = fp.SOAK_START_EPOCH
INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
INT_EDGES = [INT_MIN, INT_MIN + 1, -2000000000, -100001, -1001, -2, -1, 0, 1, 2, 3, 9, 10, 11, 12, 99, 100,
             1000, 100000, 100001, 1000000, 1234567890, 2000000000, INT_MAX - 1, INT_MAX]
FLOAT_EDGES = [0.0, -0.0, 1e-45, -1e-45, 1.0, -1.0, 0.32, 1e30, -1e30, 3.4028234663852886e38,
               -3.4028234663852886e38, 1e39, float("inf"), float("-inf"), None]
EPOCH_EDGES = [str(-2 ** 63), str(2 ** 63 - 1), str(2 ** 63), "-1", "0", "1", "253402300799", "253402300800",
               "-62135596800", "-62135596801", "4102444800", "99999999999999999999", "1e300", "-1e300", "nan",
               "inf", "", "abc", " 1778414400", "1778414400.5", "1778414400.999", "17784144000000",
               "-9999999999999", "0x10", "1778414400abc", "+1778414400", "1.7e9"]
DATE_EDGES = ["2026-05-10T12:00:00", "9999-12-31T23:59:59", "0000-01-01T00:00:00", "1969-12-31T23:59:59",
              "2026-02-30T25:61:61", "2026-13-01T00:00:00", "", "yesterday", "2026-05-10", "-2026-05-10T12:00:00",
              "99999-01-01T00:00:00"]
TEN_DIGIT_SERIALS = [1000000000, 1234567890, 2147483646]

# (template, declared type, what the indices range over). {k} kind, {s} serial, {j} freed position,
# {i} list position, {a} place in a pen, {n} pending-build slot.
PLAYER_KEYS = [("Coin", "int"), ("Experience", "int"), ("Level", "int"), ("MaxExpereinceLevel", "int"),
               ("LevelHouse", "int"), ("StatusAudio", "int"), ("StatusExplands", "int"), ("DateFull", "date"),
               ("totalWatchDay", "int"), ("SaveFormatVersion", "int"), ("FlightCoinPending", "int"),
               ("FlightExpPending", "int"), ("PendingBuildSlots", "int")]
LIST_KEYS = [("NumberFoodNow{i}", "int", "foods"), ("StatusPlot{i}", "int", 12), ("StatusWild{i}", "int", 12),
             ("StatusProField{i}", "int", "field"), ("StatusProCage{i}", "int", "pen"),
             ("StatusProFood{i}", "int", "pen"), ("StatusProTree{i}", "int", "tree"),
             ("StatusProDCR{i}", "int", "decoration"), ("StatusProSeed{i}", "int", "seeds")]
REGISTRY_KEYS = [("Number{F}Now{k}", "int"), ("Number{F}Del{k}", "int"), ("Id{F}Delete{k}{j}", "int")]
OBJECT_KEYS = {
    "field": [("StatusField{k}{s}", "int"), ("IdSeedField{k}{s}", "int"), ("TimeLiveField{k}{s}", "int"),
              ("TimeLastField{k}{s}", "int"), ("PosFieldX{k}{s}", "float"), ("PosFieldY{k}{s}", "float"),
              ("PosFieldZ{k}{s}", "float"), ("EpochTimeLastField{k}{s}", "epoch"), ("OwnerField{k}{s}", "int")],
    "tree": [("StatusTree{k}{s}", "int"), ("TimeLiveTree{k}{s}", "int"), ("TimeLastTree{k}{s}", "int"),
             ("PosTreeX{k}{s}", "float"), ("PosTreeY{k}{s}", "float"), ("PosTreeZ{k}{s}", "float"),
             ("EpochTimeLastTree{k}{s}", "epoch"), ("OwnerTree{k}{s}", "int")],
    "pen": [("StatusBreed{k}{s}", "int"), ("NumberAnimal{k}{s}", "int"), ("PosBreedX{k}{s}", "float"),
            ("PosBreedY{k}{s}", "float"), ("PosBreedZ{k}{s}", "float"), ("OwnerBreed{k}{s}", "int"),
            ("StatusAnimal{k}{s}{a}", "int"), ("TimeLiveAnimal{k}{s}{a}", "int"),
            ("TimeLastAnimal{k}{s}{a}", "int"), ("EpochTimeLastAnimal{k}{s}{a}", "epoch")],
    "decoration": [("StatusDCR{k}{s}", "int"), ("RotationTree{k}{s}", "int"), ("PosDCRX{k}{s}", "float"),
                   ("PosDCRY{k}{s}", "float"), ("PosDCRZ{k}{s}", "float"), ("OwnerDCR{k}{s}", "int")],
}
PENDING_KEYS = [("PendingBuildKind{n}", "int"), ("PendingBuildId{n}", "int"), ("PendingBuildX{n}", "float"),
                ("PendingBuildY{n}", "float"), ("PendingBuildCoin{n}", "int"), ("PendingBuildTime{n}", "int"),
                ("PendingBuildLeft{n}", "float"), ("PendingBuildEpoch{n}", "epoch")]
BALANCES = re.compile(r"^(Coin|FlightCoinPending|FlightExpPending|NumberFoodNow\d+)$")
FOOD_STOCK = re.compile(r"^NumberFoodNow(\d+)$")
SEEDS_IN_CATALOG = 12


class Fuzzer:
    def __init__(self, base_store, kinds, foods):
        self.base = base_store
        self.kinds = kinds
        self.foods = foods
        self.serials = {}  # family -> kind -> serials present in the base farm
        for fam, k, s in fp.status_objects(base_store, kinds):
            self.serials.setdefault(fam, {}).setdefault(k, []).append(s)

    # ---- values

    def int_value(self, rng):
        r = rng.random()
        if r < 0.55:
            return rng.choice(INT_EDGES)
        if r < 0.8:
            return rng.randint(-20, 40)
        return rng.randint(INT_MIN, INT_MAX)

    def float_value(self, rng):
        if rng.random() < 0.6:
            return rng.choice(FLOAT_EDGES)
        return rng.uniform(-30.0, 30.0) * rng.choice([1, 1, 100, 1e6])

    def string_value(self, rng, declared):
        r = rng.random()
        if r < 0.08:
            return {"repeat": rng.choice(["9", "x", "ắ", "\u0000"]), "count": rng.choice([1000, 100000, 1000000])}
        if declared == "epoch":
            if r < 0.7:
                return rng.choice(EPOCH_EDGES)
            return str(rng.randint(-2 ** 40, 2 ** 40))
        if declared == "date":
            return rng.choice(DATE_EDGES)
        return rng.choice(EPOCH_EDGES + DATE_EDGES)

    def value(self, rng, declared):
        """(type column, value): mostly of the key's own type, sometimes another type (read as the
        default), rarely a row the store refuses (a 64-bit int, a text under type int)."""
        r = rng.random()
        if r < 0.006:
            return ("int", rng.choice([2 ** 31, -2 ** 31 - 1, 2 ** 62, -2 ** 63]))
        if r < 0.01:
            return ("int", "12")
        if r < 0.05:
            return ("absent", None)
        if r < 0.13:
            declared = rng.choice([t for t in ("int", "float", "string") if t != declared])
        if declared == "int":
            return ("int", self.int_value(rng))
        if declared == "float":
            return ("float", self.float_value(rng))
        return ("string", self.string_value(rng, declared))

    # ---- keys

    def kind(self, rng, fam):
        count = self.kinds[fam]
        return rng.choice(list(range(count)) + [count, count + 1, 99]) if rng.random() < 0.15 else \
            rng.randrange(count)

    def serial(self, rng, fam, k):
        present = self.serials.get(fam, {}).get(k, [])
        r = rng.random()
        if present and r < 0.6:
            return rng.choice(present)
        if r < 0.8:
            return rng.choice([0, 1, 2, 9, 10, 11])
        return rng.choice(TEN_DIGIT_SERIALS)

    def index_count(self, what):
        if isinstance(what, int):
            return what
        if what == "foods":
            return self.foods
        if what == "seeds":
            return SEEDS_IN_CATALOG
        return self.kinds[what]

    def mutations(self, rng, count):
        """`count` (key, type, value) writes."""
        out = []
        while len(out) < count:
            r = rng.random()
            if r < 0.15:
                key, declared = rng.choice(PLAYER_KEYS)
                out.append((key,) + self.value(rng, declared))
            elif r < 0.27:
                template, declared, over = rng.choice(LIST_KEYS)
                i = rng.randrange(self.index_count(over) + 2)
                out.append((template.format(i=i),) + self.value(rng, declared))
            elif r < 0.45:
                fam = rng.choice(list(fp.FAMILIES))
                part = fp.FAMILIES[fam][0]
                k = self.kind(rng, fam)
                template, declared = rng.choice(REGISTRY_KEYS)
                j = rng.choice([0, 1, 2, 10])
                out.append((template.format(F=part, k=k, j=j),) + self.value(rng, declared))
            elif r < 0.75:
                fam = rng.choice(list(fp.FAMILIES))
                k = self.kind(rng, fam)
                s = self.serial(rng, fam, k)
                template, declared = rng.choice(OBJECT_KEYS[fam])
                out.append((template.format(k=k, s=s, a=rng.choice([0, 1, 9])),) + self.value(rng, declared))
            elif r < 0.85:
                template, declared = rng.choice(PENDING_KEYS)
                out.append((template.format(n=rng.choice([0, 1, 2])),) + self.value(rng, declared))
            else:
                out.extend(self.whole_object(rng))
        return out[:max(count, 1)]

    def whole_object(self, rng):
        """A complete object, often under a ten-digit serial with the issued count above it, as a save
        of many builds holds them."""
        fam = rng.choice(["field", "decoration", "tree", "pen"])
        part = fp.FAMILIES[fam][0]
        k = rng.randrange(self.kinds[fam])
        s = rng.choice(TEN_DIGIT_SERIALS + [rng.randint(0, 30)])
        writes = [("Number%sNow%d" % (part, k), "int", min(INT_MAX, s + rng.choice([1, 1, 0, 1000])))]
        for template, declared in OBJECT_KEYS[fam]:
            key = template.format(k=k, s=s, a=0)
            if key.startswith("Owner") or "Animal" in key:
                continue
            if declared == "int":
                v = ("int", rng.choice([0, 0, 1, 2]))
            elif declared == "float":
                v = ("float", rng.uniform(-3.0, 3.0))
            else:
                v = ("string", str(START_EPOCH - rng.randint(0, 10 ** 6)))
            writes.append((key,) + v)
        return writes


def expand(value):
    if isinstance(value, dict) and "repeat" in value:
        return value["repeat"] * value["count"]
    return value


def apply(db_path, writes):
    db = sqlite3.connect(db_path)
    try:
        with db:
            for key, kind, value in writes:
                if kind == "absent":
                    db.execute("DELETE FROM kv WHERE key = ?", (key,))
                else:
                    db.execute("INSERT OR REPLACE INTO kv (key, type, value) VALUES (?, ?, ?)",
                               (key, kind, expand(value)))
    finally:
        db.close()


def play_script(rng, objects):
    """A few seconds of play: taps on the farm's objects and on open ground, a long press, a build, then
    the dump."""
    lines = ["frames 3"]
    for _ in range(rng.randint(2, 5)):
        if objects and rng.random() < 0.6:
            o = rng.choice(objects)
            lines.append("tap %.2f %.2f" % (o["x"], o["y"]))
        else:
            lines.append("tap %.2f %.2f" % (rng.uniform(-4, 4), rng.uniform(-2, 2)))
        lines.append("frames %d" % rng.randint(2, 20))
    if objects:
        o = rng.choice(objects)
        lines.append("hold %.2f %.2f 0.9" % (o["x"], o["y"]))
    # A build: the first tap shows the preview, the second confirms it where the ground is free.
    x, y = rng.uniform(-4, 4), rng.uniform(-2, 1)
    lines += ["tap %.2f %.2f" % (x, y), "frames 2", "tap %.2f %.2f" % (x, y), "wait 3.5"]
    lines += ["wait 1", "dump", "dump store", "quit"]
    return "\n".join(lines) + "\n"


def judge(code, out, err, timed_out, foods):
    """The fault category of a run, or None; and the outcome to count. `foods`: the catalog's foods."""
    if timed_out:
        return "hang", "hang"
    if fp.sanitizer_report(err):
        return "sanitizer report: " + fp.sanitizer_summary(err), "sanitizer"
    if code is not None and (code < 0 or code >= 128):
        return "crash (exit %d)" % code, "crash"
    if code == 4:
        return None, "save refused (exit 4)"
    if code == 6:
        return None, "save refused as newer (exit 6)"
    if code != 0:
        return None, "exit %d" % code
    dumps = fp.json_lines(out)
    if len(dumps) < 2:
        return "no final dump", "no dump"
    if dumps[0].get("coins", 0) < 0:
        return "negative balance: coins %d" % dumps[0]["coins"], "negative"
    for key, value in dumps[1].get("store", {}).items():
        # A float under one of these keys is of the wrong type and reads as 0.
        stock = FOOD_STOCK.match(key)
        if stock and int(stock.group(1)) >= foods:
            continue  # no food of the catalog: a key the game never reads, kept as it was written
        if BALANCES.match(key) and isinstance(value, int) and not isinstance(value, bool) and value < 0:
            return "negative balance: %s %s" % (key, value), "negative"
    return None, "played"


class Runner:
    def __init__(self, args, base_dir, base_store, objects):
        self.args = args
        self.base_dir = base_dir
        self.objects = objects
        self.fuzzer = Fuzzer(base_store, fp.kinds_per_family(args.assets),
                             len(fp.catalog("foods.json", args.assets)))
        self.env = fp.game_env(args.exe)

    def run(self, run_seed, writes=None, script=None, timeout=None):
        rng = random.Random(run_seed)
        if writes is None:
            writes = self.fuzzer.mutations(rng, rng.randint(1, 2 * self.args.per_run))
        if script is None:
            script = play_script(rng, self.objects)
        work = tempfile.mkdtemp(prefix="fh-fuzz-")
        try:
            fp.copy_save(self.base_dir, work)
            apply(os.path.join(work, "save.db"), writes)
            start = time.monotonic()
            code, out, err, _ = fp.run_script(self.args.exe, work, START_EPOCH + 3600, script,
                                              timeout or self.args.timeout,
                                              self.env, workdir=work)
            fault, outcome = judge(code, out, err, code is None, self.fuzzer.foods)
            return {"run_seed": run_seed, "writes": writes, "fault": fault, "outcome": outcome, "exit": code,
                    "seconds": round(time.monotonic() - start, 2), "stderr": err[-3000:] if fault else "",
                    "script": script}
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def shrink(self, result):
        """A smallest set of the run's writes that still gives the same kind of fault: each write is left
        out in turn and stays out when the fault remains (a freed count needs its issued count, say)."""
        kind = category(result["fault"])
        keep = list(result["writes"])
        for w in list(keep):
            if len(keep) == 1:
                break
            trial = [x for x in keep if x is not w]
            again = self.run(result["run_seed"], trial, result["script"], self.args.shrink_timeout)
            if again["fault"] and category(again["fault"]) == kind:
                keep = trial
        return keep


def category(fault):
    return fault.split(":")[0].split(" (")[0]


def shrink_choice(faults, most):
    """Up to `most` faults, taken in turn from each kind of fault message, so rare kinds are shrunk too."""
    kinds = {}
    for f in faults:
        kinds.setdefault(re.sub(r"-?\d+", "#", f["fault"]), []).append(f)
    chosen = []
    while len(chosen) < most and any(kinds.values()):
        for group in kinds.values():
            if group and len(chosen) < most:
                chosen.append(group.pop(0))
    return chosen


def short(value):
    if isinstance(value, dict):
        return "%r x %d" % (value["repeat"], value["count"])
    return repr(value)


def pattern(key):
    return re.sub(r"\d+", "#", key)


def make_base(args, folder):
    """A played farm: fields, decorations, food, levels; then a build in progress and coins in the air
    at a kill, so that pending builds and flights are in the save too."""
    rng = random.Random("base %d" % args.seed)
    env = fp.game_env(args.exe)
    fp.run_script(args.exe, folder, START_EPOCH - 600, "reward 3000 100 0 0\nwait 4\nquit\n", 60, env)
    lines, trace, done, code, _, err = fp.plan(args.exe, folder, START_EPOCH, rng, args.assets, 60, env)
    if code != 0:
        sys.exit("the base farm could not be played (exit %s): %s" % (code, err))
    script = "frames 3\nreward 80 20 0 0\ntap 0.00 -2.56\nframes 2\ntap 0.00 -2.56\nframes 30\nabort\n"
    fp.run_script(args.exe, folder, START_EPOCH + 600, script, 60, env)
    # One file, no journal: each run starts from the same bytes.
    db = sqlite3.connect(os.path.join(folder, "save.db"))
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    probe = tempfile.mkdtemp(prefix="fh-fuzz-base-")
    fp.copy_save(folder, probe)
    code, out, err, _ = fp.run_script(args.exe, probe, START_EPOCH + 3600, "frames 3\ndump\nquit\n", 60, env)
    shutil.rmtree(probe, ignore_errors=True)
    dumps = fp.json_lines(out)
    if code != 0 or not dumps:
        sys.exit("the base farm does not open (exit %s): %s" % (code, err))
    return fp.read_store(folder), dumps[0].get("objects", []), done


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("exe", help="the farmhold executable (release or sanitizer build)")
    ap.add_argument("--values", "-n", type=int, default=5000, help="fuzzed values to write, in all")
    ap.add_argument("--per-run", type=int, default=10, help="mean values written per run")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", "-j", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=15.0, help="seconds before a run counts as a hang")
    ap.add_argument("--shrink", type=int, default=40, help="faults shrunk to their causes, at most")
    ap.add_argument("--shrink-timeout", type=float, default=5.0, help="hang limit while shrinking")
    ap.add_argument("--faults", help="file of fault records, one JSON line each (default: in the work folder)")
    ap.add_argument("--run-seed", type=int, help="only this run, again")
    ap.add_argument("--replay", help="a fault file to replay one record of (with --index)")
    ap.add_argument("--index", type=int, default=0)
    ap.add_argument("--assets", default=os.path.join(fp.REPO, "assets"))
    ap.add_argument("--workdir")
    args = ap.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.workdir = os.path.abspath(args.workdir or tempfile.mkdtemp(prefix="fh-store-fuzz-"))
    os.makedirs(args.workdir, exist_ok=True)
    faults_path = args.faults or os.path.join(args.workdir, "faults.jsonl")
    base_dir = os.path.join(args.workdir, "base")
    shutil.rmtree(base_dir, ignore_errors=True)
    os.makedirs(base_dir)
    base_store, objects, done = make_base(args, base_dir)
    runner = Runner(args, base_dir, base_store, objects)
    print("store fuzzer: %s, seed %d, base farm of %d keys and %d objects, work folder %s" %
          (args.exe, args.seed, len(base_store), len(objects), args.workdir), flush=True)

    if args.replay or args.run_seed is not None:
        if args.replay:
            with open(args.replay) as f:
                record = [json.loads(line) for line in f if line.strip()][args.index]
            writes = [tuple(w) for w in (record.get("culprits") or record["writes"])]
            result = runner.run(record["run_seed"], writes, record["script"])
        else:
            result = runner.run(args.run_seed)
        for w in result["writes"]:
            print("  %s = %s %s" % (w[0], w[1], short(w[2])))
        print("outcome: %s, exit %s, fault: %s\n%s" % (result["outcome"], result["exit"], result["fault"],
                                                         result["stderr"]))
        return 1 if result["fault"] else 0

    master = random.Random("fuzz %d" % args.seed)
    outcomes, faults, written, runs = {}, [], 0, 0
    lock = threading.Lock()
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = set()
        while written < args.values or pending:
            while written < args.values and len(pending) < args.jobs * 2:
                seed = master.randrange(2 ** 31)
                # Made here as the run will make them, to count the values written.
                rng = random.Random(seed)
                writes = runner.fuzzer.mutations(rng, rng.randint(1, 2 * args.per_run))
                written += len(writes)
                runs += 1
                pending.add(pool.submit(runner.run, seed))
            finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in finished:
                result = fut.result()
                with lock:
                    outcomes[result["outcome"]] = outcomes.get(result["outcome"], 0) + 1
                    if result["fault"]:
                        faults.append(result)
                        print("FAULT run seed %d: %s (exit %s, %d values)" %
                              (result["run_seed"], result["fault"], result["exit"], len(result["writes"])),
                              flush=True)
            if runs % 200 == 0:
                print("  %d runs, %d values, %.0f s" % (runs, written, time.monotonic() - start), flush=True)

    distinct = {}
    chosen = shrink_choice(faults, args.shrink)
    print("\nshrinking %d of %d faults to their causes..." % (len(chosen), len(faults)), flush=True)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        shrunk = list(pool.map(runner.shrink, chosen))
    for result, culprits in zip(chosen, shrunk):
        result["culprits"] = culprits
    with open(faults_path, "w") as f:
        for result in faults:
            causes = result.get("culprits") or result["writes"]
            label = " + ".join(sorted({"%s (%s)" % (pattern(w[0]), w[1]) for w in causes})) \
                if "culprits" in result else "(not shrunk)"
            where = ""
            if result["fault"].startswith("sanitizer report: "):
                # The place in the sources, without the column and the message's values.
                where = " at " + result["fault"][len("sanitizer report: "):].split(": runtime error")[0]
            distinct.setdefault((category(result["fault"]) + where, label), []).append(result)
            f.write(json.dumps(result) + "\n")

    print("\noutcomes of %d runs (%d values written):" % (runs, written))
    for k in sorted(outcomes):
        print("  %-40s %d" % (k, outcomes[k]))
    if distinct:
        print("distinct faults (kind, the writes that cause it: runs, an example run seed and its values):")
        for (kind, label), examples in sorted(distinct.items()):
            e = examples[0]
            values = ", ".join("%s = %s %s" % (w[0], w[1], short(w[2])) for w in (e.get("culprits") or [])[:4])
            print("  %s; %s: %d runs, e.g. run seed %d: %s" % (kind, label, len(examples), e["run_seed"], values))
    shutil.rmtree(base_dir, ignore_errors=True)
    print("fault records: %s" % faults_path)
    print("fuzzed values: %d, runs: %d, faults: %d, distinct: %d, %.0f s" %
          (written, runs, len(faults), len(distinct), time.monotonic() - start))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
