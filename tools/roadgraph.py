"""Teekaja's road data: reading and checking the files in data/, and the road graph.

One module for everything that reads the data, so that the generator
(tools/build_distances.py, with its --route and --update), and the picture
(tools/graph_map.py) see the same graph through the same checks.

    data/nodes.csv          towns, junctions and ferry ports with coordinates
    data/roads.csv          road stretches with class, length and source
    data/stated.csv         the distances the road administration states, which
                            the table keeps exactly
    data/traces.csv         the places each stretch's road passes, in order
    data/published_sums.csv published figures that fix the sum of several
                            estimated stretches
    data/known_detours.csv  town pairs whose road must go far round
    data/validation.csv     road distances between towns stated on public pages
    data/check_answers.csv  what was found out where the data and a published
                            figure disagree

Estimates.  A stretch without a published length is an estimate, and its
length follows from its trace: the sum of the great-circle legs through the
published places its road passes, times one winding factor for its class,
fitted on the published stretches of that class.  Where a published figure
fixes the sum of several stretches (kilometre posts around them, a stated
distance from Tallinn), its estimates share what the published stretches
among them leave, in proportion to their traced lengths.  An estimate that
has no trace yet keeps the length in roads.csv and is reported as untraced.

Python 3.11 standard library only.
"""

from __future__ import annotations

import csv
import heapq
import math
import statistics
from dataclasses import dataclass
from decimal import Decimal, InvalidOperation
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
NODES_CSV = DATA / "nodes.csv"
ROADS_CSV = DATA / "roads.csv"
STATED_CSV = DATA / "stated.csv"
TRACES_CSV = DATA / "traces.csv"
SUMS_CSV = DATA / "published_sums.csv"
DETOURS_CSV = DATA / "known_detours.csv"
VALIDATION_CSV = DATA / "validation.csv"
ANSWERS_CSV = DATA / "check_answers.csv"

ROADS_HEADER = ["from", "to", "km", "class", "road", "basis", "source", "note", "long_because"]
TRACES_HEADER = ["from", "to", "seq", "name", "lat", "lon", "source"]
SUMS_HEADER = ["id", "km", "stretches", "source", "note"]
STATED_HEADER = ["from", "to", "km", "direction", "source", "note"]

TOWN_COUNT = 59
TALLINN = 46

CLASSES = ("main", "basic", "secondary", "access", "ferry")
ROAD_CLASSES = CLASSES[:-1]
ANSWER_KINDS = ("tallinn", "validation", "road")
BASES = ("published", "estimate")

# A stretch may not be shorter than the straight line between its ends (the
# coordinates are rounded, hence the slack), and a road much longer than the
# straight line must say why.
STRAIGHT_SLACK_KM = 0.5
STRETCH_RATIO = 1.5

# Traces.  A trace longer than this many times its stretch's straight line
# (and longer than it by more than the margin) has a point off the road's way,
# unless the stretch says why it is long.  A leg longer than FINE_LEG_KM
# leaves the road's line between its two points to a straight line: the
# share of estimated km traced without such legs is one of the figures
# reported.
TRACE_ABSURD_RATIO = 2.0
TRACE_ABSURD_MARGIN_KM = 10.0
FINE_LEG_KM = 12.0

# Winding factors.  A class with fewer published traced stretches than this
# borrows the factor of the class named here, the nearest in kind of road.
MIN_FIT_STRETCHES = 3
BORROWS_FROM = {"access": "secondary", "secondary": "basic", "basic": "main", "main": None}
# How a class's factor is fitted on its published stretches: "sum" (their
# published km over their traced km) or "median" (the median of each one's
# published / traced).  Both are tried, leave-one-out, and the one whose
# median error (then worst) is lower is used; a tie goes to the first.
FITS = ("sum", "median")


class DataError(Exception):
    """A problem in the input data that stops the build at once."""


# --------------------------------------------------------------------------
# Reading CSV files

def read_csv(path: Path, header: list[str]) -> list[dict[str, str]]:
    """Rows as dicts with their line number in '_line'; the header must be
    exactly the one given, so a column moved by hand is caught."""
    try:
        with path.open(encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
    except OSError as e:
        raise DataError(f"cannot read {path}: {e}") from e
    if not rows or rows[0] != header:
        raise DataError(f"{path.name}: header must be {','.join(header)}")
    result = []
    for line_no, row in enumerate(rows[1:], start=2):
        if not row:
            continue
        if len(row) != len(header):
            raise DataError(f"{path.name} line {line_no}: expected {len(header)} fields, got {len(row)}")
        result.append(dict(zip(header, row)) | {"_line": str(line_no)})
    return result


def coordinate(text: str, low: float, high: float, where: str) -> float:
    parts = text.split(".")
    if len(parts) != 2 or len(parts[1]) != 4:
        raise DataError(f"{where}: coordinate {text!r} must have four decimals")
    try:
        value = float(text)
    except ValueError:
        raise DataError(f"{where}: coordinate {text!r} is not a number") from None
    if not low <= value <= high:
        raise DataError(f"{where}: coordinate {text} lies outside Estonia")
    return value


def latitude(text: str, where: str) -> float:
    return coordinate(text, 57.4, 59.9, where)


def longitude(text: str, where: str) -> float:
    return coordinate(text, 21.6, 28.3, where)


def tenths(text: str, where: str) -> int:
    """Parse a length in km with at most one decimal into tenths of a km."""
    try:
        value = Decimal(text)
    except InvalidOperation:
        raise DataError(f"{where}: km {text!r} is not a number") from None
    scaled = value * 10
    if value <= 0 or scaled != scaled.to_integral_value():
        raise DataError(f"{where}: km must be positive with at most one decimal")
    return int(scaled)


def km_text(length_tenths: int) -> str:
    """Tenths of a km as roads.csv writes them: one decimal."""
    return f"{length_tenths // 10}.{length_tenths % 10}"


def whole_km(tenths_km: int) -> int:
    """Round half up to whole km (not half to even: 268.5 km is 269)."""
    return (tenths_km + 5) // 10


def round_tenths(km: float) -> int:
    """A length in km to whole tenths, half up."""
    return math.floor(km * 10 + 0.5)


# --------------------------------------------------------------------------
# Nodes and stretches

class Node:
    def __init__(self, row: dict[str, str]) -> None:
        where = f"nodes.csv line {row['_line']}"
        self.id = row["id"]
        self.name = row["name"]
        self.kind = row["kind"]
        self.lat_text, self.lon_text = row["lat"], row["lon"]
        self.lat = latitude(row["lat"], where)
        self.lon = longitude(row["lon"], where)
        if not row["source"].strip():
            raise DataError(f"{where}: every node needs the source of its coordinates")


def read_nodes() -> tuple[dict[str, Node], list[str], list[str]]:
    """Return (nodes by id, town ids by index, town names by index)."""
    nodes: dict[str, Node] = {}
    town_ids: list[str | None] = [None] * TOWN_COUNT
    header = ["id", "name", "kind", "town_index", "lat", "lon", "source", "note"]
    for row in read_csv(NODES_CSV, header):
        where = f"nodes.csv line {row['_line']}"
        node_id = row["id"]
        if not node_id or node_id in nodes:
            raise DataError(f"{where}: empty or repeated id {node_id!r}")
        if row["kind"] not in ("town", "junction", "port"):
            raise DataError(f"{where}: kind must be town, junction or port")
        if row["kind"] == "town":
            try:
                index = int(row["town_index"])
            except ValueError:
                raise DataError(f"{where}: a town needs a town_index") from None
            if not 0 <= index < TOWN_COUNT:
                raise DataError(f"{where}: town_index {index} is outside 0-{TOWN_COUNT - 1}")
            if town_ids[index] is not None:
                raise DataError(f"{where}: town_index {index} is already {town_ids[index]}'s")
            town_ids[index] = node_id
        elif row["town_index"]:
            raise DataError(f"{where}: only towns have a town_index")
        nodes[node_id] = Node(row)
    missing = [i for i, t in enumerate(town_ids) if t is None]
    if missing:
        raise DataError(f"nodes.csv: no town for index {missing}")
    names = [nodes[t].name for t in town_ids]  # type: ignore[index]
    if len(set(names)) != TOWN_COUNT:
        raise DataError("nodes.csv: town names are not distinct")
    if any(c in n for n in names for c in ',"\n'):
        raise DataError("town names must not contain commas, quotes or line breaks")
    return nodes, town_ids, names  # type: ignore[return-value]


class Stretch:
    def __init__(self, row: dict[str, str]) -> None:
        self.row = row
        self.where = f"roads.csv line {row['_line']}"
        self.a, self.b = row["from"], row["to"]
        self.length = tenths(row["km"], self.where)
        self.cls = row["class"]
        self.road = row["road"]
        self.basis = row["basis"]
        self.source = row["source"].strip()
        self.note = row["note"].strip()
        self.long_because = row["long_because"].strip()
        if self.cls not in CLASSES:
            raise DataError(f"{self.where}: class must be one of {', '.join(CLASSES)}")
        if self.basis not in BASES:
            raise DataError(f"{self.where}: basis must be published or estimate")
        if self.basis == "published" and not self.source:
            raise DataError(f"{self.where}: a published length needs its source")
        if self.basis == "estimate" and not self.note:
            raise DataError(f"{self.where}: an estimate needs a note on how it was judged")
        if (self.cls == "ferry") != (self.road == "ferry"):
            raise DataError(f"{self.where}: ferries, and only ferries, have road 'ferry'")

    @property
    def ferry(self) -> bool:
        return self.cls == "ferry"

    @property
    def estimate(self) -> bool:
        return self.basis == "estimate"

    @property
    def key(self) -> tuple[str, str]:
        return (self.a, self.b)


def read_roads(nodes: dict[str, Node]) -> list[Stretch]:
    stretches: list[Stretch] = []
    seen: set[frozenset[str]] = set()
    for row in read_csv(ROADS_CSV, ROADS_HEADER):
        s = Stretch(row)
        for end in (s.a, s.b):
            if end not in nodes:
                raise DataError(f"{s.where}: unknown node {end!r}")
        if s.a == s.b or frozenset((s.a, s.b)) in seen:
            raise DataError(f"{s.where}: loop or repeated stretch {s.a}-{s.b}")
        seen.add(frozenset((s.a, s.b)))
        stretches.append(s)
    return stretches


# --------------------------------------------------------------------------
# Towns by name: stated figures, detours, validation, answers

def town_by_name(names: list[str], name: str, where: str) -> int:
    try:
        return names.index(name)
    except ValueError:
        raise DataError(f"{where}: {name!r} is not a town of the list") from None


class Stated:
    """The road administration's figures that the table keeps exactly:
    Tallinn's row and column, and a few other cells (stated.csv)."""

    def __init__(self, names: list[str]) -> None:
        self.cells: dict[tuple[int, int], int] = {}
        self.sources: dict[tuple[int, int], str] = {}
        for row in read_csv(STATED_CSV, STATED_HEADER):
            self._add(row, names)
        missing = [names[i] for i in range(TOWN_COUNT) if i != TALLINN and (TALLINN, i) not in self.cells]
        if missing:
            raise DataError(f"stated.csv: no distance from Tallinn to {', '.join(missing)}")
        self.from_tallinn = [0 if i == TALLINN else self.cells[(TALLINN, i)] for i in range(TOWN_COUNT)]

    def _add(self, row: dict[str, str], names: list[str]) -> None:
        where = f"stated.csv line {row['_line']}"
        i, j = town_by_name(names, row["from"], where), town_by_name(names, row["to"], where)
        try:
            km = int(row["km"])
        except ValueError:
            raise DataError(f"{where}: km must be whole") from None
        if i == j or km <= 0:
            raise DataError(f"{where}: two towns and a positive distance")
        if row["direction"] not in ("both", "one-way"):
            raise DataError(f"{where}: direction must be both or one-way")
        if not row["source"].strip():
            raise DataError(f"{where}: say where the figure is stated")
        if TALLINN in (i, j) and row["direction"] != "both":
            raise DataError(f"{where}: the distances from Tallinn are stated both ways")
        cells = [(i, j), (j, i)] if row["direction"] == "both" else [(i, j)]
        for cell in cells:
            if cell in self.cells:
                raise DataError(f"{where}: {names[cell[0]]}->{names[cell[1]]} is stated twice")
            self.cells[cell] = km
            self.sources[cell] = row["source"].strip()

    def __contains__(self, cell: tuple[int, int]) -> bool:
        return cell in self.cells


class Detour:
    def __init__(self, reason: str, source: str) -> None:
        self.reason = reason
        self.source = source

    def for_review(self) -> bool:
        return self.reason.lower().startswith("left for review")


def read_detours(names: list[str]) -> dict[frozenset[int], Detour]:
    detours: dict[frozenset[int], Detour] = {}
    for row in read_csv(DETOURS_CSV, ["from", "to", "reason", "source"]):
        where = f"known_detours.csv line {row['_line']}"
        pair = frozenset((town_by_name(names, row["from"], where), town_by_name(names, row["to"], where)))
        if len(pair) != 2 or pair in detours:
            raise DataError(f"{where}: a pair of two towns, listed once")
        if not row["reason"].strip():
            raise DataError(f"{where}: name the water or the missing crossing")
        if not row["source"].strip().startswith(("http://", "https://")):
            raise DataError(f"{where}: give the link of a page that shows the water, border or bog")
        detours[pair] = Detour(row["reason"].strip(), row["source"].strip())
    return detours


class Validation:
    def __init__(self, row: dict[str, str], names: list[str]) -> None:
        where = f"validation.csv line {row['_line']}"
        self.where = where
        self.i = town_by_name(names, row["from"], where)
        self.j = town_by_name(names, row["to"], where)
        if TALLINN in (self.i, self.j) or self.i == self.j:
            raise DataError(f"{where}: two towns, neither of them Tallinn")
        try:
            self.km = int(row["km"])
        except ValueError:
            raise DataError(f"{where}: km must be whole") from None
        self.url = row["url"].strip()
        if not self.url.startswith(("http://", "https://")) or not row["quote"].strip():
            raise DataError(f"{where}: needs the page's link and a quote")


def read_validation(names: list[str]) -> list[Validation]:
    rows = read_csv(VALIDATION_CSV, ["from", "to", "km", "url", "quote", "note"])
    return [Validation(r, names) for r in rows]


def read_answers(names: list[str]) -> dict[tuple[str, frozenset[int]], str]:
    """Answers to the questions about the world that the checks or the data's
    review raise: a stated distance from Tallinn that no route of the graph
    gives (kind 'tallinn', from Tallinn), a page's figure that the table does
    not confirm (kind 'validation'), and a road that pages point to between
    two towns but that the graph does not have (kind 'road': what was searched
    and found)."""
    answers: dict[tuple[str, frozenset[int]], str] = {}
    for row in read_csv(ANSWERS_CSV, ["kind", "from", "to", "answer"]):
        where = f"check_answers.csv line {row['_line']}"
        if row["kind"] not in ANSWER_KINDS:
            raise DataError(f"{where}: kind must be {', '.join(ANSWER_KINDS)}")
        pair = frozenset((town_by_name(names, row["from"], where), town_by_name(names, row["to"], where)))
        if row["kind"] == "tallinn" and TALLINN not in pair:
            raise DataError(f"{where}: a tallinn answer is about a distance from Tallinn")
        key = (row["kind"], pair)
        if len(pair) != 2 or key in answers or not row["answer"].strip():
            raise DataError(f"{where}: one answer, with its text, per pair of two towns")
        answers[key] = row["answer"].strip()
    return answers


# --------------------------------------------------------------------------
# Geometry, islands and shortest paths

def great_circle_km(lat1: float, lon1: float, lat2: float, lon2: float) -> float:
    """Great-circle distance on the mean Earth sphere."""
    r = 6371.0
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp, dl = p2 - p1, math.radians(lon2 - lon1)
    h = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * r * math.asin(math.sqrt(h))


def straight_km(a: Node, b: Node) -> float:
    return great_circle_km(a.lat, a.lon, b.lat, b.lon)


def components(node_ids: list[str], stretches: list[Stretch]) -> dict[str, int]:
    """Label the connected parts of the graph without its ferries."""
    parent = {n: n for n in node_ids}

    def find(n: str) -> str:
        while parent[n] != n:
            parent[n] = parent[parent[n]]
            n = parent[n]
        return n

    for s in stretches:
        if not s.ferry:
            parent[find(s.a)] = find(s.b)
    labels: dict[str, int] = {}
    result = {}
    for n in node_ids:          # node order fixes the labels: deterministic
        result[n] = labels.setdefault(find(n), len(labels))
    return result


Adjacency = dict[str, list[tuple[str, int]]]


def adjacency(stretches: list[Stretch]) -> Adjacency:
    adj: Adjacency = {}
    for s in stretches:
        adj.setdefault(s.a, []).append((s.b, s.length))
        adj.setdefault(s.b, []).append((s.a, s.length))
    return adj


def dijkstra(adj: Adjacency, source: str) -> tuple[dict[str, int], dict[str, str]]:
    dist = {source: 0}
    previous: dict[str, str] = {}
    queue = [(0, source)]
    while queue:
        d, node = heapq.heappop(queue)
        if d > dist[node]:
            continue
        for other, length in adj.get(node, ()):
            nd = d + length
            if nd < dist.get(other, nd + 1):
                dist[other] = nd
                previous[other] = node
                heapq.heappush(queue, (nd, other))
    return dist, previous


def path(previous: dict[str, str], source: str, target: str) -> list[str]:
    nodes = [target]
    while nodes[-1] != source:
        nodes.append(previous[nodes[-1]])
    return nodes[::-1]


class Graph:
    """The road graph under the island rule: the Sõru–Triigi ferry joins
    Hiiumaa and Saaremaa (with Muhu), and only journeys between those two
    islands may use it.  Islands are the connected parts of the graph without
    ferries; a ferry between two island parts is an inter-island ferry."""

    def __init__(self) -> None:
        self.nodes, self.town_ids, self.names = read_nodes()
        self.stretches = read_roads(self.nodes)
        used = {s.a for s in self.stretches} | {s.b for s in self.stretches}
        unused = [n for n in self.nodes if n not in used]
        if unused:
            raise DataError(f"nodes.csv: nodes on no stretch: {', '.join(unused)}")
        self.part = components(list(self.nodes), self.stretches)
        self.mainland = self.part[self.town_ids[TALLINN]]
        self.inter_island = [s for s in self.stretches
                             if s.ferry and self.part[s.a] != self.mainland
                             and self.part[s.b] != self.mainland]
        if not self.inter_island:
            raise DataError("roads.csv: no ferry between two islands (Sõru-Triigi)")
        self.by_ends = {frozenset((s.a, s.b)): s for s in self.stretches}
        everyday = [s for s in self.stretches if s not in self.inter_island]
        self.adj_all = adjacency(self.stretches)
        self.adj_everyday = adjacency(everyday)
        self._all = [dijkstra(self.adj_all, t) for t in self.town_ids]
        self._everyday = [dijkstra(self.adj_everyday, t) for t in self.town_ids]
        unreachable = [self.names[i] for i, t in enumerate(self.town_ids)
                       if t not in self._everyday[TALLINN][0]]
        if unreachable:
            raise DataError(f"towns not reachable from Tallinn: {', '.join(unreachable)}")

    def island(self, town: int) -> int | None:
        """Island part of a town, or None on the mainland."""
        p = self.part[self.town_ids[town]]
        return None if p == self.mainland else p

    def between_islands(self, i: int, j: int) -> bool:
        a, b = self.island(i), self.island(j)
        return a is not None and b is not None and a != b

    def _search(self, i: int, j: int) -> tuple[dict[str, int], dict[str, str]]:
        return self._all[i] if self.between_islands(i, j) else self._everyday[i]

    def tenths(self, i: int, j: int) -> int:
        """Shortest road distance in tenths of km under the island rule."""
        return self._search(i, j)[0][self.town_ids[j]]

    def tenths_between(self, a: int, b: int, i: int, j: int) -> int:
        """From town a to town b under the island rule of a journey from i
        to j that passes them (0 from a town to itself)."""
        if a == b:
            return 0
        searches = self._all if self.between_islands(i, j) else self._everyday
        return searches[a][0][self.town_ids[b]]

    def route(self, i: int, j: int) -> list[str]:
        return path(self._search(i, j)[1], self.town_ids[i], self.town_ids[j])

    def stretch(self, a: str, b: str) -> Stretch:
        return self.by_ends[frozenset((a, b))]

    def straight(self, i: int, j: int) -> float:
        return straight_km(self.nodes[self.town_ids[i]], self.nodes[self.town_ids[j]])

    def trunk_tenths(self, i: int, j: int, classes: tuple[str, ...] = ("main", "basic")) -> int | None:
        """Shortest distance over the roads of the given classes and the
        ferries, with the access stretches of the two towns themselves only."""
        ends = {self.town_ids[i], self.town_ids[j]}
        allowed = [s for s in self.stretches
                   if (s.cls in classes or (s.ferry and s not in self.inter_island)
                       or (s.cls == "access" and (s.a in ends or s.b in ends)))]
        dist, _ = dijkstra(adjacency(allowed), self.town_ids[i])
        return dist.get(self.town_ids[j])


# --------------------------------------------------------------------------
# Traces

@dataclass(frozen=True)
class TracePoint:
    name: str
    lat: float
    lon: float
    source: str


@dataclass(frozen=True)
class Trace:
    points: tuple[TracePoint, ...]

    def legs(self) -> list[float]:
        p = self.points
        return [great_circle_km(p[k].lat, p[k].lon, p[k + 1].lat, p[k + 1].lon) for k in range(len(p) - 1)]

    @property
    def km(self) -> float:
        """The traced length: the sum of the great-circle legs."""
        return sum(self.legs())

    @property
    def longest_leg(self) -> float:
        return max(self.legs())

    def fine(self) -> bool:
        """No leg so long that the road's line between its points is unseen."""
        return self.longest_leg <= FINE_LEG_KM


def read_traces(g: Graph) -> tuple[dict[tuple[str, str], Trace], list[str]]:
    """The traces by stretch (from, to as in roads.csv), and the problems
    that make a trace unusable: a trace that is not its stretch's road cannot
    give the stretch's length.  A missing traces.csv means no stretch is
    traced yet."""
    if not TRACES_CSV.exists():
        return {}, []
    problems: list[str] = []
    grouped: dict[tuple[str, str], list[dict[str, str]]] = {}
    for row in read_csv(TRACES_CSV, TRACES_HEADER):
        grouped.setdefault((row["from"], row["to"]), []).append(row)
    traces = {}
    for key, rows in grouped.items():
        trace = _trace(g, key, rows, problems)
        if trace is not None:
            traces[key] = trace
    return traces, problems


def _trace(g: Graph, key: tuple[str, str], rows: list[dict[str, str]], problems: list[str]) -> Trace | None:
    a, b = key
    where = f"traces.csv line {rows[0]['_line']} {a}-{b}"
    s = g.by_ends.get(frozenset(key))
    if s is None:
        problems.append(f"{where}: no such stretch in roads.csv")
        return None
    if s.key != key:
        problems.append(f"{where}: write it from {s.a} to {s.b}, as in roads.csv")
        return None
    if s.ferry:
        problems.append(f"{where}: ferries are not traced")
        return None
    seqs = [r["seq"] for r in rows]
    if seqs != [str(k) for k in range(len(rows))]:
        problems.append(f"{where}: seq must run 0, 1, 2, ... in the file's order; found {', '.join(seqs)}")
        return None
    if len(rows) < 2:
        problems.append(f"{where}: a trace needs at least its two ends")
        return None
    points = []
    for r in rows:
        at = f"traces.csv line {r['_line']}"
        try:
            points.append(TracePoint(r["name"], latitude(r["lat"], at), longitude(r["lon"], at),
                                     r["source"].strip()))
        except DataError as e:
            problems.append(str(e))
            return None
        if not r["source"].strip() or not r["name"].strip():
            problems.append(f"{at} {a}-{b}: every point needs its name and the source of its position")
    for end, row in ((a, rows[0]), (b, rows[-1])):
        node = g.nodes[end]
        if (row["name"], row["lat"], row["lon"], row["source"]) != (end, node.lat_text, node.lon_text, "node"):
            problems.append(f"traces.csv line {row['_line']} {a}-{b}: an end must be its node: name {end}, "
                            f"{node.lat_text},{node.lon_text}, source 'node'; found {row['name']}, "
                            f"{row['lat']},{row['lon']}, {row['source']}")
    trace = Trace(tuple(points))
    straight = straight_km(g.nodes[a], g.nodes[b])
    if (trace.km > TRACE_ABSURD_RATIO * straight and trace.km > straight + TRACE_ABSURD_MARGIN_KM
            and not s.long_because):
        problems.append(f"{where}: traced {trace.km:.1f} km over a straight line of {straight:.1f} km; "
                        f"a point lies off the road's way")
    return trace


# --------------------------------------------------------------------------
# Winding factors, published sums and the estimates they give

@dataclass(frozen=True)
class Factor:
    cls: str
    value: float | None      # None: no class to fit on
    fitted_on: str           # the class whose published stretches gave it
    count: int               # how many published stretches


def fit(pairs: list[tuple[int, float]], method: str) -> float:
    """A winding factor from (published tenths, traced km) pairs."""
    if method == "sum":
        return sum(t for t, _ in pairs) / 10 / sum(k for _, k in pairs)
    return statistics.median(t / 10 / k for t, k in pairs)


def published_pairs(g: Graph, traces: dict[tuple[str, str], Trace]) -> dict[str, list[tuple[Stretch, float]]]:
    """The traced published stretches by class, with their traced km."""
    result: dict[str, list[tuple[Stretch, float]]] = {c: [] for c in ROAD_CLASSES}
    for s in g.stretches:
        if not s.ferry and not s.estimate and s.key in traces:
            result[s.cls].append((s, traces[s.key].km))
    return result


def class_factors(fitted: dict[str, list[tuple[Stretch, float]]], method: str,
                  leave_out: Stretch | None = None) -> dict[str, Factor]:
    """One factor per road class, each from the class's own published
    stretches or, with too few of them, borrowed from the nearest class."""
    own = {}
    for c in ROAD_CLASSES:
        pairs = [(s.length, k) for s, k in fitted[c] if s is not leave_out]
        own[c] = (fit(pairs, method), len(pairs)) if len(pairs) >= MIN_FIT_STRETCHES else None
    factors = {}
    for c in ROAD_CLASSES:
        source: str | None = c
        while source is not None and own[source] is None:
            source = BORROWS_FROM[source]
        if source is None:
            factors[c] = Factor(c, None, "", 0)
        else:
            value, count = own[source]  # type: ignore[misc]
            factors[c] = Factor(c, value, source, count)
    return factors


@dataclass(frozen=True)
class LeaveOneOut:
    stretch: Stretch
    predicted: float
    error: float             # |predicted - published| / published


def leave_one_out(fitted: dict[str, list[tuple[Stretch, float]]], method: str
                  ) -> list[LeaveOneOut]:
    """The method's own error: each published stretch's length predicted from
    its trace with the factor fitted without it."""
    result = []
    for c in ROAD_CLASSES:
        for s, traced in fitted[c]:
            factor = class_factors(fitted, method, leave_out=s)[c].value
            if factor is None:
                continue
            predicted = traced * factor
            result.append(LeaveOneOut(s, predicted, abs(predicted - s.length / 10) / (s.length / 10)))
    return result


def error_figures(loo: list[LeaveOneOut]) -> tuple[float, float]:
    """Median and worst leave-one-out error; infinite when there is none."""
    if not loo:
        return math.inf, math.inf
    errors = [x.error for x in loo]
    return statistics.median(errors), max(errors)


@dataclass
class PublishedSum:
    id: str
    length: int                       # tenths
    stretches: list[Stretch]
    shared: list[Stretch]             # the estimates that share it
    source: str
    note: str
    where: str


def read_sums(g: Graph) -> list[PublishedSum]:
    """Published figures that fix the sum of several stretches.  Each names
    its stretches as 'from to' pairs separated by ';'.  Published stretches
    among them keep their length, and so do estimates that an earlier sum of
    the file already fixed (a stated distance from Tallinn to a town further
    along the same road); the other estimates share the rest."""
    if not SUMS_CSV.exists():
        return []
    sums = []
    fixed: set[tuple[str, str]] = set()
    ids = set()
    for row in read_csv(SUMS_CSV, SUMS_HEADER):
        where = f"published_sums.csv line {row['_line']}"
        if not row["id"] or row["id"] in ids:
            raise DataError(f"{where}: empty or repeated id {row['id']!r}")
        ids.add(row["id"])
        if not row["source"].strip():
            raise DataError(f"{where}: a published sum needs its source")
        stretches = []
        for part in row["stretches"].split(";"):
            ends = part.split()
            s = g.by_ends.get(frozenset(ends)) if len(ends) == 2 else None
            if s is None:
                raise DataError(f"{where}: {part.strip()!r} is no stretch of roads.csv")
            if s in stretches:
                raise DataError(f"{where}: {s.a}-{s.b} is named twice")
            stretches.append(s)
        shared = [s for s in stretches if s.estimate and s.key not in fixed]
        if not shared:
            raise DataError(f"{where}: no estimate among its stretches that an earlier sum does not fix")
        fixed.update(s.key for s in shared)
        sums.append(PublishedSum(row["id"], tenths(row["km"], where), stretches, shared,
                                 row["source"].strip(), row["note"].strip(), where))
    return sums


def share(total: int, weights: list[float]) -> list[int]:
    """Split total tenths in proportion to the weights, in whole tenths that
    add up to the total exactly (largest remainder, ties by position)."""
    whole = sum(weights)
    exact = [total * w / whole for w in weights]
    parts = [math.floor(x) for x in exact]
    order = sorted(range(len(weights)), key=lambda k: (-(exact[k] - parts[k]), k))
    for k in order[:total - sum(parts)]:
        parts[k] += 1
    return parts


@dataclass(frozen=True)
class Computed:
    """What an estimate's length comes from."""
    length: int                  # tenths
    how: str                     # "trace" or "sum"
    traced: float | None
    factor: Factor | None
    sum: PublishedSum | None


class Estimates:
    """Every estimate's length from its trace, its class's factor and the
    published sums; the figures of the method."""

    def __init__(self, g: Graph) -> None:
        self.g = g
        self.traces, self.problems = read_traces(g)
        self.sums = read_sums(g)
        self.fitted = published_pairs(g, self.traces)
        self.loo = {m: leave_one_out(self.fitted, m) for m in FITS}
        self.method = min(FITS, key=lambda m: (error_figures(self.loo[m]), FITS.index(m)))
        self.factors = class_factors(self.fitted, self.method)
        self.computed: dict[tuple[str, str], Computed] = {}
        for ps in self.sums:
            self._share(ps)
        for s in g.stretches:
            if s.estimate and s.key not in self.computed and s.key in self.traces:
                f = self.factors[s.cls]
                if f.value is not None:
                    traced = self.traces[s.key].km
                    self.computed[s.key] = Computed(round_tenths(traced * f.value), "trace", traced, f, None)

    def _share(self, ps: PublishedSum) -> None:
        estimates = ps.shared
        given = [s.length if not s.estimate else self.computed[s.key].length
                 for s in ps.stretches if s not in estimates and (not s.estimate or s.key in self.computed)]
        if len(given) + len(estimates) != len(ps.stretches):
            self.problems.append(f"{ps.where}: an earlier sum it builds on could not be shared")
            return
        rest = ps.length - sum(given)
        if rest < len(estimates):
            self.problems.append(f"{ps.where}: the stretches it does not share leave {rest / 10} km "
                                 f"for {len(estimates)} estimates")
            return
        if all(s.key in self.traces for s in estimates):
            weights = [self.traces[s.key].km for s in estimates]
        else:
            weights = [straight_km(self.g.nodes[s.a], self.g.nodes[s.b]) for s in estimates]
        for s, part in zip(estimates, share(rest, weights)):
            traced = self.traces[s.key].km if s.key in self.traces else None
            self.computed[s.key] = Computed(part, "sum", traced, None, ps)

    def untraced(self) -> list[Stretch]:
        return [s for s in self.g.stretches if not s.ferry and s.key not in self.traces]

    def note(self, s: Stretch) -> str:
        """The standard note of an estimate whose length the data gives."""
        c = self.computed[s.key]
        trace = self.traces.get(s.key)
        between = len(trace.points) - 2 if trace else 0
        places = (f"{between} published place{'s' if between > 1 else ''} between its ends" if between
                  else "no place between its ends yet, a straight line")
        if c.how == "sum":
            basis = ("their traced lengths" if all(
                x.key in self.traces for x in c.sum.shared)  # type: ignore[union-attr]
                else "their straight lines (not all are traced)")
            return (f"estimate: its share of the published {km_text(c.sum.length)} km of "  # type: ignore[union-attr]
                    f"'{c.sum.id}' (published_sums.csv), in proportion to {basis}"  # type: ignore[union-attr]
                    + (f"; traced {c.traced:.1f} km through {places} (traces.csv)" if trace else ""))
        f = c.factor
        borrowed = "" if f.fitted_on == s.cls else f", borrowed from the {f.fitted_on} roads"  # type: ignore[union-attr]
        return (f"estimate: traced {c.traced:.1f} km through {places} (traces.csv) x {f.value:.3f}, "  # type: ignore[union-attr]
                f"the winding factor of {s.cls} roads{borrowed}")
