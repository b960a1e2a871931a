#!/usr/bin/env python3
"""Writes a farm of N objects (growing crop fields and decorations) straight into a save file.

The farm is laid out row by row around the camera's start, 40 objects a row, three fields to every two
decorations, every field growing for a day from now. Used by `make bench` and by anyone measuring:

    bench/make_farm.py --objects 1000 --out /tmp/farm/save.db
    build/farmhold --data-dir /tmp/farm --headless --script play.txt
"""
import argparse
import os
import sqlite3
import time

FAMILIES = {"Field": 1, "Tree": 11, "Breed": 9, "DCR": 17}
DECORATION_KINDS = 17
USED_DECORATION_KINDS = 10  # single-digit kinds: their keys cannot read as another kind's
PER_ROW = 40


def make_farm(objects, out):
    if os.path.exists(out):
        os.remove(out)
    for side in ("-wal", "-shm"):
        if os.path.exists(out + side):
            os.remove(out + side)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    db = sqlite3.connect(out)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, "
               "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value)")
    rows = [("SaveFormatVersion", "int", 1), ("Coin", "int", 100000), ("Level", "int", 10),
            ("Experience", "int", 0), ("LevelHouse", "int", 0)]
    fields = 0
    decorations = [0] * DECORATION_KINDS
    epoch = str(int(time.time()))
    for i in range(objects):
        x = -6.4 + (i % PER_ROW) * 0.32
        y = 2.4 - (i // PER_ROW) * 0.2
        if i % 5 < 3:
            s = fields
            fields += 1
            rows += [(f"StatusField0{s}", "int", 1), (f"IdSeedField0{s}", "int", 0),
                     (f"TimeLiveField0{s}", "int", 86400), (f"TimeLastField0{s}", "int", 0),
                     (f"EpochTimeLastField0{s}", "string", epoch), (f"PosFieldX0{s}", "float", x),
                     (f"PosFieldY0{s}", "float", y), (f"PosFieldZ0{s}", "float", 0.0)]
        else:
            k = i % USED_DECORATION_KINDS
            s = decorations[k]
            decorations[k] += 1
            rows += [(f"StatusDCR{k}{s}", "int", 0), (f"RotationTree{k}{s}", "int", i % 2),
                     (f"PosDCRX{k}{s}", "float", x), (f"PosDCRY{k}{s}", "float", y),
                     (f"PosDCRZ{k}{s}", "float", 0.0)]
    for family, kinds in FAMILIES.items():
        for k in range(kinds):
            issued = fields if family == "Field" else decorations[k] if family == "DCR" else 0
            rows += [(f"Number{family}Now{k}", "int", issued), (f"Number{family}Del{k}", "int", 0)]
    db.executemany("INSERT INTO kv (key, type, value) VALUES (?, ?, ?)", rows)
    db.commit()
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objects", type=int, required=True)
    parser.add_argument("--out", required=True, help="the save file to write (replaced)")
    args = parser.parse_args()
    make_farm(args.objects, args.out)


if __name__ == "__main__":
    main()
