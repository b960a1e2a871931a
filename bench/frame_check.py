#!/usr/bin/env python3
"""Plays a generated farm headless, drawing every frame, and checks how even its frames are.

Makes a farm of N objects with make_farm.py, lets it settle for a second, then plays FRAMES frames with
`--draw` and reads them back with `dump frames`; RUNS times, each on a new farm. The game is the same
in every run, frame for frame, so a cost of the game's own (a periodic pass, a lazy raster, a rebuilt
text) slows the same frame in every run, while another program taking the shared machine slows a
stretch of frames in one run only. Each frame is therefore judged by its lowest time across the runs:
the worst of those against their median (update plus draw; target at most 1.3), and the median frame's
heap allocations (target 0). Each run's own worst frame and its frames over the target are printed too.
Exits 1 when a target is missed, 2 when the game fails.

    bench/frame_check.py --exe build/release/farmhold --objects 1000 --frames 300 --runs 3
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WORST_TARGET = 1.3


def play(exe, folder, frames):
    script = f"frames 60\ndump frames\nframes {frames - 1}\ndump frames\nquit\n"
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy", FH_QUIET="1")
    run = subprocess.run([exe, "--headless", "--draw", "--data-dir", folder, "--script", "-"], input=script,
                         capture_output=True, text=True, env=env, check=False)
    dumps = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    if run.returncode != 0 or len(dumps) != 2:
        sys.exit(f"farmhold failed ({run.returncode}): {run.stderr.strip()}")
    # The second dump holds the first dump's own frame and the frames after it.
    return dumps[1]["frames"]


def slow_stretches(totals, limit):
    """The frames over limit as (first, count) stretches of consecutive frames."""
    stretches = []
    for i, t in enumerate(totals):
        if t <= limit:
            continue
        if stretches and stretches[-1][0] + stretches[-1][1] == i:
            stretches[-1][1] += 1
        else:
            stretches.append([i, 1])
    return stretches


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(HERE, "..", "build", "release", "farmhold"))
    parser.add_argument("--objects", type=int, default=1000)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    runs = []
    for _ in range(max(1, args.runs)):
        with tempfile.TemporaryDirectory(prefix="fh-frame-check-") as folder:
            subprocess.run([sys.executable, os.path.join(HERE, "make_farm.py"), "--objects", str(args.objects),
                            "--out", os.path.join(folder, "save.db")], check=True, stdout=subprocess.DEVNULL)
            runs.append(play(args.exe, folder, args.frames))
    count = min(len(frames) for frames in runs)
    print(f"{args.objects} objects, {count} frames drawn headless, {len(runs)} runs")
    for n, frames in enumerate(runs, 1):
        totals = [f["update"] + f["draw"] for f in frames[:count]]
        median = statistics.median(totals)
        stretches = slow_stretches(totals, WORST_TARGET * median)
        shown = ", ".join(f"{first}" if length == 1 else f"{first}-{first + length - 1}"
                          for first, length in stretches[:8])
        print(f"run {n}: median {median / 1000:.2f} ms, worst / median {max(totals) / median:.2f},"
              f" {sum(length for _, length in stretches)} frames over {WORST_TARGET}"
              f" ({shown or 'none'})")

    # Each frame at its quickest run: what the game itself costs in that frame.
    frames = [min((run[i] for run in runs), key=lambda f: f["update"] + f["draw"]) for i in range(count)]
    totals = [f["update"] + f["draw"] for f in frames]
    median = statistics.median(totals)
    worst = max(totals)
    by_time = sorted(range(len(frames)), key=lambda i: totals[i])
    median_frame = frames[by_time[len(by_time) // 2]]
    allocations = median_frame["allocations"]
    allocating = sum(1 for f in frames if f["allocations"])
    print("each frame at its quickest run:")
    print(f"median frame   {median / 1000:8.2f} ms  (update {statistics.median(f['update'] for f in frames) / 1000:.2f} ms,"
          f" draw {statistics.median(f['draw'] for f in frames) / 1000:.2f} ms)")
    at = totals.index(worst)
    print(f"worst frame    {worst / 1000:8.2f} ms  (frame {at}: update {frames[at]['update'] / 1000:.2f} ms,"
          f" draw {frames[at]['draw'] / 1000:.2f} ms)")
    print(f"worst / median {worst / median:8.2f}     target <= {WORST_TARGET}")
    print(f"median frame's allocations {allocations}  target 0  ({allocating} of {len(frames)} frames allocated)")
    ok = worst / median <= WORST_TARGET and allocations == 0
    print("done" if ok else "missed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
