#!/usr/bin/env python3
"""Build Teekaja's town distance table from the road graph in data/.

Reads the data through tools/roadgraph.py (which says what each file holds),
computes the shortest road distance between every pair of the 59 towns, keeps
the stated cells (data/stated.csv) exactly, checks the graph, its traces and
the finished table, and writes

    data/graph_check.txt          what the checks found
    data/junction_addresses.csv   every node's address on its roads
    data/town_boards.csv          the boards that place the towns' centres
    data/distances.csv            the finished table
    src/towns/DistanceTable.inc   the same table as a C++ initializer

    python3 tools/build_distances.py           check, then write
    python3 tools/build_distances.py --check   check, and fail unless the
                                               three written files are
                                               already exactly what would be
                                               written
    python3 tools/build_distances.py --update  first give every stretch whose
                                               two ends have addresses on its
                                               road (junction_addresses.csv)
                                               those addresses and their
                                               difference in roads.csv, and
                                               every access stretch the length
                                               its boards give, then check
                                               and write
    python3 tools/build_distances.py --route FROM TO
                                               print the way behind one cell
                                               of the table, stretch by
                                               stretch, with the sources

Python 3.11 standard library only; the output is byte-for-byte reproducible.

Island rule: the Sõru–Triigi ferry joins Hiiumaa and Saaremaa (with Muhu),
and only journeys between those two islands may use it.  Every journey to or
from the mainland uses the island's own mainland ferry (Rohuküla–Heltermaa or
Virtsu–Kuivastu).
"""

from __future__ import annotations

import csv
from typing import NamedTuple
import io
import re
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from roadgraph import (  # noqa: E402  (the module lives beside this script)
    ADDRESSES_CSV, ADDRESSES_HEADER, ALIASES_CSV, BASES, BOARDS_CSV, CHECK_YEAR, CLASSES, DETOURS_CSV, NODES_CSV,
    REGISTER_DIR, REGISTER_YEAR, ROAD_ENDS_CSV, ROADS_CSV, Board, ROADS_HEADER, ROOT, RULES_CSV, STATED_CSV,
    STRAIGHT_SLACK_KM,
    STRETCH_RATIO, TOWN_BOARDS_CSV, TOWN_BOARDS_HEADER, VALIDATION_CSV, ANSWERS_CSV, Addresses, AnswerKey,
    DataError, Detour, Graph, Stated, Stretch, Validation, address_text, spec_covers, board_distance, great_circle_km,
    km_text, read_answers, read_detours, read_validation, straight_km, tenths_of_metres, whole_km)

DATA = ROOT / "data"
CHECK_TXT = DATA / "graph_check.txt"
DISTANCES_CSV = DATA / "distances.csv"
TABLE_INC = ROOT / "src" / "towns" / "DistanceTable.inc"

TOLERANCE_KM = 3          # allowed error against a stated distance from Tallinn

# Between mainland towns this far apart, a road distance beyond this ratio
# means the graph misses a road, unless water or a missing crossing forces it.
PAIR_MIN_STRAIGHT_KM = 20
PAIR_RATIO = 1.6
# The sweep: every town against its nearest towns by straight line.  Between
# near neighbours even a modest detour means a missing road, unless water, a
# border or a roadless bog forces it; this catches what the long-range ratio
# above lets through.
SWEEP_NEIGHBOURS = 6
SWEEP_RATIO = 1.45
# A validation figure may differ from the table by this much.
VALIDATION_SHARE = 0.10
VALIDATION_SHORT_KM = 5
MIN_VALIDATION_PAIRS = 40
# No computed cell is shorter than the straight line between its towns: the
# cell is whole km (half a km) and the towns' positions are good to about
# half a km, hence the slack.
CELL_STRAIGHT_SLACK_KM = 1.0

# The boards.  A board's figure is whole km, so the graph agrees with it
# within BOARD_NEAR_KM; one more than BOARD_FAR_KM off must be answered in
# check_answers.csv.  A board this near a town's centre stands in the town,
# and its figure for another town is that pair's cell of the table.
BOARD_NEAR_KM = 1
BOARD_FAR_KM = 3
BOARD_IN_TOWN_KM = 1.5
CELL_NEAR_KM, CELL_FAR_KM = 2, 4

# Goals, reported against the figures (a real road that misses one is a
# question to answer, not a reason to bend a length).
TARGET_ADDRESSED_SHARE = 0.95      # of the national roads' km, from addresses
TARGET_BOARDS_NEAR = 0.90          # of the boards' figures, within BOARD_NEAR_KM
TARGET_BOARDS_FAR = 0.98           # within BOARD_FAR_KM
TARGET_CELLS_NEAR = 0.92           # of the boards in a town, within CELL_NEAR_KM
TARGET_CELLS_FAR = 0.98
TARGET_VALIDATION_MEDIAN = 0.01

# Every file the table is made from, named in the generated table's header.
INPUTS = (NODES_CSV, ROADS_CSV, RULES_CSV, STATED_CSV, ADDRESSES_CSV, TOWN_BOARDS_CSV, BOARDS_CSV,
          ALIASES_CSV, ROAD_ENDS_CSV, REGISTER_DIR / f"sections_{REGISTER_YEAR}.csv",
          REGISTER_DIR / f"sections_{CHECK_YEAR}.csv",
          DETOURS_CSV, VALIDATION_CSV, ANSWERS_CSV)
INC_HEADER = ("// generated by tools/build_distances.py \u2014 do not edit; from "
              + ", ".join(str(p.relative_to(ROOT)) for p in INPUTS))

Answers = dict[AnswerKey, str]

# --------------------------------------------------------------------------
# Checks; each returns (report lines, problems)

def check_stretches(g: Graph, answers: Answers) -> tuple[list[str], list[str]]:
    """Every road stretch at least the straight line between its ends and at
    most STRETCH_RATIO times it.  A register stretch's length is its road's
    own measure: where the positions of its nodes contradict it, a node
    stands off the point of the road its address names, and that must be
    answered (kind position) rather than the length changed."""
    problems = []
    ratios = []
    ferries = []
    positions: list[str] = []
    answered = {key for kind, key in answers if kind == "position"}
    for s in g.stretches:
        line = g.nodes[s.a].name + "-" + g.nodes[s.b].name
        if s.ferry:
            # A crossing counts as the road km the published distances give
            # it, which need not be the sea distance between the two towns.
            ferries.append(f"{line} {s.length / 10} km (straight line "
                           f"{straight_km(g.nodes[s.a], g.nodes[s.b]):.1f} km between the town nodes)")
            continue
        straight = straight_km(g.nodes[s.a], g.nodes[s.b])
        km = s.length / 10
        ratios.append(km / straight if straight > 0 else 1.0)
        short = km < straight - STRAIGHT_SLACK_KM
        long = km > STRETCH_RATIO * max(straight, 1.0) and not s.long_because
        if s.basis == "register":
            key = frozenset((s.a, s.b))
            if (short or long) and key not in answered:
                problems.append(f"{s.where} {line}: its addresses on road {s.road} give {km} km, "
                                f"{'shorter than' if short else f'{km / straight:.2f} times'} the straight line "
                                f"{straight:.1f} km between its nodes; a node stands off its address: place it, "
                                f"or answer where the road runs in check_answers.csv (kind position)")
            elif (short or long):
                positions.append(f"    {line} road {s.road} km {address_text(s.from_m)}-{address_text(s.to_m)}: "  # type: ignore[arg-type]
                                 f"{km} km, straight line {straight:.1f} km; {answers[('position', key)]}")
            elif key in answered:
                problems.append(f"check_answers.csv: position {s.a}-{s.b}: {km} km is no longer against the "
                                f"straight line {straight:.1f} km; remove its answer")
            continue
        if km < straight - STRAIGHT_SLACK_KM:
            problems.append(f"{s.where} {line}: {km} km is shorter than the straight line {straight:.1f} km")
        if km > STRETCH_RATIO * max(straight, 1.0) and not s.long_because:
            problems.append(f"{s.where} {line}: {km} km is {km / straight:.2f} times the straight line "
                            f"{straight:.1f} km; say why in long_because")
    by_class = {c: [s for s in g.stretches if s.cls == c] for c in CLASSES}
    ratios.sort()
    lines = [
        "Stretches",
        f"  nodes {len(g.nodes)} (towns {g.count}, junctions "
        f"{sum(1 for n in g.nodes.values() if n.kind == 'junction')}, ports "
        f"{sum(1 for n in g.nodes.values() if n.kind == 'port')})",
        f"  stretches {len(g.stretches)}: " + ", ".join(f"{c} {len(by_class[c])}" for c in CLASSES),
        f"  total {sum(s.length for s in g.stretches) / 10:.1f} km; by basis: "
        + "; ".join(f"{b} {sum(1 for s in g.stretches if s.basis == b)} stretches "
                    f"{sum(s.length for s in g.stretches if s.basis == b) / 10:.1f} km" for b in BASES),
        f"  length / straight line of the road stretches: min {ratios[0]:.2f}, "
        f"median {ratios[len(ratios) // 2]:.2f}, max {ratios[-1]:.2f}; "
        f"{sum(1 for s in g.stretches if s.long_because)} say why they are longer than "
        f"{STRETCH_RATIO} times",
        "  ferries count as published, not checked against the straight line: " + "; ".join(ferries),
        f"  register stretches whose nodes' positions contradict their addresses, answered "
        f"(check_answers.csv, kind position): {len(positions)}",
        *positions,
        "",
    ]
    for kind, key in answers:
        if kind == "position" and (key not in g.by_ends or g.by_ends[key].basis != "register"):  # type: ignore[index]
            problems.append(f"check_answers.csv: position {'-'.join(sorted(key))}: no register stretch; "  # type: ignore[arg-type]
                            f"remove its answer")
    return lines, problems


def route_text(g: Graph, route: list[str]) -> str:
    return " - ".join(g.nodes[n].name for n in route)


def check_tallinn(g: Graph, st: Stated, answers: Answers
                  ) -> tuple[list[str], list[str], list[tuple[int, int, str]]]:
    """Each stated distance from Tallinn against the whole graph, the trunk
    roads and the main roads alone.  Returns also the towns whose stated
    figure follows the main roads where the graph knows a shorter way."""
    lines = [
        "Distances from Tallinn: the stated figure against the shortest path over",
        "  graph: all roads",
        "  trunk: main and basic roads, ferries, the two towns' own access stretches",
        "  main:  main roads, ferries, the two towns' own access stretches",
        "",
        f"{'idx':>3}  {'town':<14} {'stated':>6} {'graph':>7} {'trunk':>7} {'main':>7}  matched by",
    ]
    problems = []
    by_main_roads = []
    unmatched = []

    def text(t: int | None) -> str:
        return "      -" if t is None else f"{t / 10:7.1f}"

    for i in range(g.count):
        if i == g.hub:
            continue
        ref = st.from_tallinn[i]
        found = {"graph": g.tenths(g.hub, i),
                 "trunk": g.trunk_tenths(g.hub, i),
                 "main": g.trunk_tenths(g.hub, i, ("main",))}
        matched = [k for k, t in found.items() if t is not None and abs(whole_km(t) - ref) <= TOLERANCE_KM]
        lines.append(f"{i:>3}  {g.names[i]:<14} {ref:>6} {text(found['graph'])} {text(found['trunk'])} "
                     f"{text(found['main'])}  {', '.join(matched) or 'NONE'}")
        answer = answers.get(("tallinn", frozenset((g.hub, i))))
        if not matched and answer:
            unmatched.append(f"  {g.names[i]}: stated {ref}, graph {text(found['graph']).strip()}; {answer}")
        elif matched and answer:
            problems.append(f"check_answers.csv: Tallinn-{g.names[i]} is matched now; remove its answer")
        if not matched and not answer:
            problems.append(f"Tallinn-{g.names[i]} stated {ref} km: graph {text(found['graph']).strip()}, "
                            f"trunk {text(found['trunk']).strip()}, main {text(found['main']).strip()}; "
                            f"none within {TOLERANCE_KM} km")
        elif matched and "graph" not in matched and whole_km(found["graph"]) < ref:
            by_main_roads.append((i, whole_km(found["graph"]), route_text(g, g.route(g.hub, i))))
    lines += ["", "Stated figures from Tallinn that no route of the graph gives (check_answers.csv):"]
    lines += unmatched or ["  none"]
    lines += ["", "Stated figures from Tallinn that follow the main roads where the graph knows",
              "a shorter way (the table keeps the stated figure):"]
    for i, km, via in by_main_roads:
        lines.append(f"  {g.names[i]}: stated {st.from_tallinn[i]}, graph {km} by {via}")
    if not by_main_roads:
        lines.append("  none")
    lines.append("")
    return lines, problems, by_main_roads


def build_table(g: Graph, st: Stated, legs: frozenset[tuple[int, int]] = frozenset()) -> list[list[int]]:
    """Shortest paths rounded half up to whole km, and the stated cells as
    stated; a computed cell that a stated figure shorter than every route of
    the graph (legs) makes shorter takes that way (ways_through_stated)."""
    m = [[0 if i == j else whole_km(g.tenths(i, j)) for j in range(g.count)]
         for i in range(g.count)]
    for (i, j), (tenths_km, _) in ways_through_stated(g, st, legs).items():
        m[i][j] = whole_km(tenths_km)
    for (i, j), km in st.cells.items():
        m[i][j] = km
    return m


def short_stated_legs(g: Graph, st: Stated, answers: Answers) -> frozenset[tuple[int, int]]:
    """Stated distances from the hub (Tallinn) shorter than the graph's way:
    the road administration's figure is a way of its own, and a journey
    through Tallinn may take it, so that no cell is longer than the way
    through Tallinn by the table's own stated cells."""
    return frozenset((i, j) for (i, j), km in st.cells.items()
                     if g.hub in (i, j) and km < whole_km(g.tenths(i, j)))


def ways_through_stated(g: Graph, st: Stated, legs: frozenset[tuple[int, int]]
                        ) -> dict[tuple[int, int], tuple[int, tuple[int, int]]]:
    """The computed cells whose shortest way takes one of the legs as if it
    were a road: by cell, the way's length in tenths of a km and the leg.
    Otherwise the table would say, for one, that Loksa-Keila is longer than
    Loksa-Tallinn-Keila by its own stated cells."""
    ways = {}
    for i in range(g.count):
        for j in range(g.count):
            if i == j or (i, j) in st:
                continue
            best = g.tenths(i, j)
            for a, b in sorted(legs):
                if i in (a, b) and j in (a, b):
                    continue
                # The island rule of the journey i-j holds for its parts too.
                via = (g.tenths_between(i, a, i, j) + 10 * st.cells[(a, b)] + g.tenths_between(b, j, i, j))
                if via < best:
                    best, ways[(i, j)] = via, (via, (a, b))
    return ways


def detour_allowed(g: Graph, i: int, k: int, j: int) -> bool:
    """A detour that chains the inter-island ferry into a mainland journey."""
    if g.island(i) is not None and g.island(j) is not None:
        return False
    return g.between_islands(i, k) or g.between_islands(k, j)


def report_ways_through_stated(g: Graph, st: Stated, legs: frozenset[tuple[int, int]]
                               ) -> tuple[list[str], list[str]]:
    """The cells that take a stated figure shorter than every route of the
    graph, by leg, so that what they change stays in view."""
    ways = ways_through_stated(g, st, legs)
    lines = ["Cells through a stated distance from Tallinn shorter than the graph's way:"]
    for a, b in sorted(legs):
        if a > b and (b, a) in legs:
            continue
        using = [(i, j) for (i, j), (_, leg) in ways.items() if set(leg) == {a, b}]
        gain = max((whole_km(g.tenths(i, j)) - whole_km(ways[(i, j)][0]) for i, j in using), default=0)
        lines.append(f"  {g.names[a]}-{g.names[b]}: stated {st.cells[(a, b)]}, graph {km_text(g.tenths(a, b))}; "
                     f"{len(using)} cells take it, at most {gain} km shorter than by the graph")
    if len(lines) == 1:
        lines.append("  none")
    lines.append("")
    return lines, []


def check_table(g: Graph, m: list[list[int]], st: Stated) -> list[str]:
    problems = []
    n = g.count
    off = [(m[i][j], i, j) for i in range(n) for j in range(n) if i != j]
    for i in range(n):
        if m[i][i] != 0:
            problems.append(f"diagonal ({i},{i}) is {m[i][i]}, not 0")
    rules = g.rules
    low, high = rules.smallest, rules.largest
    for v, i, j in off:
        if not low <= v <= high:
            problems.append(f"({i},{j}) {g.names[i]}-{g.names[j]} = {v} outside {low}..{high}")
    for km, (a, b), which in ((low, rules.smallest_pair, "smallest"), (high, rules.largest_pair, "largest")):
        found = sorted((i, j) for v, i, j in off if v == km)
        if found != sorted([(a, b), (b, a)]):
            problems.append(f"{km} km must be the {which} value, only at {a}-{b}; found at {found}")
    one_way = [set(p) for p in st.one_way()]
    for v, i, j in off:
        if i < j and m[j][i] != v and {i, j} not in one_way:
            problems.append(f"({i},{j}) = {v} but ({j},{i}) = {m[j][i]}")
    for x, y in st.one_way():
        if m[x][y] == m[y][x]:
            problems.append(f"({x},{y}) and ({y},{x}) must differ")
    # A computed cell is a shortest path, so only rounding can let a detour
    # through a third town beat it; the stated cells may follow main roads.
    for v, i, j in off:
        if (i, j) in st:
            continue
        for k in range(n):
            if k in (i, j):
                continue
            detour = m[i][k] + m[k][j]
            if detour < v - TOLERANCE_KM and not detour_allowed(g, i, k, j):
                problems.append(
                    f"({i},{j}) {g.names[i]}-{g.names[j]} = {v} is beaten by "
                    f"{v - detour} km via {g.names[k]} ({m[i][k]} + {m[k][j]} = {detour})")
    return problems


class RatioFindings:
    """Town pairs whose table value is far above the straight line between
    them: the long-range ratio check and the sweep ask the same question of
    different pairs with different limits."""

    def __init__(self, g: Graph, m: list[list[int]], pairs: list[tuple[int, int]], limit: float,
                 detours: dict[frozenset[int], Detour]) -> None:
        self.ratios = []          # (ratio, i, j, km, straight) for every pair
        self.flagged = []         # the same for the pairs above the limit
        self.used: set[frozenset[int]] = set()
        self.unlisted = []
        for i, j in pairs:
            straight = g.straight(i, j)
            # Both directions: a stated cell may be stated one way only.
            km = max(m[i][j], m[j][i])
            found = (km / straight, i, j, km, straight)
            self.ratios.append(found)
            if found[0] <= limit:
                continue
            self.flagged.append(found)
            if frozenset((i, j)) in detours:
                self.used.add(frozenset((i, j)))
            else:
                self.unlisted.append(found)


def long_range_pairs(g: Graph) -> list[tuple[int, int]]:
    return [(i, j) for i in range(g.count) for j in range(i + 1, g.count)
            if g.island(i) is None and g.island(j) is None and g.straight(i, j) >= PAIR_MIN_STRAIGHT_KM]


def check_ratios(g: Graph, m: list[list[int]], st: Stated, detours: dict[frozenset[int], Detour]
                 ) -> tuple[list[str], list[str], set[frozenset[int]]]:
    """Every mainland pair far enough apart, stated cells included: a typo in
    a stated cell is as wrong as a missing road."""
    found = RatioFindings(g, m, long_range_pairs(g), PAIR_RATIO, detours)
    problems = [f"{g.names[i]}-{g.names[j]}: {km} km is {ratio:.2f} times the straight line {straight:.1f} km; "
                f"a road is missing, or list the pair in known_detours.csv with the reason"
                for ratio, i, j, km, straight in found.unlisted]
    ratios = sorted(found.ratios)

    def is_stated(r: tuple) -> bool:
        return (r[1], r[2]) in st or (r[2], r[1]) in st

    def spread(rs: list[tuple]) -> str:
        if not rs:
            return "none"
        q = lambda f: rs[min(len(rs) - 1, int(f * len(rs)))][0]
        return (f"{len(rs)} pairs, min {rs[0][0]:.2f} ({g.names[rs[0][1]]}-{g.names[rs[0][2]]}), "
                f"median {q(0.5):.2f}, 90th percentile {q(0.9):.2f}, "
                f"max {rs[-1][0]:.2f} ({g.names[rs[-1][1]]}-{g.names[rs[-1][2]]})")

    lines = [
        f"Table / straight line for mainland pairs at least {PAIR_MIN_STRAIGHT_KM} km apart",
        f"  computed cells: {spread([r for r in ratios if not is_stated(r)])}",
        f"  stated cells:   {spread([r for r in ratios if is_stated(r)])}",
        f"  above {PAIR_RATIO}: {len(found.flagged)}, all listed as known detours:",
    ]
    for pair in sorted(found.used, key=sorted):
        i, j = sorted(pair)
        lines.append(f"    {g.names[i]}-{g.names[j]}: {m[i][j]} km, {m[i][j] / g.straight(i, j):.2f} times")
    lines.append("")
    return lines, problems, found.used


def nearest_pairs(g: Graph) -> list[tuple[int, int]]:
    """Every town with each of its nearest towns by straight line, as pairs
    (i < j); ties are broken by town index, so the set is deterministic."""
    pairs = set()
    for i in range(g.count):
        near = sorted((round(g.straight(i, j), 6), j) for j in range(g.count) if j != i)
        for _, j in near[:SWEEP_NEIGHBOURS]:
            pairs.add((min(i, j), max(i, j)))
    return sorted(pairs)


def check_sweep(g: Graph, m: list[list[int]], detours: dict[frozenset[int], Detour]
                ) -> tuple[list[str], list[str], set[frozenset[int]]]:
    """Between near neighbours, a table value far above the straight line
    must be explained by water, a border or a bog (known_detours.csv)."""
    pairs = nearest_pairs(g)
    found = RatioFindings(g, m, pairs, SWEEP_RATIO, detours)
    problems = [f"sweep: {g.names[i]}-{g.names[j]}: {km} km is {ratio:.2f} times the straight "
                f"line {straight:.1f} km between near neighbours; a road is missing, or list the "
                f"pair in known_detours.csv with the water, border or bog and a page that shows it"
                for ratio, i, j, km, straight in found.unlisted]
    # A listing whose reason is still "left for review" names no water, border
    # or bog yet: it is counted apart so that the open questions stay in view.
    review = [f for f in found.flagged
              if frozenset(f[1:3]) in detours and detours[frozenset(f[1:3])].for_review()]
    worst = max(r[0] for r in found.ratios)
    lines = [f"Sweep: each town and its {SWEEP_NEIGHBOURS} nearest towns by straight line",
             f"  {len(pairs)} pairs; table / straight line at most {worst:.2f}; "
             f"{len(found.flagged)} above {SWEEP_RATIO}, all listed as known detours, "
             f"{len(review)} of them left for review:"]
    for f in found.flagged:
        ratio, i, j, km, straight = f
        lines.append(f"    {g.names[i]}-{g.names[j]}: {km} km over {straight:.1f} km, {ratio:.2f} times"
                     + ("; left for review" if f in review else ""))
    lines.append("")
    return lines, problems, found.used


def check_detours(g: Graph, m: list[list[int]], detours: dict[frozenset[int], Detour],
                  used: set[frozenset[int]]) -> tuple[list[str], list[str]]:
    """A listed detour must still be one, for the long-range ratio or the
    sweep; once its road is found, it leaves the list."""
    problems = []
    lines = ["Known detours (known_detours.csv)"]
    for pair in sorted(detours, key=sorted):
        i, j = sorted(pair)
        if pair not in used:
            problems.append(f"known_detours.csv: {g.names[i]}-{g.names[j]} is no detour (at most {PAIR_RATIO} "
                            f"times the straight line, and at most {SWEEP_RATIO} times between near "
                            f"neighbours); remove it")
        lines.append(f"  {g.names[i]}-{g.names[j]}: {m[i][j]} km, {m[i][j] / g.straight(i, j):.2f} times; "
                     f"{detours[pair].reason} ({detours[pair].source})")
    lines.append("")
    return lines, problems


def check_cells_straight(g: Graph, m: list[list[int]], st: Stated, answers: Answers
                         ) -> tuple[list[str], list[str]]:
    """No computed cell shorter than the straight line between its two towns
    (less CELL_STRAIGHT_SLACK_KM): a shorter one means a length or a
    position is wrong, unless it is answered (kind straight)."""
    lines, problems = [], []
    ratios = []
    for i in range(g.count):
        for j in range(i + 1, g.count):
            if (i, j) in st.cells or (j, i) in st.cells:
                continue
            straight = g.straight(i, j)
            km = min(m[i][j], m[j][i])
            ratios.append((km / straight, g.names[i], g.names[j], km, straight))
            key = ("straight", frozenset((i, j)))
            pair = f"{g.names[i]}-{g.names[j]}"
            if km < straight - CELL_STRAIGHT_SLACK_KM:
                if key in answers:
                    lines.append(f"    {pair}: {km} km, straight line {straight:.1f} km; {answers[key]}")
                else:
                    problems.append(f"{pair}: the computed cell {km} km is shorter than the straight line "
                                    f"{straight:.1f} km between the towns; a length or a position is wrong, or "
                                    f"answer it in check_answers.csv (kind straight)")
            elif key in answers:
                problems.append(f"check_answers.csv: straight {pair}: {km} km is no longer shorter than the "
                                f"straight line {straight:.1f} km; remove its answer")
    for kind, key in answers:
        if kind == "straight" and any(st_key in st.cells for st_key in permutations(key)):
            problems.append(f"check_answers.csv: straight {'-'.join(g.names[k] for k in sorted(key))}: "
                            f"a stated cell, not checked; remove its answer")
    ratios.sort()
    r, a, b, km, straight = ratios[0]
    head = [f"Computed cells against the straight line between their towns (slack {CELL_STRAIGHT_SLACK_KM} km)",
            f"  {len(ratios)} computed pairs; the smallest ratio {r:.2f} ({a}-{b}: {km} km over {straight:.1f} km)",
            f"  shorter than the straight line less the slack: {len(lines)}, answered in check_answers.csv "
            f"(kind straight)"]
    return head + lines + [""], problems


def permutations(key: frozenset[int]) -> list[tuple[int, int]]:
    i, j = sorted(key)
    return [(i, j), (j, i)]


def check_roads_answered(g: Graph, answers: Answers
                         ) -> tuple[list[str], list[str]]:
    """The roads that pages point to and the graph does not have: what was
    searched and found (check_answers.csv, kind 'road')."""
    lines = ["Roads pointed to but not in the graph, and what was searched and found (check_answers.csv):"]
    for kind, pair in sorted((k for k in answers if k[0] == "road"), key=lambda k: sorted(k[1])):  # type: ignore[arg-type]
        if kind == "road":
            i, j = sorted(pair)
            lines.append(f"  {g.names[i]}-{g.names[j]}: {answers[(kind, pair)]}")
    if len(lines) == 1:
        lines.append("  none")
    lines.append("")
    return lines, []


def check_validation(g: Graph, m: list[list[int]], pairs: list[Validation],
                     answers: Answers) -> tuple[list[str], list[str]]:
    problems = []
    lines = ["Validation: road distances stated on public pages against the table",
             "",
             f"  {'pair':<30} {'page':>5} {'table':>6} {'diff':>5}"]
    within = 0
    explained = []
    disagreeing = set()
    for v in pairs:
        table = m[v.i][v.j]
        diff = table - v.km
        allowed = max(VALIDATION_SHARE * v.km, VALIDATION_SHORT_KM)
        ok = abs(diff) <= allowed
        within += ok
        pair = f"{g.names[v.i]}-{g.names[v.j]}"
        lines.append(f"  {pair:<30} {v.km:>5} {table:>6} {diff:>+5}{'' if ok else '  <-- off'}")
        answer = answers.get(("validation", frozenset((v.i, v.j))))
        if not ok:
            disagreeing.add(frozenset((v.i, v.j)))
            if answer:
                explained.append(f"  {pair}: page {v.km}, table {table}; {answer}")
            else:
                problems.append(f"{v.where} {pair}: page {v.km} km, table {table} km ({diff:+d}); "
                                f"allowed {allowed:.1f}; find out why (check_answers.csv)")
    if len(pairs) < MIN_VALIDATION_PAIRS:
        problems.append(f"validation.csv: {len(pairs)} pairs, at least {MIN_VALIDATION_PAIRS} needed")
    distinct = {frozenset((v.i, v.j)) for v in pairs}
    for kind, pair in answers:
        if kind == "validation" and pair not in disagreeing:
            i, j = sorted(pair)
            problems.append(f"check_answers.csv: no figure for {g.names[i]}-{g.names[j]} disagrees; "
                            f"remove its answer")
    errors = [abs(m[v.i][v.j] - v.km) / v.km for v in pairs]
    median = statistics.median(errors) if errors else 0.0
    lines += ["", f"  {len(pairs)} figures for {len(distinct)} pairs; {within} within "
              f"{VALIDATION_SHARE:.0%} (or {VALIDATION_SHORT_KM} km)",
              goal("median error", median, TARGET_VALIDATION_MEDIAN,
                   f"{median:.1%} (worst {max(errors, default=0.0):.1%})", at_most=True), "",
              "  Figures that disagree, and what was found out (check_answers.csv):"]
    lines += explained or ["    none"]
    lines.append("")
    return lines, problems


# --------------------------------------------------------------------------
# Addresses, and the boards against the graph and the table

def percent(part: float, whole: float) -> str:
    return f"{part / whole:.1%}" if whole else "none"


def goal(name: str, value: float, target: float, text: str, at_most: bool = False) -> str:
    met = value <= target if at_most else value >= target
    return f"    {name}: {text} (goal {'at most ' if at_most else 'at least '}{target:.0%}), {'met' if met else 'NOT met'}"





def share_goals(near_name: str, near: int, near_target: float, far_name: str, far: int, far_target: float,
                total: int) -> list[str]:
    """The two goals on a set of figures: the share near, and the share not
    far off."""
    return ["  Goals:",
            goal(near_name, near / total if total else 0.0, near_target,
                 f"{percent(near, total)} ({near} of {total})"),
            goal(far_name, 1 - far / total if total else 0.0, far_target,
                 f"{percent(total - far, total)} ({total - far} of {total})")]


def national(s: Stretch) -> bool:
    """A stretch of a national road: main, basic or secondary."""
    return s.cls in ("main", "basic", "secondary")


def check_addresses(g: Graph, addr: Addresses, answers: Answers) -> tuple[list[str], list[str], dict[str, float]]:
    """Every register stretch must carry the addresses that the data gives
    its ends, and its length must be their difference; every access stretch
    whose boards give its length must have it; a stretch that no road of the
    register carries must be answered.  Returns also the figures."""
    problems = []
    for s in g.stretches:
        ends = addr.ends(s) if s.road in addr.register else None
        if s.basis == "register":
            if ends is None:
                problems.append(f"{s.where} {s.a}-{s.b}: no address for both ends on road {s.road}; "
                                f"run python3 tools/build_distances.py --update")
            elif (s.from_m, s.to_m) != (ends[0].m, ends[1].m):
                problems.append(f"{s.where} {s.a}-{s.b}: addresses {address_text(s.from_m)}-{address_text(s.to_m)} "  # type: ignore[arg-type]
                                f"on road {s.road}, but the data gives {address_text(ends[0].m)}-"
                                f"{address_text(ends[1].m)}; run python3 tools/build_distances.py --update")
        elif ends is not None:
            problems.append(f"{s.where} {s.a}-{s.b}: both ends have addresses on road {s.road}, so its basis "
                            f"is register; run python3 tools/build_distances.py --update")
        if s.basis == "signs" and s.key not in addr.access:
            problems.append(f"{s.where} {s.a}-{s.b}: no board gives its length any more")
        if s.key in addr.access and s.basis != "signs":
            problems.append(f"{s.where} {s.a}-{s.b}: the boards give its length; run python3 tools/build_distances.py --update")
        if s.key in addr.access and s.basis == "signs" and addr.access[s.key][0] != s.length:
            problems.append(f"{s.where} {s.a}-{s.b}: {km_text(s.length)} km, but the boards give "
                            f"{km_text(addr.access[s.key][0])}; run python3 tools/build_distances.py --update")
    for node, (lat, lon, source) in sorted((addr.placements | addr.board_points).items()):
        n = g.nodes[node]
        if (n.lat_text, n.lon_text) != (lat, lon):
            problems.append(f"nodes.csv {node}: the boards put the junction at {lat},{lon} ({source}), not at "
                            f"{n.lat_text},{n.lon_text}; run python3 tools/build_distances.py --update")
    unanswered = [s for s in g.stretches if national(s) and s.basis != "register"
                  and (not s.road or s.road in addr.unknown_roads)
                  and ("stretch", frozenset((s.a, s.b))) not in answers]
    for s in unanswered:
        problems.append(f"{s.where} {s.a}-{s.b}: no road of the register carries it; answer which public road "
                        f"it is in check_answers.csv (kind stretch)")
    for (kind, key) in answers:
        if kind == "stretch":
            s = g.by_ends.get(key)  # type: ignore[arg-type]
            if s is None or s.basis == "register":
                problems.append(f"check_answers.csv: stretch {'-'.join(sorted(key))} "  # type: ignore[arg-type]
                                f"{'is no stretch of roads.csv' if s is None else 'has its addresses now'}; "
                                f"remove its answer")
    road_km = [s for s in g.stretches if national(s)]
    total = sum(s.length for s in road_km)
    by_basis = {b: [s for s in road_km if s.basis == b] for b in ("register", "signs", "published", "estimate")}
    addressed = sum(s.length for s in by_basis["register"])
    figures = {"addressed": addressed / total if total else 0.0}
    sources: dict[str, int] = {}
    for a in addr.addresses.values():
        kind = a.source.split(":")[0].split(" (")[0]
        kind = ("board" if kind.startswith("board") else "position" if kind.startswith("by position")
                else "town centre" if kind.startswith("the town") else kind)
        sources[kind] = sources.get(kind, 0) + 1
    lines = ["Addresses (junction_addresses.csv, town_boards.csv)",
             f"  {len(addr.addresses)} addresses of nodes on their roads: "
             + ", ".join(f"{k} {v}" for k, v in sorted(sources.items())),
             f"  {len(addr.town_boards)} board figures place the towns' centres and access stretches "
             f"(town_boards.csv)",
             f"  national-road stretches {len(road_km)}, {total / 10:.1f} km: "
             + "; ".join(f"{b} {len(v)} stretches {sum(s.length for s in v) / 10:.1f} km" for b, v in by_basis.items()),
             f"  stretches without a register road measured by their boards: {len(addr.access)} "
             f"({sum(1 for s in g.stretches if s.cls == 'access' and s.key in addr.access)} of the "
             f"{sum(1 for s in g.stretches if s.cls == 'access')} access stretches)",
             "  Goal:",
             goal("national-road km from addresses", figures["addressed"], TARGET_ADDRESSED_SHARE,
                  f"{percent(addressed, total)} ({addressed / 10:.1f} of {total / 10:.1f} km)"),
             "",
             f"  Roads rebuilt between the surveys (the road's length in {CHECK_YEAR} and {REGISTER_YEAR}, "
             f"for the roads of the graph):"]
    rebuilt = []
    for road in sorted({s.road for s in g.stretches if s.road in addr.register}, key=int):
        new, old = addr.register[road], addr.register_check.get(road)
        if old is None:
            rebuilt.append(f"    road {road}: not in the {CHECK_YEAR} survey")
        elif abs((new.last - new.first) - (old.last - old.first)) >= 500:
            rebuilt.append(f"    road {road} {new.name}: {address_text(old.first)}-{address_text(old.last)} in "
                           f"{CHECK_YEAR}, {address_text(new.first)}-{address_text(new.last)} in {REGISTER_YEAR}")
    lines += rebuilt or ["    none"]
    lines += ["", "  Numbered roads that the register does not hold: " + (", ".join(addr.unknown_roads) or "none"),
              "", "  Stretches of national roads without addresses, with their km:"]
    for s in road_km:
        if s.basis != "register":
            why = ("no register road carries it (check_answers.csv)" if not s.road or s.road in addr.unknown_roads
                   else f"road {s.road}: no address for " + " and ".join(
                       n for n in (s.a, s.b) if (n, s.road) not in addr.addresses))
            lines.append(f"    {s.a}-{s.b} {km_text(s.length)} km {s.basis}; {why}")
    lines.append("")
    return lines, problems, figures


class BoardFigure(NamedTuple):
    board: Board
    town: int
    written: str
    km: int
    graph: int | None      # tenths


def board_figures(g: Graph, addr: Addresses) -> list[BoardFigure]:
    """Every figure of a board for a town of the list, with the graph's
    distance from the board's address to the town."""
    found = []
    for b in addr.boards:
        for t, d, w in addr.named(b):
            found.append(BoardFigure(b, t, w, d, board_distance(g, b, t)))
    return found


def check_boards(g: Graph, addr: Addresses, figures: list[BoardFigure], answers: Answers
                 ) -> tuple[list[str], list[str], dict[str, float]]:
    """The graph against every board's figure for a town of the list; a
    figure more than BOARD_FAR_KM off must be answered."""
    problems = []
    on = [f for f in figures if f.graph is not None]
    near = [f for f in on if abs(f.graph / 10 - f.km) <= BOARD_NEAR_KM]  # type: ignore[operator]
    far = [f for f in on if abs(f.graph / 10 - f.km) > BOARD_FAR_KM]  # type: ignore[operator]
    answered: list[str] = []
    unanswered: list[str] = []
    board_answers = [(key, text) for (kind, key), text in answers.items() if kind == "board"]
    used: set[object] = set()
    for f in far:
        text = (f"board {f.board.oid} road {f.board.road} km {f.board.km}: {f.written} {f.km}, graph "
                f"{km_text(f.graph)} ({f.graph / 10 - f.km:+.1f})")  # type: ignore[operator]
        found = [(key, a) for key, a in board_answers
                 if key[1] == f.town and spec_covers(key[0], f.board.oid, f.board.road, f.board.m)]  # type: ignore[index]
        if found:
            used.add(found[0][0])
            answered.append(f"    {text}; {found[0][1]}")
        else:
            unanswered.append(f"    {text}")
            problems.append(f"{text}: more than {BOARD_FAR_KM} km off; answer it in check_answers.csv (kind board)")
    for key, _ in board_answers:
        if key not in used:
            spec, town = key  # type: ignore[misc]
            what = spec[0] if spec[1:] == (0, 0) else f"{spec[0]} km {address_text(spec[1])}-{address_text(spec[2])}"
            problems.append(f"check_answers.csv: board {what} for {g.names[town]} is not more than "
                            f"{BOARD_FAR_KM} km off; remove its answer")
    figures_out = {"near": len(near) / len(on) if on else 0.0,
                   "far": 1 - len(far) / len(on) if on else 0.0}
    off_graph = len(figures) - len(on)
    lines = ["The boards against the graph: every figure of a board for a town of the list, and the graph's",
             "distance from the board's address on its road to the town",
             f"  {len(figures)} figures on {len({f.board.oid for f in figures})} boards; "  # type: ignore[attr-defined]
             f"{len(on)} stand on a road stretch of the graph, {off_graph} on roads or parts of roads the graph "
             f"does not hold (not measured)",
             *share_goals(f"within {BOARD_NEAR_KM} km", len(near), TARGET_BOARDS_NEAR,
                          f"within {BOARD_FAR_KM} km", len(far), TARGET_BOARDS_FAR, len(on)),
             f"  More than {BOARD_FAR_KM} km off: {len(far)}; answered in check_answers.csv: {len(answered)}"]
    lines += answered or ["    none"]
    lines += [f"  More than {BOARD_FAR_KM} km off and NOT answered yet: {len(unanswered)}"]
    lines += unanswered or ["    none"]
    lines.append("")
    return lines, problems, figures_out


def check_cells(g: Graph, addr: Addresses, m: list[list[int]]) -> tuple[list[str], dict[str, float]]:
    """The table against the boards that stand in a town (within
    BOARD_IN_TOWN_KM of its centre) and name another town of the list."""
    rows = []
    for b in addr.boards:
        for i, t in enumerate(g.town_ids):
            n = g.nodes[t]
            if great_circle_km(b.lat, b.lon, n.lat, n.lon) > BOARD_IN_TOWN_KM:
                continue
            for j, d, w in addr.named(b):
                if j != i:
                    rows.append((i, j, d, b))
    near = [r for r in rows if abs(m[r[0]][r[1]] - r[2]) <= CELL_NEAR_KM]
    far = [r for r in rows if abs(m[r[0]][r[1]] - r[2]) > CELL_FAR_KM]
    figures = {"near": len(near) / len(rows) if rows else 0.0, "far": 1 - len(far) / len(rows) if rows else 0.0}
    lines = [f"The table against the boards in a town (within {BOARD_IN_TOWN_KM} km of its centre) that name "
             f"another town of the list",
             f"  {len(rows)} figures",
             *share_goals(f"cell within {CELL_NEAR_KM} km of the board", len(near), TARGET_CELLS_NEAR,
                          f"cell within {CELL_FAR_KM} km", len(far), TARGET_CELLS_FAR, len(rows)),
             f"  More than {CELL_FAR_KM} km off:"]
    for i, j, d, b in sorted(far, key=lambda r: (r[0], r[1], r[3].oid)):
        lines.append(f"    {g.names[i]}->{g.names[j]}: board {b.oid} (road {b.road} km {b.km}) {d}, "
                     f"table {m[i][j]} ({m[i][j] - d:+d})")
    if not far:
        lines.append("    none")
    lines.append("")
    return lines, figures


def addresses_csv(addr: Addresses) -> str:
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\n")
    w.writerow(ADDRESSES_HEADER)
    for (node, road), a in sorted(addr.addresses.items(), key=lambda x: (x[0][0], int(x[0][1]))):
        w.writerow([node, road, address_text(a.m), a.source])
    return out.getvalue()


def town_boards_csv(g: Graph, addr: Addresses) -> str:
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\n")
    w.writerow(TOWN_BOARDS_HEADER)
    for u in sorted(addr.town_boards, key=lambda u: (u.town, int(u.road), u.board.m, u.board.oid)):
        w.writerow([g.names[u.town], u.road, u.board.oid, u.board.km, u.distance, address_text(u.centre)])
    return out.getvalue()


def write_rows(path: Path, rows: list[list[str]]) -> None:
    """A data file written back row for row, as the csv module quotes it."""
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    with path.open("w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())


def update_roads(g: Graph, addr: Addresses) -> int:
    """Give every stretch whose two ends have addresses on its road those
    addresses, their difference as km and basis register, and every stretch
    without a register road that its boards measure their length (basis
    signs); the rest of roads.csv stays byte for byte."""
    with ROADS_CSV.open(encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    col = {c: ROADS_HEADER.index(c) for c in ROADS_HEADER}
    by_line = {int(s.row["_line"]): s for s in g.stretches}
    changed = 0
    for line_no, row in enumerate(rows[1:], start=2):
        s = by_line.get(line_no)
        if s is None:
            continue
        old = list(row)
        ends = addr.ends(s) if s.road in addr.register else None
        if ends is not None:
            a, b = ends
            row[col["from_km"]], row[col["to_km"]] = address_text(a.m), address_text(b.m)
            row[col["km"]] = km_text(tenths_of_metres(abs(b.m - a.m)))
            row[col["basis"]] = "register"
            row[col["source"]] = (f"Transpordiamet, liiklussageduse statistika {REGISTER_YEAR}; suunaviitade register "
                                  f"(2024-2025): the addresses of its ends (junction_addresses.csv)")
            row[col["note"]] = ""
        elif s.key in addr.access:
            row[col["km"]] = km_text(addr.access[s.key][0])
            row[col["basis"]] = "signs"
            row[col["source"]] = "Transpordiamet, suunaviitade register (2024-2025): " + addr.access[s.key][1]
            row[col["note"]] = ""
        if row != old:
            changed += 1
    write_rows(ROADS_CSV, rows)
    return changed


# --------------------------------------------------------------------------
# The way behind a cell

def source_link(s: Stretch) -> str:
    """A published stretch's first link (or its source's words where it names
    a page without one), or the estimate's note."""
    if s.estimate:
        return "estimate: " + s.note
    found = re.search(r"https?://[^\s;,'\"]+", s.source)
    return "published: " + (found.group(0).rstrip(".:)") if found else s.source)


def stretch_lines(g: Graph, i: int, j: int, addr: Addresses | None = None) -> list[str]:
    """One line per stretch of the graph's way from town i to town j: its
    ends, km, class and road; for a stretch measured by the register its
    addresses in the way's direction and where each comes from, else its
    source."""
    way = g.route(i, j)
    lines = []
    for a, b in zip(way, way[1:]):
        s = g.stretch(a, b)
        head = (f"  {g.nodes[a].name} - {g.nodes[b].name}: {km_text(s.length)} km, "
                f"{s.cls}{' road ' + s.road if s.road and not s.ferry else ''}")
        if s.basis == "register":
            ends = [(a, s.from_m), (b, s.to_m)] if a == s.a else [(a, s.to_m), (b, s.from_m)]
            where = "; ".join(
                f"{g.nodes[n].name} at km {address_text(m)}: "  # type: ignore[arg-type]
                + (addr.addresses[(n, s.road)].source if addr and (n, s.road) in addr.addresses else "junction_addresses.csv")
                for n, m in ends)
            lines.append(f"{head} km {address_text(ends[0][1])}\u2013{address_text(ends[1][1])}, "  # type: ignore[arg-type]
                         f"register {REGISTER_YEAR} and boards: {where}")
        elif s.basis == "signs":
            lines.append(f"{head}, signs: {s.source}")
        else:
            lines.append(f"{head}, {source_link(s)}")
    return lines


def route_lines(g: Graph, st: Stated, m: list[list[int]], i: int, j: int,
                legs: frozenset[tuple[int, int]] = frozenset(), addr: Addresses | None = None) -> list[str]:
    """One line per stretch of the way behind the cell from town i to town
    j, and for a stated cell, or a leg of the way that is one, where it is
    stated; the last line ends with the cell."""
    def stated_line(a: int, b: int) -> str:
        return f"stated: {g.names[a]} -> {g.names[b]} {st.cells[(a, b)]} km, {st.sources[(a, b)]}"

    total = g.tenths(i, j)
    if (i, j) in st:
        return [stated_line(i, j), "the graph's shortest way, for comparison:", *stretch_lines(g, i, j, addr),
                f"{g.names[i]} -> {g.names[j]}: stated (the graph gives {km_text(total)} km): {m[i][j]} km"]
    way = ways_through_stated(g, st, legs).get((i, j))
    if way is None:
        return [*stretch_lines(g, i, j, addr),
                f"{g.names[i]} -> {g.names[j]}: {km_text(total)} km by the graph, rounded half up: {m[i][j]} km"]
    via, (a, b) = way
    lines = [f"by {g.names[a]}-{g.names[b]}, a stated figure that no route of the graph gives (check_answers.csv):",
             *stretch_lines(g, i, a, addr), stated_line(a, b), *stretch_lines(g, b, j, addr)]
    lines.append(f"{g.names[i]} -> {g.names[j]}: {km_text(via)} km with the stated figure "
                 f"(the graph gives {km_text(total)} km), rounded half up: {m[i][j]} km")
    return lines


def print_route(start: str, end: str) -> int:
    g = Graph()
    st = Stated(g.names)
    unknown = [t for t in (start, end) if t not in g.names]
    if unknown:
        print(f"not a town of the list: {', '.join(unknown)}; the towns are: {', '.join(g.names)}",
              file=sys.stderr)
        return 2
    i, j = g.names.index(start), g.names.index(end)
    if i == j:
        print(f"{g.names[i]} -> {g.names[j]}: the same town: 0 km")
        return 0
    legs = short_stated_legs(g, st, read_answers(g.names, g.hub))
    print("\n".join(route_lines(g, st, build_table(g, st, legs), i, j, legs, Addresses(g))))
    return 0


# --------------------------------------------------------------------------
# Output

def distances_csv(names: list[str], m: list[list[int]]) -> str:
    lines = ["," + ",".join(names)]
    lines += [names[i] + "," + ",".join(str(v) for v in row) for i, row in enumerate(m)]
    return "\n".join(lines) + "\n"


def table_inc(m: list[list[int]]) -> str:
    lines = [INC_HEADER]
    lines += ["{" + ", ".join(str(v) for v in row) + "}," for row in m]
    return "\n".join(lines) + "\n"


def read_text(path: Path) -> str | None:
    try:
        return path.read_bytes().decode("utf-8")
    except (OSError, UnicodeDecodeError):
        return None


def write_text(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    with path.open("w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def build(check_only: bool) -> int:
    g = Graph()
    st = Stated(g.names, g.hub)
    addr = Addresses(g)
    detours = read_detours(g.names)
    validation = read_validation(g.names, g.hub)
    answers = read_answers(g.names, g.hub)
    legs = short_stated_legs(g, st, answers)
    m = build_table(g, st, legs)
    report: list[str] = ["Graph check, written by tools/build_distances.py", ""]
    problems: list[str] = []
    ratio_lines, ratio_problems, long_used = check_ratios(g, m, st, detours)
    sweep_lines, sweep_problems, sweep_used = check_sweep(g, m, detours)
    address_lines, address_problems, _ = check_addresses(g, addr, answers)
    board_lines, board_problems, _ = check_boards(g, addr, board_figures(g, addr), answers)
    cell_lines, _ = check_cells(g, addr, m)
    for lines, found in (check_stretches(g, answers), (address_lines, address_problems), (board_lines, board_problems),
                         (cell_lines, []), check_tallinn(g, st, answers)[:2],
                         (ratio_lines, ratio_problems), (sweep_lines, sweep_problems),
                         check_detours(g, m, detours, long_used | sweep_used),
                         check_roads_answered(g, answers), check_cells_straight(g, m, st, answers),
                         report_ways_through_stated(g, st, legs),
                         check_validation(g, m, validation, answers)):
        report += lines
        problems += found
    problems += check_table(g, m, st)
    off = [m[i][j] for i in range(g.count) for j in range(g.count) if i != j]
    report.append(f"Finished table (stated cells kept): smallest {min(off)} km, largest {max(off)} km, "
                  f"{'all checks passed' if not problems else f'{len(problems)} problems'}.")
    text = "\n".join(report) + "\n"
    print(text, end="")
    outputs = {CHECK_TXT: text, ADDRESSES_CSV: addresses_csv(addr), TOWN_BOARDS_CSV: town_boards_csv(g, addr),
               DISTANCES_CSV: distances_csv(g.names, m), TABLE_INC: table_inc(m)}
    if check_only:
        for path, content in outputs.items():
            if read_text(path) != content:
                problems.append(f"{path.relative_to(ROOT)} is not what the data gives; "
                                f"run python3 tools/build_distances.py")
    if problems:
        print("\nFAILED:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        if not check_only:
            for path in (CHECK_TXT, ADDRESSES_CSV, TOWN_BOARDS_CSV):
                write_text(path, outputs[path])
        return 1
    if not check_only:
        for path, content in outputs.items():
            write_text(path, content)
        print(f"wrote {', '.join(str(p.relative_to(ROOT)) for p in outputs)}")
    return 0


def place_junctions(addr: Addresses) -> int:
    """Move every junction that the boards put elsewhere to where they put
    it, with that as its source; the rest of nodes.csv stays byte for
    byte."""
    with NODES_CSV.open(encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    col = {c: rows[0].index(c) for c in ("id", "lat", "lon", "source")}
    changed = 0
    for row in rows[1:]:
        placed = (addr.placements | addr.board_points).get(row[col["id"]]) if row else None
        if placed is not None and (row[col["lat"]], row[col["lon"]]) != placed[:2]:
            row[col["lat"]], row[col["lon"]], row[col["source"]] = placed
            changed += 1
    write_rows(NODES_CSV, rows)
    return changed


def update() -> int:
    moved = place_junctions(Addresses(Graph()))
    print(f"nodes.csv: {moved} junctions placed where the boards put them")
    g = Graph()
    addr = Addresses(g)
    print(f"roads.csv: {update_roads(g, addr)} stretches rewritten")
    return build(check_only=False)


USAGE = "usage: build_distances.py [--check | --update | --route FROM TO]"


def main(argv: list[str]) -> int:
    args = argv[1:]
    try:
        if args == []:
            return build(check_only=False)
        if args == ["--check"]:
            return build(check_only=True)
        if args == ["--update"]:
            return update()
        if len(args) == 3 and args[0] == "--route":
            return print_route(args[1], args[2])
    except DataError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    print(USAGE, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
