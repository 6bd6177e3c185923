"""Teekaja's road data: reading and checking the files in data/, and the road graph.

One module for everything that reads the data, so that the generator
(tools/build_distances.py, with its --route and --update), and the picture
(tools/graph_map.py) see the same graph through the same checks.

    data/nodes.csv              towns, junctions and ferry ports with coordinates
    data/roads.csv              road stretches: road number, the addresses of
                                their two ends on it, length and source
    data/table_rules.csv        the facts of the table that are no distance of
                                the graph: the town whose row is stated, the
                                smallest and the largest value
    data/stated.csv             the distances the road administration states,
                                which the table keeps exactly
    data/register/              the road register's sections (2017, 2023)
    data/signs/boards.csv       the direction-sign boards with their figures
    data/place_aliases.csv      board spellings of the towns' names
    data/road_ends.csv          nodes at a road's first or last address that
                                no board places (a border crossing)
    data/known_detours.csv      town pairs whose road must go far round
    data/validation.csv         road distances between towns stated on pages
    data/check_answers.csv      what was found out where the data and a
                                published figure disagree

Written from them (and checked to be up to date):

    data/junction_addresses.csv every node's address on each numbered road
                                through it, with its source
    data/town_boards.csv        the boards that place each town's centre

Lengths.  A stretch of a national road is measured by the road register:
its length is the difference of its two ends' addresses on its road, and an
end's address comes from the register itself (a road's first or last
address, where the road begins or ends there), from a board at the junction,
from the boards that name a town (a board at address k that gives town T at
d km puts T's centre at k + d or k - d), or from the junction's position
between two boards of the road.  A stretch that no address can be had for
keeps a published length or an estimate, and says so.

Python 3.11 standard library only.
"""

from __future__ import annotations

import csv
import heapq
import math
import statistics
from dataclasses import dataclass
from decimal import ROUND_HALF_UP, Decimal, InvalidOperation
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
NODES_CSV = DATA / "nodes.csv"
ROADS_CSV = DATA / "roads.csv"
STATED_CSV = DATA / "stated.csv"
RULES_CSV = DATA / "table_rules.csv"
REGISTER_DIR = DATA / "register"
BOARDS_CSV = DATA / "signs" / "boards.csv"
ALIASES_CSV = DATA / "place_aliases.csv"
ROAD_ENDS_CSV = DATA / "road_ends.csv"
ADDRESSES_CSV = DATA / "junction_addresses.csv"
TOWN_BOARDS_CSV = DATA / "town_boards.csv"
DETOURS_CSV = DATA / "known_detours.csv"
VALIDATION_CSV = DATA / "validation.csv"
ANSWERS_CSV = DATA / "check_answers.csv"

ROADS_HEADER = ["from", "to", "km", "class", "road", "from_km", "to_km", "basis", "source", "note", "long_because"]
RULES_HEADER = ["rule", "from", "to", "km", "source"]
ADDRESSES_HEADER = ["node", "road", "km", "source"]
TOWN_BOARDS_HEADER = ["town", "road", "board", "board_km", "distance_km", "centre_km"]
STATED_HEADER = ["from", "to", "km", "direction", "source", "note"]

CLASSES = ("main", "basic", "secondary", "access", "ferry")
ROAD_CLASSES = CLASSES[:-1]
ANSWER_KINDS = ("tallinn", "validation", "road", "board", "stretch", "position", "straight")
BASES = ("register", "signs", "published", "estimate")
# The register's survey whose addresses the boards share, and the older one
# that shows where a road was rebuilt.
REGISTER_YEAR = 2023
CHECK_YEAR = 2017

# A stretch may not be shorter than the straight line between its ends (the
# coordinates are rounded, hence the slack), and a road much longer than the
# straight line must say why.
STRAIGHT_SLACK_KM = 0.5
STRETCH_RATIO = 1.5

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


def scaled(text: str, scale: int, where: str, what: str) -> int:
    """A decimal figure times scale, which must come out whole."""
    try:
        value = Decimal(text) * scale
    except InvalidOperation:
        raise DataError(f"{where}: {what} {text!r} is not a number") from None
    if value != value.to_integral_value():
        raise DataError(f"{where}: {what} {text!r} has too many decimals")
    return int(value)


def tenths(text: str, where: str) -> int:
    """Parse a length in km with at most one decimal into tenths of a km."""
    value = scaled(text, 10, where, "km")
    if value <= 0:
        raise DataError(f"{where}: km must be positive with at most one decimal")
    return value


def metres(text: str, where: str) -> int:
    """An address in km with at most three decimals, in whole metres."""
    return scaled(text, 1000, where, "address")


def address_text(m: int) -> str:
    """Metres as an address in km with three decimals.  A town's centre may
    lie before a road's km 0, in the town's streets: a negative address."""
    return f"{'-' if m < 0 else ''}{abs(m) // 1000}.{abs(m) % 1000:03d}"


def tenths_of_metres(m: int) -> int:
    """A length in metres to tenths of a km, half up."""
    return (m + 50) // 100


def km_text(length_tenths: int) -> str:
    """Tenths of a km as roads.csv writes them: one decimal."""
    return f"{length_tenths // 10}.{length_tenths % 10}"


def whole_km(tenths_km: int) -> int:
    """Round half up to whole km (not half to even: 268.5 km is 269)."""
    return (tenths_km + 5) // 10


def round_tenths(km: float) -> int:
    """A length in km to whole tenths, half up (0.25 km is 0.3, not 0.2).
    Decimal, so that a length typed as 0.25 is not read as 0.2499..."""
    return int(Decimal(repr(km)).scaleb(1).quantize(Decimal(1), rounding=ROUND_HALF_UP))


# --------------------------------------------------------------------------
# Nodes and stretches

class Node:
    def __init__(self, row: dict[str, str]) -> None:
        where = f"nodes.csv line {row['_line']}"
        self.source = row["source"]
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
    header = ["id", "name", "kind", "town_index", "lat", "lon", "source", "note"]
    rows = read_csv(NODES_CSV, header)
    # The list is as long as nodes.csv has towns, indexed 0, 1, 2, ...
    count = sum(1 for row in rows if row["kind"] == "town")
    town_ids: list[str | None] = [None] * count
    for row in rows:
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
            if not 0 <= index < count:
                raise DataError(f"{where}: town_index {index} is outside 0-{count - 1}")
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
    if len(set(names)) != count:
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
        self.from_m = metres(row["from_km"], self.where) if row["from_km"] else None
        self.to_m = metres(row["to_km"], self.where) if row["to_km"] else None
        if self.cls not in CLASSES:
            raise DataError(f"{self.where}: class must be one of {', '.join(CLASSES)}")
        if self.basis not in BASES:
            raise DataError(f"{self.where}: basis must be one of {', '.join(BASES)}")
        if (self.basis == "register") != (self.from_m is not None and self.to_m is not None):
            raise DataError(f"{self.where}: a stretch has from_km and to_km if and only if its basis is register")
        if self.basis == "register":
            if not self.road.isdigit():
                raise DataError(f"{self.where}: a register stretch needs its road number")
            given = tenths_of_metres(abs(self.to_m - self.from_m))  # type: ignore[operator]
            if given != self.length:
                raise DataError(f"{self.where}: km {row['km']} is not the difference of its addresses "
                                f"{row['from_km']} and {row['to_km']} ({km_text(given)})")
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


class Rules:
    """The table's facts that are no distance of the graph (table_rules.csv):
    the town whose row and column are stated in full (rule 'hub'), and the
    pairs that alone hold the table's smallest and largest value."""

    def __init__(self, names: list[str]) -> None:
        found: dict[str, tuple[int, int | None, int | None]] = {}
        for row in read_csv(RULES_CSV, RULES_HEADER):
            where = f"table_rules.csv line {row['_line']}"
            rule = row["rule"]
            if rule not in ("hub", "smallest", "largest") or rule in found:
                raise DataError(f"{where}: rule must be hub, smallest or largest, each once")
            if not row["source"].strip():
                raise DataError(f"{where}: say where the rule comes from")
            i = town_by_name(names, row["from"], where)
            if rule == "hub":
                found[rule] = (i, None, None)
                continue
            j = town_by_name(names, row["to"], where)
            try:
                km = int(row["km"])
            except ValueError:
                raise DataError(f"{where}: km must be whole") from None
            found[rule] = (i, j, km)
        missing = [r for r in ("hub", "smallest", "largest") if r not in found]
        if missing:
            raise DataError(f"table_rules.csv: no rule {', '.join(missing)}")
        self.hub = found["hub"][0]
        self.smallest_pair = found["smallest"][:2]
        self.smallest = found["smallest"][2]
        self.largest_pair = found["largest"][:2]
        self.largest = found["largest"][2]


class Stated:
    """The road administration's figures that the table keeps exactly:
    the hub's (Tallinn's) row and column, and a few other cells (stated.csv)."""

    def __init__(self, names: list[str], hub: int | None = None) -> None:
        self.hub = Rules(names).hub if hub is None else hub
        self.cells: dict[tuple[int, int], int] = {}
        self.sources: dict[tuple[int, int], str] = {}
        for row in read_csv(STATED_CSV, STATED_HEADER):
            self._add(row, names)
        hub = self.hub
        missing = [names[i] for i in range(len(names)) if i != hub and (hub, i) not in self.cells]
        if missing:
            raise DataError(f"stated.csv: no distance from {names[hub]} to {', '.join(missing)}")
        self.from_tallinn = [0 if i == hub else self.cells[(hub, i)] for i in range(len(names))]

    def one_way(self) -> list[tuple[int, int]]:
        """The pairs stated one way each, as (i, j) with i < j."""
        return sorted({(min(i, j), max(i, j)) for (i, j) in self.cells if (j, i) in self.cells
                       and self.cells[(i, j)] != self.cells[(j, i)]})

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
        if self.hub in (i, j) and row["direction"] != "both":
            raise DataError(f"{where}: the distances from {names[self.hub]} are stated both ways")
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
    def __init__(self, row: dict[str, str], names: list[str], hub: int) -> None:
        where = f"validation.csv line {row['_line']}"
        self.where = where
        self.i = town_by_name(names, row["from"], where)
        self.j = town_by_name(names, row["to"], where)
        if hub in (self.i, self.j) or self.i == self.j:
            raise DataError(f"{where}: two towns, neither of them {names[hub]}")
        try:
            self.km = int(row["km"])
        except ValueError:
            raise DataError(f"{where}: km must be whole") from None
        self.url = row["url"].strip()
        if not self.url.startswith(("http://", "https://")) or not row["quote"].strip():
            raise DataError(f"{where}: needs the page's link and a quote")


def read_validation(names: list[str], hub: int) -> list[Validation]:
    rows = read_csv(VALIDATION_CSV, ["from", "to", "km", "url", "quote", "note"])
    return [Validation(r, names, hub) for r in rows]


AnswerKey = tuple[str, object]
# A board answer is about one board ("864747") or about the boards of one
# road between two addresses ("road 3 km 137.8-170.9") that name the town.
BoardSpec = tuple[str, int, int]


def board_spec(text: str, where: str) -> BoardSpec:
    """('id', 0, 0) for a board's id, (road, from m, to m) for a stretch of
    a road."""
    if text.isdigit():
        return (text, 0, 0)
    parts = text.split()
    if len(parts) == 4 and parts[0] == "road" and parts[2] == "km" and parts[1].isdigit() and "-" in parts[3][1:]:
        lo, hi = parts[3].split("-", 1) if not parts[3].startswith("-") else ("-" + parts[3][1:].split("-", 1)[0],
                                                                                parts[3][1:].split("-", 1)[1])
        a, b = metres(lo, where), metres(hi, where)
        if a <= b:
            return ("road " + parts[1], a, b)
    raise DataError(f"{where}: a board answer names a board's id or 'road N km A-B'")


def spec_covers(spec: BoardSpec, oid: str, road: str, m: int) -> bool:
    if spec[0] == oid:
        return True
    return spec[0] == "road " + road and spec[1] <= m <= spec[2]


def read_answers(names: list[str], hub: int) -> dict[AnswerKey, str]:
    """Answers to the questions about the world that the checks or the data's
    review raise, keyed by (kind, what it is about):
      tallinn     a stated distance from the hub that no route of the graph
                  gives (from the hub to a town; key: the pair of towns)
      validation  a page's figure that the table does not confirm (the pair)
      road        a road that pages point to between two towns but that the
                  graph does not have: what was searched and found (the pair)
      board       a board's figure more than BOARD_FAR_KM off the graph (from:
                  the board's id, to: the town it names; key: (id, town))
      stretch     a stretch that no road of the register carries: which
                  public road it is (from, to: its nodes; key: the pair)
      position    a register stretch whose length, its addresses'
                  difference, the positions of its two nodes contradict
                  (shorter than the straight line between them, or longer
                  than STRETCH_RATIO times it): where the road really begins
                  or ends (from, to: its nodes; key: the pair)
      straight    a computed cell shorter than the straight line between
                  its two towns: why it stands (the pair)"""
    answers: dict[AnswerKey, str] = {}
    for row in read_csv(ANSWERS_CSV, ["kind", "from", "to", "answer"]):
        where = f"check_answers.csv line {row['_line']}"
        kind = row["kind"]
        if kind not in ANSWER_KINDS:
            raise DataError(f"{where}: kind must be {', '.join(ANSWER_KINDS)}")
        key: object
        if kind == "board":
            key = (board_spec(row["from"], where), town_by_name(names, row["to"], where))
        elif kind in ("stretch", "position"):
            key = frozenset((row["from"], row["to"]))
        else:
            key = frozenset((town_by_name(names, row["from"], where), town_by_name(names, row["to"], where)))
            if kind == "tallinn" and hub not in key:
                raise DataError(f"{where}: a tallinn answer is about a distance from {names[hub]}")
        if (isinstance(key, frozenset) and len(key) != 2) or (kind, key) in answers or not row["answer"].strip():
            raise DataError(f"{where}: one answer, with its text, per question")
        answers[(kind, key)] = row["answer"].strip()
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
        self.count = len(self.names)
        self.rules = Rules(self.names)
        self.hub = self.rules.hub
        self.stretches = read_roads(self.nodes)
        used = {s.a for s in self.stretches} | {s.b for s in self.stretches}
        unused = [n for n in self.nodes if n not in used]
        if unused:
            raise DataError(f"nodes.csv: nodes on no stretch: {', '.join(unused)}")
        self.part = components(list(self.nodes), self.stretches)
        self.mainland = self.part[self.town_ids[self.hub]]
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
                       if t not in self._everyday[self.hub][0]]
        if unreachable:
            raise DataError(f"towns not reachable from {self.names[self.hub]}: {', '.join(unreachable)}")

    def island(self, town: int) -> int | None:
        """Island part of a town, or None on the mainland."""
        p = self.part[self.town_ids[town]]
        return None if p == self.mainland else p

    def between_islands(self, i: int, j: int) -> bool:
        a, b = self.island(i), self.island(j)
        return a is not None and b is not None and a != b

    def _search(self, i: int, j: int) -> tuple[dict[str, int], dict[str, str]]:
        return self._all[i] if self.between_islands(i, j) else self._everyday[i]

    def distances_from(self, town: int, part: int) -> dict[str, int]:
        """Tenths of a km from a town to every node, under the island rule of
        a journey between the town and a place in the given part."""
        other = None if part == self.mainland else part
        mine = self.island(town)
        between = mine is not None and other is not None and mine != other
        return (self._all if between else self._everyday)[town][0]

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
# The road register and the direction-sign boards

# A board within this straight distance of a junction stands at it (boards
# stand at a junction or a few hundred metres before it).
BOARD_AT_JUNCTION_KM = 0.6
# Boards of two roads at most this far apart, both within JUNCTION_SEARCH_KM
# of a junction's node, are the boards where the two roads meet.
ROADS_MEET_KM = 1.0
JUNCTION_SEARCH_KM = 3.0
# Farther from the node, boards of two of its roads this close together.
JUNCTION_WIDE_KM = 8.0
SIDE_BY_SIDE_KM = 0.3
# A junction's address this close to its road's first or last address in
# the register is that address: the road begins or ends there.
ROAD_END_M = 1000
# A board's "address +- distance" for a town counts for the town's centre on
# the board's road with the others that agree with it within CENTRE_GROUP_M,
# at least CENTRE_MIN_BOARDS of them, and not farther than CENTRE_AGREES_M
# from where the town's position lies between the road's boards (if it lies
# between two); a board whose signed way leaves the road agrees with none.
CENTRE_GROUP_M = 1000
CENTRE_MIN_BOARDS = 2
CENTRE_AGREES_M = 3000
# A board whose figure for a town is shorter than the straight line from the
# board to the town's position, by more than this (the published positions
# are good to about a km), counts to another point of the town than its
# centre, and so do the boards that agree with it.
CENTRE_STRAIGHT_SLACK_KM = 2.0
# The one board of a road that names a town places its centre alone where
# that lies beyond the road's first or last address by at most 5 ROAD_END_M,
# in the town's streets, which the register leaves out.
# Between two boards, a position this far off the straight line joining them
# (the detour it makes, in km) lies on no stretch between them.
POSITION_EXCESS_KM = 1.5
POSITION_EXCESS_SHARE = 0.1
# A node's address with a board of its road this close to it (in metres of
# the road) is a point whose position the board gives.
ADDRESS_BOARD_M = 300
# A node this close to a board that its source names stands at that board.
BOARD_PLACED_KM = 0.05
# An access stretch from its junction: the boards of the junction's roads
# that name its town within this many km of the junction give its length.
ACCESS_BOARDS_KM = 25


@dataclass(frozen=True)
class RegisterRoad:
    number: str
    name: str
    cls: str
    first: int      # metres
    last: int


def read_register(year: int) -> dict[str, RegisterRoad]:
    """The register's roads of one survey, each with its first and last
    address (metres) over its sections."""
    path = REGISTER_DIR / f"sections_{year}.csv"
    roads: dict[str, RegisterRoad] = {}
    for row in read_csv(path, ["road", "name", "class", "start_m", "end_m", "year"]):
        try:
            start, end = int(row["start_m"]), int(row["end_m"])
        except ValueError:
            raise DataError(f"{path.name} line {row['_line']}: addresses in whole metres") from None
        old = roads.get(row["road"])
        if old is None:
            roads[row["road"]] = RegisterRoad(row["road"], row["name"], row["class"], start, end)
        else:
            roads[row["road"]] = RegisterRoad(old.number, old.name, old.cls, min(old.first, start),
                                              max(old.last, end))
    return roads


@dataclass(frozen=True)
class Board:
    oid: str
    road: str
    m: int                      # its address on its road, metres
    lat: float
    lon: float
    destinations: tuple[tuple[str, int], ...]   # (as written, km)

    @property
    def km(self) -> str:
        return address_text(self.m)


def read_boards() -> list[Board]:
    """The boards in file order, one per id with all its destinations."""
    header = ["oid", "road", "road_name", "km", "side", "x", "y", "lat", "lon", "destination", "distance_km"]
    grouped: dict[str, list[dict[str, str]]] = {}
    for row in read_csv(BOARDS_CSV, header):
        grouped.setdefault(row["oid"], []).append(row)
    boards = []
    for oid, rows in grouped.items():
        first = rows[0]
        where = f"signs/boards.csv line {first['_line']}"
        if any((r["road"], r["km"], r["lat"], r["lon"]) != (first["road"], first["km"], first["lat"], first["lon"])
               for r in rows):
            raise DataError(f"{where}: the rows of board {oid} disagree on its road, address or position")
        try:
            dests = tuple((r["destination"], int(r["distance_km"])) for r in rows)
            boards.append(Board(oid, first["road"], metres(first["km"], where), float(first["lat"]),
                                float(first["lon"]), dests))
        except ValueError:
            raise DataError(f"{where}: board {oid}: a distance is not a whole km") from None
    return boards


def read_aliases(names: list[str]) -> dict[str, int]:
    """Board spellings of the towns' names (place_aliases.csv: the register's
    typing errors, kept as they are on the boards), and every town's own name
    in lower case, to the town's index."""
    aliases = {n.lower(): i for i, n in enumerate(names)}
    for row in read_csv(ALIASES_CSV, ["written", "town", "source"]):
        where = f"place_aliases.csv line {row['_line']}"
        written = row["written"]
        if not written or written != written.lower() or written in aliases:
            raise DataError(f"{where}: a board's spelling in lower case, listed once, not a town's own name")
        if not row["source"].strip():
            raise DataError(f"{where}: say why the spelling is that town")
        aliases[written] = town_by_name(names, row["town"], where)
    return aliases


def board_km(b: Board, lat: float, lon: float) -> float:
    return great_circle_km(b.lat, b.lon, lat, lon)


@dataclass(frozen=True)
class Anchor:
    """A point of a road whose address is known: a board, or a node placed
    already (a town's centre by its boards, a road's end by the register)."""
    m: int
    lat: float
    lon: float
    label: str


def board_anchor(b: Board) -> Anchor:
    return Anchor(b.m, b.lat, b.lon, f"board {b.oid} (km {b.km})")


def along(anchors: list[Anchor], lat: float, lon: float) -> tuple[int, str] | None:
    """The address that a position gives on a road between two of its
    anchors (sorted by address): on the pair whose straight line it lies
    nearest, in proportion to its distances from them; None when it lies on
    no pair."""
    best = None
    for p, q in zip(anchors, anchors[1:]):
        if q.m - p.m < 50:
            continue
        dp, dq = great_circle_km(p.lat, p.lon, lat, lon), great_circle_km(q.lat, q.lon, lat, lon)
        excess = dp + dq - great_circle_km(p.lat, p.lon, q.lat, q.lon)
        if best is None or excess < best[0]:
            best = (excess, p, q, dp, dq)
    if best is None or best[0] > max(POSITION_EXCESS_KM, POSITION_EXCESS_SHARE * (best[2].m - best[1].m) / 1000):
        return None
    excess, p, q, dp, dq = best
    m = p.m + round((q.m - p.m) * dp / (dp + dq)) if dp + dq > 0 else p.m
    return m, f"by position between {p.label} and {q.label}"


@dataclass(frozen=True)
class Address:
    node: str
    road: str
    m: int
    source: str


@dataclass(frozen=True)
class TownBoard:
    """A board that places a town's centre on the board's road."""
    town: int
    road: str
    board: Board
    distance: int
    centre: int                 # metres


class Addresses:
    """Every node's address on each numbered road of the register through it
    (junction_addresses.csv), the boards that place each town's centre
    (town_boards.csv), and the lengths that the boards give the access
    stretches without a road number.

    In this order: a town's centre on a road by the boards that name it
    (where at least CENTRE_MIN_BOARDS of them agree, or one agrees with the
    town's position between the road's boards); a road's first or last
    address at the node of the graph where it begins or ends; a junction
    where the boards of its roads meet, or a board at it; and last a node's
    position between two points of the road whose address is known."""

    def __init__(self, g: Graph) -> None:
        self.g = g
        self.register = read_register(REGISTER_YEAR)
        self.register_check = read_register(CHECK_YEAR)
        self.boards = read_boards()
        self.aliases = read_aliases(g.names)
        self.on_road: dict[str, list[Board]] = {}
        for b in self.boards:
            self.on_road.setdefault(b.road, []).append(b)
        for bs in self.on_road.values():
            bs.sort(key=lambda b: (b.m, b.oid))
        self.town_of = {t: i for i, t in enumerate(g.town_ids)}
        self.unknown_roads = sorted({s.road for s in g.stretches
                                     if s.road.isdigit() and s.road not in self.register}, key=int)
        self.roads_at: dict[str, list[str]] = {}
        self.chain: dict[str, list[Stretch]] = {}
        for s in g.stretches:
            if s.road in self.register:
                self.chain.setdefault(s.road, []).append(s)
                for n in (s.a, s.b):
                    if s.road not in self.roads_at.setdefault(n, []):
                        self.roads_at[n].append(s.road)
        self.placements = self._placements()
        self.town_boards: list[TownBoard] = []
        self.addresses: dict[tuple[str, str], Address] = {}
        pairs = [(n, r) for n in g.nodes for r in sorted(self.roads_at.get(n, []), key=int)]
        for node, road in pairs:
            if node in self.town_of:
                found = self._centre(self.town_of[node], road)
                if found is not None:
                    self.addresses[(node, road)] = Address(node, road, *found)
        for row in read_csv(ROAD_ENDS_CSV, ["node", "road", "end", "source"]):
            where = f"road_ends.csv line {row['_line']}"
            node, road, end = row["node"], row["road"], row["end"]
            if road not in self.roads_at.get(node, []) or end not in ("first", "last") or not row["source"].strip():
                raise DataError(f"{where}: a node, a road of the graph at it, 'first' or 'last', and the source")
            if (node, road) in self.addresses:
                raise DataError(f"{where}: {node} has its address on road {road} already "
                                f"({self.addresses[(node, road)].source})")
            reg = self.register[road]
            self.addresses[(node, road)] = Address(
                node, road, reg.first if end == "first" else reg.last,
                f"register: road {road}'s {end} address ({row['source'].strip()})")
        for road in sorted(self.chain, key=int):
            self._road_ends(road)
        for node, road in pairs:
            if (node, road) not in self.addresses and node not in self.town_of:
                found = self._junction(node, road)
                if found is not None:
                    self.addresses[(node, road)] = Address(node, road, *found)
        for node, road in pairs:
            if (node, road) not in self.addresses and node in self.town_of:
                found = self._centre_from_end(self.town_of[node], road)
                if found is not None:
                    self.addresses[(node, road)] = Address(node, road, *found)
        for node, road in pairs:
            if (node, road) not in self.addresses:
                n = g.nodes[node]
                found = along(self.anchors(road), n.lat, n.lon)
                if found is not None:
                    self.addresses[(node, road)] = Address(node, road, *found)
        self.board_points = self._board_points()
        self.access: dict[tuple[str, str], tuple[int, str]] = {}
        for s in g.stretches:
            if s.cls == "access" and not s.road:
                found = self._access(s)
            elif s.cls in ("main", "basic", "secondary") and s.road not in self.register:
                found = self._signed(s)
            else:
                found = None
            if found is not None:
                self.access[s.key] = found

    def _placements(self) -> dict[str, tuple[str, str, str]]:
        """Where the boards put the junctions: for a junction of two roads
        with boards, the nearest pair of boards of the two roads side by side
        (within SIDE_BY_SIDE_KM) within JUNCTION_WIDE_KM of the node; by node,
        the midpoint's latitude and longitude (four decimals) and the source,
        for the junctions that stand more than BOARD_AT_JUNCTION_KM off it."""
        placements = {}
        for node, n in self.g.nodes.items():
            if n.kind != "junction":
                continue
            roads = [r for r in self.roads_at.get(node, []) if self.on_road.get(r)]
            best = None
            for i, r1 in enumerate(roads):
                for r2 in roads[i + 1:]:
                    for b in self.on_road[r1]:
                        off = board_km(b, n.lat, n.lon)
                        if off > JUNCTION_WIDE_KM:
                            continue
                        for c in self.on_road[r2]:
                            d = great_circle_km(b.lat, b.lon, c.lat, c.lon)
                            if d <= SIDE_BY_SIDE_KM and (best is None or (off, d, b.oid) < best[:3]):
                                best = (off, d, b.oid, b, c)
            if best is None or best[0] <= BOARD_AT_JUNCTION_KM:
                continue
            off, d, _, b, c = best
            lat, lon = f"{(b.lat + c.lat) / 2:.4f}", f"{(b.lon + c.lon) / 2:.4f}"
            placements[node] = (lat, lon, f"where roads {b.road} and {c.road} meet, by the boards: midway between "
                                          f"board {b.oid} of road {b.road} (km {b.km}) and board {c.oid} of road "
                                          f"{c.road} (km {c.km}), {d * 1000:.0f} m apart (Transpordiamet, "
                                          f"suunaviitade register (2024-2025))")
        return placements

    def _board_points(self) -> dict[str, tuple[str, str, str]]:
        """Where the boards put the junctions that no pair of boards side
        by side places: a junction whose address on one of its roads (by a
        board where its roads meet, or by the road's first or last address)
        has a board of that road within ADDRESS_BOARD_M of it stands at that
        board.  By node, like _placements, for the junctions that stand more
        than BOARD_AT_JUNCTION_KM off it.  A town stays at its published
        centre: its boards put its centre on each road at a point of that
        road, which for a road that passes the town by (road 2 at Tartu)
        is not the centre's position."""
        points = {}
        for node, n in self.g.nodes.items():
            if node in self.placements or n.kind != "junction":
                continue
            found = []
            for road in self.roads_at.get(node, []):
                a = self.addresses.get((node, road))
                if a is None or not self.on_road.get(road) or not a.source.startswith(("board", "register")):
                    continue
                b = min(self.on_road[road], key=lambda b: (abs(b.m - a.m), b.oid))
                if abs(b.m - a.m) <= ADDRESS_BOARD_M:
                    found.append((abs(b.m - a.m), int(road), b, a))
            if not found:
                continue
            _, _, b, a = min(found, key=lambda f: f[:2])
            if board_km(b, n.lat, n.lon) <= BOARD_AT_JUNCTION_KM:
                continue
            points[node] = (f"{b.lat:.4f}", f"{b.lon:.4f}",
                            f"the junction where its road's address puts it: road {a.road} km {address_text(a.m)} "
                            f"({a.source}), at board {b.oid} of road "
                            f"{b.road} (km {b.km}) (Transpordiamet, liiklussageduse statistika {REGISTER_YEAR}; "
                            f"suunaviitade register (2024-2025))")
        return points

    def named(self, b: Board) -> list[tuple[int, int, str]]:
        """The towns of the list that a board names: (town, km, as written)."""
        return [(self.aliases[w], d, w) for w, d in b.destinations if w in self.aliases]

    def anchors(self, road: str) -> list[Anchor]:
        """The road's boards and the nodes placed on it so far, by address."""
        points = [board_anchor(b) for b in self.on_road.get(road, [])]
        for (node, r), a in self.addresses.items():
            if r == road:
                n = self.g.nodes[node]
                points.append(Anchor(a.m, n.lat, n.lon, f"{n.name} (km {address_text(a.m)})"))
        return sorted(points, key=lambda p: (p.m, p.label))

    def _centre(self, town: int, road: str) -> tuple[int, str] | None:
        """A town's centre on a road: the median of its boards' address +-
        distance over the largest group of them that agree within
        CENTRE_GROUP_M; at least CENTRE_MIN_BOARDS, or one that agrees with the
        town's position between the road's boards."""
        n = self.g.nodes[self.g.town_ids[town]]
        boards = self.on_road.get(road, [])
        anchor = along([board_anchor(b) for b in boards], n.lat, n.lon)
        candidates = []
        for b in boards:
            for t, d, _ in self.named(b):
                if t == town:
                    for centre in (b.m + 1000 * d, b.m - 1000 * d):
                        candidates.append((centre, b, d))
        best: list[tuple[int, Board, int]] = []
        for centre, _, _ in sorted(candidates, key=lambda c: (c[0], c[1].oid)):
            group = [c for c in candidates if abs(c[0] - centre) <= CENTRE_GROUP_M]
            group = list({c[1].oid: c for c in group}.values())      # a board counts once
            if any(board_km(b, n.lat, n.lon) > d + CENTRE_STRAIGHT_SLACK_KM for _, b, d in group):
                continue
            if anchor is not None and abs(statistics.median(c[0] for c in group) - anchor[0]) > CENTRE_AGREES_M:
                continue
            if len(group) > len(best):
                best = group
        reg = self.register.get(road)
        alone = (len({c[1].oid for c in candidates}) == 1 and reg is not None
                 and any(0 < side * (end - c[0]) <= ROAD_END_M * 5
                         for c in candidates for end, side in ((reg.first, 1), (reg.last, -1))))
        if len(best) < CENTRE_MIN_BOARDS and not (best and (anchor is not None or alone)):
            return None
        used = [TownBoard(town, road, b, d, centre) for centre, b, d in sorted(best, key=lambda c: (c[1].m, c[1].oid))]
        self.town_boards += used
        m = round(statistics.median(u.centre for u in used))
        return m, f"the town's centre by {len(used)} board{'s' if len(used) > 1 else ''} naming it (median; town_boards.csv)"

    def _figures_beyond(self, junction: str, town: int, but: str = ""):
        """The figures for a town on the boards of the junction's roads (but
        one) within ACCESS_BOARDS_KM of the junction's address on them:
        (road, board, figure, the figure less the way to the junction in
        metres), the way on from the junction that the boards sign."""
        for road in self.roads_at.get(junction, []):
            at = self.addresses.get((junction, road))
            if road == but or at is None:
                continue
            for b in self.on_road.get(road, []):
                off = abs(b.m - at.m)
                if off <= ACCESS_BOARDS_KM * 1000:
                    for t, d, _ in self.named(b):
                        if t == town:
                            yield road, b, d, d * 1000 - off

    def _centre_from_end(self, town: int, road: str) -> tuple[int, str] | None:
        """A town's centre on a road without boards that name it, from where
        the road begins or ends on another road: the boards of that other
        road within ACCESS_BOARDS_KM of the junction that name the town sign
        the way on along this road, so the figure less the way to the
        junction is the centre's distance from this road's end (median of
        at least CENTRE_MIN_BOARDS that agree within CENTRE_GROUP_M)."""
        reg = self.register[road]
        n = self.g.nodes[self.g.town_ids[town]]
        candidates = []
        for (junction, r), a in self.addresses.items():
            if r != road or a.m not in (reg.first, reg.last) or not a.source.startswith("register"):
                continue
            j = self.g.nodes[junction]
            for other, b, d, rest in self._figures_beyond(junction, town, but=road):
                if rest <= 0 or rest > reg.last - reg.first:
                    continue
                if great_circle_km(j.lat, j.lon, n.lat, n.lon) > rest / 1000 + CENTRE_STRAIGHT_SLACK_KM:
                    continue
                candidates.append((a.m + rest if a.m == reg.first else a.m - rest, b, d, junction))
        best: list[tuple[int, Board, int, str]] = []
        for centre, _, _, _ in sorted(candidates, key=lambda c: (c[0], c[1].oid)):
            group = list({c[1].oid: c for c in candidates if abs(c[0] - centre) <= CENTRE_GROUP_M}.values())
            if len(group) > len(best):
                best = group
        if len(best) < CENTRE_MIN_BOARDS:
            return None
        m = round(statistics.median(c[0] for c in best))
        self.town_boards += [TownBoard(town, c[1].road, c[1], c[2], c[0])
                             for c in sorted(best, key=lambda c: (c[1].m, c[1].oid))]
        where = self.g.nodes[best[0][3]].name
        return m, (f"the town's centre by {len(best)} boards of road {best[0][1].road} near {where}, where road "
                   f"{road} begins or ends, naming it: the figure less the way to {where} (median; town_boards.csv)")

    def _road_ends(self, road: str) -> None:
        """The nodes where the graph's stretches of a road end: where the
        register's first or last address of the road lies there, that is
        their address."""
        reg = self.register[road]
        degree: dict[str, int] = {}
        for s in self.chain[road]:
            for n in (s.a, s.b):
                degree[n] = degree.get(n, 0) + 1
        ends = [n for n in self.g.nodes if degree.get(n) == 1]
        anchors = self.anchors(road)
        for node in ends:
            if (node, road) in self.addresses:
                continue
            n = self.g.nodes[node]
            if self._named_end(road, node):
                continue
            # A town's centre need not be where its road's addresses begin
            # or end: only its boards, or its name, place it.
            if node in self.town_of:
                continue
            if anchors:
                near = min(anchors, key=lambda p: (great_circle_km(p.lat, p.lon, n.lat, n.lon), p.label))
                off = great_circle_km(near.lat, near.lon, n.lat, n.lon)
                if off > JUNCTION_SEARCH_KM:
                    continue
                for end, which in ((reg.first, "first"), (reg.last, "last")):
                    if abs(near.m - end) <= ROAD_END_M + 1000 * off:
                        self.addresses[(node, road)] = Address(
                            node, road, end, f"register: road {road}'s {which} address, {off:.1f} km from "
                                             f"{near.label}")
                        break

    def _named_end(self, road: str, node: str) -> bool:
        """A road begins at the first place of its name and ends at the last
        ("Ääsmäe-Haapsalu-Rohuküla tee"): a node of the graph named for one
        of them, where the graph's stretches of the road end, has the road's
        first or last address; a junction named for the town it leads to
        (id "...-jct") is not in that town."""
        reg = self.register[road]
        places = [p.strip().lower() for p in reg.name.removesuffix(" tee").split("-")]
        if node.endswith("-jct"):
            return False        # the junction for Põlva is on road 2, not in Põlva
        name = self.g.nodes[node].name.split()[0].lower()
        stem = name[:max(4, len(name) - 2)]
        town = node in self.town_of
        for which, end, place in (("first", reg.first, places[0]), ("last", reg.last, places[-1])):
            # In a town, a road whose counted part begins past km 0 begins
            # in the town's streets, which the register leaves out.
            if town and which == "first" and reg.first != 0:
                continue
            if len(places) > 1 and place.startswith(stem):
                self.addresses[(node, road)] = Address(
                    node, road, end, f"register: road {road}'s {which} address (its name '{reg.name}' "
                                     f"{'begins' if which == 'first' else 'ends'} there)")
                return True
        return False

    def _junction(self, node: str, road: str) -> tuple[int, str] | None:
        n = self.g.nodes[node]
        boards = self.on_road.get(road, [])
        near = [b for b in boards if board_km(b, n.lat, n.lon) <= JUNCTION_SEARCH_KM]
        # A junction placed at a board of the road (nodes.csv says by which)
        # has that board's address.
        at = [b for b in near if board_km(b, n.lat, n.lon) <= BOARD_PLACED_KM and f"board {b.oid}" in n.source]
        if at:
            return at[0].m, f"board {at[0].oid} (km {at[0].km}), where the node is placed (nodes.csv)"
        meets = []
        for other in self.roads_at.get(node, []):
            if other == road:
                continue
            # Where the other road begins or ends here, its board stands that
            # far along it from the junction.
            end = self.addresses.get((node, other))
            for c in self.on_road.get(other, []):
                if board_km(c, n.lat, n.lon) > JUNCTION_SEARCH_KM:
                    continue
                along_other = abs(c.m - end.m) / 1000 if end is not None and end.source.startswith("register") else 0.0
                for b in near:
                    d = great_circle_km(b.lat, b.lon, c.lat, c.lon)
                    meets.append((round(d - along_other, 4), b.m, b.oid, c, d))
        if meets:
            excess, m, oid, c, d = min(meets, key=lambda x: (max(0.0, x[0]), x[4], x[1], x[2]))
            if excess <= ROADS_MEET_KM:
                return m, (f"board {oid} (km {address_text(m)}), {d * 1000:.0f} m from board {c.oid} "
                           f"of road {c.road} (km {c.km}): where the roads meet")
        if near:
            b = min(near, key=lambda b: (board_km(b, n.lat, n.lon), b.oid))
            if board_km(b, n.lat, n.lon) <= BOARD_AT_JUNCTION_KM:
                return b.m, f"board {b.oid} at the junction (km {b.km})"
        # Farther out, only boards of two of its roads side by side show
        # where the roads meet: the node was placed off the junction.
        wide = []
        for other in self.roads_at.get(node, []):
            if other == road:
                continue
            for c in self.on_road.get(other, []):
                if board_km(c, n.lat, n.lon) > JUNCTION_WIDE_KM:
                    continue
                for b in boards:
                    if board_km(b, n.lat, n.lon) <= JUNCTION_WIDE_KM:
                        d = great_circle_km(b.lat, b.lon, c.lat, c.lon)
                        if d <= SIDE_BY_SIDE_KM:
                            wide.append((board_km(b, n.lat, n.lon), d, b.m, b.oid, c))
        if wide:
            off, d, m, oid, c = min(wide, key=lambda x: (x[0], x[2], x[3]))
            return m, (f"board {oid} (km {address_text(m)}), {d * 1000:.0f} m from board {c.oid} of road {c.road} "
                       f"(km {c.km}): where the roads meet, {off:.1f} km from the node's position")
        return None

    def _access(self, s: Stretch) -> tuple[int, str] | None:
        """An access stretch's length by the boards on its junction's roads
        that name its town: the board's figure less the way to the junction."""
        town, junction = (s.a, s.b) if s.a in self.town_of else (s.b, s.a)
        if town not in self.town_of:
            return None
        t = self.town_of[town]
        straight = straight_km(self.g.nodes[town], self.g.nodes[junction])
        lengths = []
        for road, b, d, rest in self._figures_beyond(junction, t):
            if straight * 1000 - 500 <= rest <= 3 * straight * 1000 + 2000:
                lengths.append(rest)
                self.town_boards.append(TownBoard(t, road, b, d, self.addresses[(junction, road)].m))
        if not lengths:
            return None
        return (round_tenths(statistics.median(lengths) / 1000),
                f"the boards: median over {len(lengths)} boards naming {self.g.nodes[town].name} of the "
                f"figure less the way to the junction (town_boards.csv)")

    def _signed(self, s: Stretch) -> tuple[int, str] | None:
        """A stretch that no road of the register carries, by the boards at
        one of its ends (within BOARD_AT_JUNCTION_KM of the node) that name
        the place at its other end: their median figure, where it is a
        length the ends' positions allow."""
        figures = []
        for here, there in ((s.a, s.b), (s.b, s.a)):
            n, name = self.g.nodes[here], self.g.nodes[there].name.lower()
            for b in self.boards:
                if board_km(b, n.lat, n.lon) <= BOARD_AT_JUNCTION_KM:
                    figures += [(d, b.oid) for w, d in b.destinations
                                if w == name or (there in self.town_of and self.aliases.get(w) == self.town_of[there])]
        if not figures:
            return None
        km = statistics.median(d for d, _ in figures)
        straight = straight_km(self.g.nodes[s.a], self.g.nodes[s.b])
        if not straight - STRAIGHT_SLACK_KM <= km <= STRETCH_RATIO * max(straight, 1.0):
            return None
        boards = ", ".join(f"{oid} {d}" for d, oid in sorted(figures, key=lambda f: (f[1], f[0])))
        return (round_tenths(km), f"the boards at its ends that name the other end: median {km:g} km over "
                                  f"{len(figures)} (board id and figure: {boards})")

    def ends(self, s: Stretch) -> tuple[Address, Address] | None:
        """The addresses of a stretch's two ends on its road, if both are
        known.  Their difference is the road's own length between them, and
        it stands even where the nodes' positions disagree with it: then a
        node is off the point of the road that its address names, and the
        disagreement is answered (kind position), not the length."""
        a, b = self.addresses.get((s.a, s.road)), self.addresses.get((s.b, s.road))
        if a is None or b is None:
            return None
        return (a, b)


# --------------------------------------------------------------------------
# The graph measured at a board

def board_distance(g: Graph, b: Board, town: int) -> int | None:
    """The graph's distance in tenths of a km from a board's address to a
    town, along the register stretch of the board's road that holds the
    address, or from the nearest end of one (a board stands a few hundred
    metres before its junction); None when the graph has no stretch there."""
    inside: list[int] = []
    beside: list[int] = []
    for s in g.stretches:
        if s.road != b.road or s.basis != "register":
            continue
        lo, hi = sorted((s.from_m, s.to_m))  # type: ignore[type-var]
        within = lo <= b.m <= hi
        if not within and min(abs(b.m - lo), abs(b.m - hi)) > 1000 * BOARD_AT_JUNCTION_KM:
            continue
        dist = g.distances_from(town, g.part[s.a])
        for node, at in ((s.a, s.from_m), (s.b, s.to_m)):
            if node in dist:
                (inside if within else beside).append(dist[node] + tenths_of_metres(abs(b.m - at)))  # type: ignore[operator]
    found = inside or beside
    return min(found) if found else None
