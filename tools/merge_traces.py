#!/usr/bin/env python3
"""Bring data/traces.csv in line with nodes.csv and roads.csv after they changed.

    python3 tools/merge_traces.py

When a junction moves, a stretch is split at a new junction, or new stretches
come with their trace rows in data/traces_added.csv, the traces must follow:

- every trace's end rows take their node's position from nodes.csv;
- a trace whose stretch is gone because it was split at a junction J (roads.csv
  now has A–J and J–B) is cut at J: J goes in after the point of the trace
  where the road passes nearest to it, and each half becomes its stretch's
  trace, unless traces_added.csv gives that stretch a finer one;
- the rows of traces_added.csv replace the trace of their stretch where they
  have at least as many points, and traces_added.csv is emptied to its header;
- the traces keep their order in the file (a split trace's halves take its
  place, new ones go at the end), so that a later merge of traces.csv meets
  only the rows that changed.

It says on stdout what it did, so that the merge commit can say it too.
Python 3.11 standard library only.
"""

from __future__ import annotations

import csv
import io
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from roadgraph import (  # noqa: E402
    DATA, TRACES_CSV, TRACES_HEADER, Graph, great_circle_km, read_csv)

ADDED_CSV = DATA / "traces_added.csv"

Row = list[str]


def read_rows(path: Path) -> dict[tuple[str, str], list[Row]]:
    """The traces of a file, by (from, to), each in seq order."""
    if not path.exists():
        return {}
    grouped: dict[tuple[str, str], list[Row]] = {}
    for r in read_csv(path, TRACES_HEADER):
        grouped.setdefault((r["from"], r["to"]), []).append([r[c] for c in TRACES_HEADER])
    for rows in grouped.values():
        rows.sort(key=lambda row: int(row[2]))
    return grouped


def position(row: Row) -> tuple[float, float]:
    return float(row[4]), float(row[5])


def detour_km(a: Row, j: tuple[float, float], b: Row) -> float:
    """How much longer the leg a-b becomes through j."""
    (la, oa), (lb, ob) = position(a), position(b)
    return (great_circle_km(la, oa, *j) + great_circle_km(*j, lb, ob)
            - great_circle_km(la, oa, lb, ob))


def split(rows: list[Row], g: Graph, junction: str) -> tuple[list[Row], list[Row]]:
    """Cut a trace at a junction: it goes into the leg it lengthens least."""
    node = g.nodes[junction]
    j = (node.lat, node.lon)
    k = min(range(len(rows) - 1), key=lambda k: (detour_km(rows[k], j, rows[k + 1]), k))
    point = [junction, node.lat_text, node.lon_text, "node"]
    return rows[:k + 1] + [point], [point] + rows[k + 1:]


def renumber(key: tuple[str, str], rows: list[Row]) -> list[Row]:
    return [[key[0], key[1], str(seq), *row[-4:]] for seq, row in enumerate(rows)]


def oriented(g: Graph, a: str, b: str, rows: list[Row]) -> tuple[tuple[str, str], list[Row]] | None:
    """The rows as the trace of stretch a-b, in roads.csv's direction."""
    s = g.by_ends.get(frozenset((a, b)))
    if s is None:
        return None
    return s.key, (rows if s.key == (a, b) else rows[::-1])


def split_stale(g: Graph, key: tuple[str, str], rows: list[Row], old: dict[tuple[str, str], list[Row]],
                traces: dict[tuple[str, str], list[Row]], log: list[str]) -> None:
    """A trace of a stretch that roads.csv no longer has: find the junction
    it was split at (both halves are stretches that had no trace of their
    own, and the junction lies nearest the trace's line), and give each half
    to its stretch."""
    a, b = key
    candidates = []
    for junction, node in g.nodes.items():
        halves = [g.by_ends.get(frozenset((a, junction))), g.by_ends.get(frozenset((junction, b)))]
        if junction in key or None in halves:
            continue
        traced = sum(1 for s in halves if s.key in old or s.key[::-1] in old)  # type: ignore[union-attr]
        off = min(detour_km(rows[k], (node.lat, node.lon), rows[k + 1]) for k in range(len(rows) - 1))
        candidates.append((traced, off, junction))
    if not candidates:
        log.append(f"dropped {a}-{b}: no such stretch, and no junction it was split at")
        return
    junction = min(candidates)[2]
    head, tail = split(rows, g, junction)
    for (x, y), part in (((a, junction), head), ((junction, b), tail)):
        k, part = oriented(g, x, y, part)  # type: ignore[misc]
        traces[k] = renumber(k, part)
    log.append(f"split {a}-{b} at {junction}")


def follow_nodes(g: Graph, key: tuple[str, str], rows: list[Row], log: list[str]) -> list[Row]:
    for row, end in ((rows[0], key[0]), (rows[-1], key[1])):
        node = g.nodes[end]
        new = [end, node.lat_text, node.lon_text, "node"]
        if row[3:] != new:
            log.append(f"{key[0]}-{key[1]}: end {end} follows its node ({row[4]},{row[5]} -> "
                       f"{node.lat_text},{node.lon_text})")
            row[3:] = new
    return rows


def write(path: Path, rows: list[Row]) -> None:
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows([TRACES_HEADER, *rows])
    with path.open("w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())


def main() -> int:
    g = Graph()
    log: list[str] = []
    old = read_rows(TRACES_CSV)
    traces: dict[tuple[str, str], list[Row]] = {}
    for key, rows in old.items():
        if g.by_ends.get(frozenset(key)) is None:
            split_stale(g, key, rows, old, traces, log)
        else:
            k, rows = oriented(g, *key, rows)  # type: ignore[misc]
            traces.setdefault(k, renumber(k, rows))
    for key, rows in read_rows(ADDED_CSV).items():
        if key not in traces or len(rows) >= len(traces[key]):
            log.append(f"{key[0]}-{key[1]}: from traces_added.csv ({len(rows)} points)")
            traces[key] = renumber(key, rows)
        else:
            log.append(f"{key[0]}-{key[1]}: kept the finer trace ({len(traces[key])} points) "
                       f"over traces_added.csv's ({len(rows)})")
    ordered = []
    for key, rows in traces.items():      # insertion order: the file's, then the added ones
        ordered += follow_nodes(g, key, rows, log)
    write(TRACES_CSV, ordered)
    if ADDED_CSV.exists():
        write(ADDED_CSV, [])
    print("\n".join(log) or "nothing to do")
    return 0


if __name__ == "__main__":
    sys.exit(main())
