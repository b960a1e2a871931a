#!/usr/bin/env python3
"""Kill soak: plays a farm, kills the game with SIGKILL at a random moment, and checks that the save
opens and holds everything the game had committed.

Each iteration on a lane's farm:
  1. a reference run plays random actions on a copy of the farm and records the store after every frame
     (the harness prints 'dump store' after each command; a frame's changes are committed at its end, so
     each printed state is a committed one);
  2. the same script is replayed on the farm itself and killed at a random moment; the replay prints the
     same states up to the kill (else the run is reported as not deterministic);
  3. save.db is read with sqlite3: it must be one of the states the game committed between the last state
     the killed run printed and the next one, or the reference's saved state at its end for a kill after
     the last (each key holds its value of one of the two), and satisfy the registry invariants;
  4. the game starts on the farm: it must start, dump, bring back every saved object and credit the
     coins still in the air.
The farm then goes on to the next iteration, some minutes later on the scripted clock.

Usage: tools/kill_soak.py EXE [--kills N] [--seed S] [--jobs J] [--actions A] [--workdir DIR]
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmplay as fp  # noqa: E402


class Lane(fp.SoakLane):
    left = "after-kill"

    def __init__(self, args, lane, iterations, report):
        super().__init__(args, lane, iterations, report, "")

    def iteration(self, it):
        a = self.args
        reference = self.reference(it)
        if reference is None:
            return
        init, saved_before, trace, final, script_path, done = reference

        when = fp.kill_moment(self.rng, len(trace), self.startup)
        out, killed, _ = fp.replay_and_kill(a.exe, self.farm, self.now, script_path, self.env, when, self.rng)
        printed = [fp.store_from_dump(j["store"]) for j in fp.json_lines(out) if "store" in j]
        n = len(printed)
        extra = {"kill_at": when, "states_printed": n, "states_in_reference": len(trace)}
        if a.verbose:
            print("lane %d it %d: kill at %s, %d of %d states printed" % (self.lane, it, when, n, len(trace)),
                  flush=True)

        problems = []
        if printed != trace[:n]:
            first = next(i for i, (x, y) in enumerate(zip(printed, trace)) if x != y) if n else 0
            problems.append("replay printed other states than the reference from state %d" % first)
        after_kill = os.path.join(self.dir, "after-kill")
        shutil.rmtree(after_kill, ignore_errors=True)
        fp.copy_save(self.farm, after_kill)
        saved = fp.read_store(self.farm)
        if saved is None:
            # Killed before a new farm's first commit: nothing was committed, nothing can be lost.
            if n > 0 or saved_before:
                problems.append("no save.db after the kill")
            saved = {}
        if not killed:
            self.report.count("replays that ended before the kill")
        else:
            self.report.count("kills")
            self.report.count("kills during start-up" if n == 0 else
                              "kills after the last state" if n >= len(trace) else "kills during play")
            if n == 0:
                before, after = saved_before, trace[0]
            elif n < len(trace):
                before, after = trace[n - 1], trace[n]
            else:
                before, after = trace[-1], final
            if before is not None:
                off = fp.between(saved, before, after)
                if off:
                    self.report.count("states with committed changes lost")
                    problems.append("saved state is none the game committed around the kill; keys: %s" %
                                    ", ".join("%s=%r (before %r, after %r)" % (k, saved.get(k), before.get(k),
                                                                                 after.get(k)) for k in off[:8]))
        broken = fp.check_invariants(saved, self.kinds)
        if broken:
            self.report.count("states that break an invariant")
        problems += ["after the kill: " + p for p in broken]

        # The save must open and bring everything back.
        # On after the killed run's whole game time: a clock that went back would rewind its countdowns.
        self.now += 1 + int(done.get("frames", len(trace)) * fp.FRAME)
        code, out, err, took = fp.run_script(a.exe, self.farm, self.now, "frames 3\ndump\ndump store\nquit\n",
                                             a.timeout, self.env)
        self.startup = took if self.startup is None else 0.8 * self.startup + 0.2 * took
        dumps = fp.json_lines(out)
        if code != 0 or len(dumps) < 2:
            self.report.count("saves that did not open")
            problems.append("start after the kill exited %s: %s" % (code, err[-800:]))
            shm = os.path.join(self.farm, "save.db-shm")
            if os.path.exists(shm):
                # Whether the farm itself was intact: without the index SQLite rebuilds it from the -wal.
                os.remove(shm)
                code, out, err, _ = fp.run_script(a.exe, self.farm, self.now, "frames 3\ndump\ndump store\nquit\n",
                                                  a.timeout, self.env)
                dumps = fp.json_lines(out)
                self.report.count("of these, opened once the -shm was removed" if code == 0 and len(dumps) >= 2
                                  else "of these, not opened even without the -shm")
                problems.append("without the -shm the start exited %s" % code)
        if code == 0 and len(dumps) >= 2:
            missing = fp.restored_problems(saved, dumps[0], self.kinds)
            if missing:
                self.report.count("starts that did not bring the save back")
            problems += missing
            problems += ["after the restart: " + p for p in
                         fp.check_invariants(fp.store_from_dump(dumps[1]["store"]), self.kinds)]
        if fp.sanitizer_report(err):
            problems.append("sanitizer report at the start after the kill: " + err[-1500:])
        if problems:
            self.report.count("iterations with a fault")
            self.report.fault({"lane": self.lane, "iteration": it, "what": "; ".join(problems)[:3000],
                               "detail": "", "kept": self.keep(it, init, script_path, extra)})
        self.report.progress()
        # Time passes before the farm is opened again.
        self.now += self.rng.choice([5, 30, 60, 120, 600, 3600])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("exe", help="the farmhold executable (release or sanitizer build)")
    ap.add_argument("--kills", "-n", type=int, default=100, help="iterations, one kill each")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", "-j", type=int, default=4, help="farms played side by side")
    ap.add_argument("--actions", type=int, default=30, help="most actions played before each kill")
    ap.add_argument("--timeout", type=float, default=120.0, help="seconds a start may take")
    ap.add_argument("--assets", default=os.path.join(fp.REPO, "assets"))
    ap.add_argument("--verbose", "-v", action="store_true", help="a line for every kill")
    ap.add_argument("--workdir", help="where the farms live (default: a new temporary folder)")
    args = ap.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.workdir = os.path.abspath(args.workdir or tempfile.mkdtemp(prefix="fh-kill-soak-"))
    print("kill soak: %s, %d kills, seed %d, %d farms, work folder %s" %
          (args.exe, args.kills, args.seed, args.jobs, args.workdir), flush=True)
    report = fp.SoakReport(args.kills)
    fp.run_lanes(Lane, args, args.kills, report)
    report.print_counts()
    c = report.counts.get
    print("kills: %d, saves that did not open: %d, with committed changes lost: %d, breaking an invariant: %d, "
          "not brought back: %d, faults: %d, %.0f s" %
          (c("kills", 0), c("saves that did not open", 0), c("states with committed changes lost", 0),
           c("states that break an invariant", 0), c("starts that did not bring the save back", 0),
           len(report.faults), time.monotonic() - report.start))
    return 1 if report.faults else 0


if __name__ == "__main__":
    sys.exit(main())
