#!/usr/bin/env python3
"""Power-loss test: plays a farm with every write to save.db and its -wal recorded, stops the game at a
random moment, throws away the writes the store had not synced (as a power cut does with the operating
system's cache), and checks that the farm then opens in a state the game had really committed.

Each iteration on a lane's farm:
  1. a reference run plays random actions on a copy of the farm and records the store after every frame;
  2. the same script is replayed on the farm with tools/powerloss_shim.c preloaded, which logs the old
     bytes of each write before it happens and each fsync after it returns (with the writes it covers:
     those logged before it began); the game is killed at a random moment (start-up, play or quit);
  3. the writes that no fsync of their file covers are undone, newest first: all of them, or (in one iteration
     of three) a random half, as a disk that wrote some of its cached sectors; the -shm index is kept as
     it was or removed;
  4. save.db is read with sqlite3: it must equal a state the game committed (the farm before the run or
     a frame's state of the reference run; keys that changed between two printed states may hold either
     value) and satisfy the registry invariants; the distance to the last printed state is the number of
     committed frames the power loss took back;
  5. the game starts on the farm: it must start, dump and bring back every saved object.

Usage: tools/power_loss.py EXE [--iterations N] [--seed S] [--jobs J] [--actions A] [--workdir DIR]
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmplay as fp  # noqa: E402

RECORD = struct.Struct("<IIIIQQQQ")
MAGIC = 0x504C5348
WRITE, TRUNCATE, SYNC = 1, 2, 3
FILES = {1: "save.db", 2: "save.db-wal", 3: "save.db-journal"}


def build_shim(out_dir):
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "powerloss_shim.c")
    lib = os.path.join(out_dir, "powerloss_shim.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-Wall", "-Wextra", "-Werror", "-o", lib, src, "-ldl",
                    "-lpthread"], check=True)
    return lib


def read_log(path):
    records = []
    if not os.path.exists(path):
        return records
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while at + RECORD.size <= len(data):
        magic, op, file_id, _, offset, length, old_size, old_length = RECORD.unpack_from(data, at)
        if magic != MAGIC:
            raise ValueError("power-loss log damaged at byte %d" % at)
        body = data[at + RECORD.size: at + RECORD.size + old_length]
        if len(body) < old_length:
            break  # a record cut by the kill: its write never started
        records.append((op, file_id, offset, length, old_size, body))
        at += RECORD.size + old_length
    return records


def drop_unsynced(folder, records, rng, keep_fraction):
    """Undoes, newest first, the writes that no sync of their file covers and that the simulated disk did
    not keep. Returns (unsynced writes, writes undone)."""
    # A sync record holds how many records the log had when the sync began: those writes are on the disk.
    synced_upto = {}
    for r in records:
        if r[0] == SYNC:
            synced_upto[r[1]] = max(synced_upto.get(r[1], 0), r[2])
    unsynced = [i for i, r in enumerate(records) if r[0] != SYNC and i >= synced_upto.get(r[1], 0)]
    kept = {i for i in unsynced if rng.random() < keep_fraction}
    undone = 0
    for i in reversed(unsynced):
        if i in kept:
            continue
        op, file_id, offset, length, old_size, old = records[i]
        path = os.path.join(folder, FILES[file_id])
        if not os.path.exists(path):
            continue  # removed at a clean close, after its content was synced into save.db
        # What later kept writes put beyond the old end stays on the disk.
        keep_to = max([old_size] + [records[j][2] + records[j][3] for j in kept
                                    if j > i and records[j][1] == file_id and records[j][0] == WRITE])
        with open(path, "r+b") as f:
            if op == WRITE:
                f.seek(offset)
                f.write(old)
                end = offset + length
                if end > old_size:
                    # Beyond the old end: the file ends there again, unless a kept later write lies beyond,
                    # in which case the bytes this write added read as zeros.
                    hole_from, hole_to = max(old_size, offset), min(end, keep_to)
                    if hole_to > hole_from:
                        f.seek(hole_from)
                        f.write(b"\0" * (hole_to - hole_from))
                    if os.fstat(f.fileno()).st_size > keep_to:
                        f.truncate(keep_to)
            elif op == TRUNCATE:
                f.seek(offset)
                f.write(old)
        undone += 1
    return len(unsynced), undone


class Lane(fp.SoakLane):
    left = "after-power-loss"

    def __init__(self, args, lane, iterations, report):
        super().__init__(args, lane, iterations, report, "power ")
        self.shim_env = dict(self.env, LD_PRELOAD=args.shim,
                             ASAN_OPTIONS=self.env["ASAN_OPTIONS"] + ":verify_asan_link_order=0")

    def iteration(self, it):
        a = self.args
        reference = self.reference(it)
        if reference is None:
            return
        init, saved_before, trace, final, script_path, done = reference

        log = os.path.join(self.dir, "writes.log")
        if os.path.exists(log):
            os.remove(log)
        env = dict(self.shim_env, FH_POWERLOSS_LOG=log)
        when = fp.kill_moment(self.rng, len(trace), self.startup)
        out, killed, _ = fp.replay_and_kill(a.exe, self.farm, self.now, script_path, env, when, self.rng)
        printed = [fp.store_from_dump(j["store"]) for j in fp.json_lines(out) if "store" in j]
        n = len(printed)

        partial = self.rng.random() < 1.0 / 3.0
        records = read_log(log)
        unsynced, undone = drop_unsynced(self.farm, records, self.rng, 0.5 if partial else 0.0)
        shm = os.path.join(self.farm, "save.db-shm")
        shm_removed = os.path.exists(shm) and self.rng.random() < 0.5
        if shm_removed:
            os.remove(shm)
        after_loss = os.path.join(self.dir, "after-power-loss")
        shutil.rmtree(after_loss, ignore_errors=True)
        fp.copy_save(self.farm, after_loss)
        self.report.count("power losses")
        self.report.count("power losses keeping half of the unsynced writes" if partial else
                          "power losses dropping every unsynced write")
        self.report.count("writes recorded", sum(1 for r in records if r[0] != SYNC))
        self.report.count("syncs recorded", sum(1 for r in records if r[0] == SYNC))
        self.report.longest_sync(max([r[3] for r in records if r[0] == SYNC] or [0]) / 1e6)
        self.report.count("unsynced writes undone", undone)
        extra = {"kill_at": when, "states_printed": n, "states_in_reference": len(trace), "partial": partial,
                 "unsynced_writes": unsynced, "undone": undone, "shm_removed": shm_removed}

        problems = []
        kept_at = None
        if printed != trace[:n]:
            problems.append("replay printed other states than the reference")
        saved = fp.read_store(self.farm)
        if saved is None:
            if n > 0 and saved_before:
                problems.append("no save.db after the power loss")
            saved = {}
        # States the disk may hold: the farm before the run, then each printed state up to one after the kill,
        # and the quit's when it came after the last.
        states = [saved_before] + trace[:min(len(trace), n + 1)] + ([final] if n >= len(trace) else [])
        match = None
        for j in range(len(states) - 1, -1, -1):
            after = states[j + 1] if j + 1 < len(states) else states[j]
            if not fp.between(saved, states[j], after):
                match = j
                break
        if match is None:
            self.report.count("states none the game committed")
            off = fp.between(saved, states[-1], states[-1])
            problems.append("saved state is none the game committed in this run; keys off the last: %s" %
                            ", ".join("%s=%r (last %r)" % (k, saved.get(k), states[-1].get(k)) for k in off[:8]))
        else:
            lost = max(0, n - match)
            self.report.lost(lost)
        broken = fp.check_invariants(saved, self.kinds)
        if broken:
            self.report.count("states that break an invariant")
        problems += ["after the power loss: " + p for p in broken]

        # On after the killed run's whole game time: a clock that went back would rewind its countdowns.
        self.now += 1 + int(done.get("frames", len(trace)) * fp.FRAME)
        code, out, err, took = fp.run_script(a.exe, self.farm, self.now, "frames 3\ndump\ndump store\nquit\n",
                                             a.timeout, self.env)
        self.startup = took if self.startup is None else 0.8 * self.startup + 0.2 * took
        dumps = fp.json_lines(out)
        if code != 0 or len(dumps) < 2:
            self.report.count("saves that did not open")
            problems.append("start after the power loss exited %s: %s" % (code, err[-800:]))
            if os.path.exists(shm):
                # Whether the farm itself was intact: without the index SQLite rebuilds it from the -wal.
                kept_at = self.keep(it, init, script_path, extra)
                os.remove(shm)
                code, out, err, _ = fp.run_script(a.exe, self.farm, self.now, "frames 3\ndump\ndump store\nquit\n",
                                                  a.timeout, self.env)
                dumps = fp.json_lines(out)
                opened = code == 0 and len(dumps) >= 2
                self.report.count("of these, opened once the -shm was removed" if opened else
                                  "of these, not opened even without the -shm")
                problems.append("kept before the -shm was removed at %s; without it the start exited %s" %
                                (kept_at, code))
        if code == 0 and len(dumps) >= 2:
            problems += fp.restored_problems(saved, dumps[0], self.kinds)
            problems += ["after the restart: " + p for p in
                         fp.check_invariants(fp.store_from_dump(dumps[1]["store"]), self.kinds)]
        if fp.sanitizer_report(err):
            problems.append("sanitizer report at the start after the power loss: " + err[-1500:])
        if problems:
            self.report.count("iterations with a fault")
            self.report.fault({"lane": self.lane, "iteration": it, "what": "; ".join(problems)[:3000],
                               "kept": kept_at or self.keep(it, init, script_path, extra)})
        self.report.progress()
        self.now += self.rng.choice([5, 30, 60, 120, 600, 3600])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("exe", help="the farmhold executable (release or sanitizer build)")
    ap.add_argument("--iterations", "-n", type=int, default=100, help="power losses")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", "-j", type=int, default=4, help="farms played side by side")
    ap.add_argument("--actions", type=int, default=30, help="most actions played before each power loss")
    ap.add_argument("--timeout", type=float, default=120.0, help="seconds a start may take")
    ap.add_argument("--assets", default=os.path.join(fp.REPO, "assets"))
    ap.add_argument("--workdir", help="where the farms live (default: a new temporary folder)")
    args = ap.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.workdir = os.path.abspath(args.workdir or tempfile.mkdtemp(prefix="fh-power-loss-"))
    os.makedirs(args.workdir, exist_ok=True)
    args.shim = build_shim(args.workdir)
    print("power-loss test: %s, %d power losses, seed %d, %d farms, work folder %s" %
          (args.exe, args.iterations, args.seed, args.jobs, args.workdir), flush=True)
    report = fp.SoakReport(args.iterations)
    fp.run_lanes(Lane, args, args.iterations, report)
    report.print_counts()
    losses = sorted(report.losses)
    if losses:
        print("  %-48s %d" % ("power losses that took back committed frames", sum(1 for x in losses if x > 0)))
        print("  %-48s median %d, most %d" % ("committed frames taken back", losses[len(losses) // 2], losses[-1]))
        some = [x for x in losses if x > 0]
        if some:
            print("  %-48s median %d" % ("  of the power losses that took back any", some[len(some) // 2]))
    print("  %-48s %.1f ms" % ("longest sync", report.sync_ms))
    c = report.counts.get
    print("power losses: %d, saves that did not open: %d, states none the game committed: %d, states that "
          "break an invariant: %d, faults: %d, %.0f s" %
          (c("power losses", 0), c("saves that did not open", 0), c("states none the game committed", 0),
           c("states that break an invariant", 0), len(report.faults), time.monotonic() - report.start))
    return 1 if report.faults else 0


if __name__ == "__main__":
    sys.exit(main())
