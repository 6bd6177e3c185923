#!/usr/bin/env python3
"""Write data/traces.csv: the places each road stretch passes, in order.

A maintainer's script: the program's build and the data tool read only the
committed data/traces.csv, never the settlement data this script reads.

Reads

    data/nodes.csv          the stretches' ends (id, lat, lon)
    data/roads.csv          the stretches (from, to, class); ferries are left out
    data/trace_places.csv   per stretch, the places between its ends in the
                            road's order from `from` to `to`:
                            from,to,name,municipality,lat,lon,position,passes
                            - name + municipality name a settlement unit of
                              EHAK ("Aruküla alevik", "Raasiku vald"); lat/lon
                              empty: the centre of that unit's area is used;
                            - or lat/lon given with `position` saying where
                              the coordinates are published;
                            - `passes`: the page(s) saying the road passes it.
    <ehak>/asustusyksus.topojson, <ehak>/asustusyksus.csv
                            the Land Board's settlement units (EHAK), valid
                            1 September 2018, as areas in WGS84

and writes data/traces.csv (from,to,seq,name,lat,lon,source): seq 0 and the
last row are the stretch's nodes (source `node`), the rows between the places
of data/trace_places.csv, in the order they lie along the stretch.

Junctions move and stretches are split after a place was found, so the places
follow the current nodes.csv and roads.csv: a place of a stretch since split
at a new junction goes to the part it lies beside; a place beyond its
stretch's end (the junction moved) goes to the next stretch of the same road
through that end; a place that a junction now stands for (same name, or within
0.5 km of the node) is left out. The points between the ends of the hand-over
file data/traces_added.csv, if it is there, are taken as places too. Each of
these is reported on stderr.

    python3 tools/ehak_places.py [--ehak DIR]      write data/traces.csv
    python3 tools/ehak_places.py --find NAME [MUNICIPALITY]
                                                   list matching units and
                                                   their area centres
    python3 tools/ehak_places.py --report          per stretch: points, the
                                                   longest leg, traced/straight
    python3 tools/ehak_places.py --table           the same as a Markdown table
                                                   (for data/research/traces.md)

DIR defaults to ../shared/data/ehak beside the repository. Python 3.11
standard library only.
"""

from __future__ import annotations

import argparse
import csv
import json
import math
import sys
import unicodedata
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from roadgraph import great_circle_km  # noqa: E402  (the data tool's module, beside this script)

REPO = Path(__file__).resolve().parent.parent
DATA = REPO / "data"
# ../shared/data/ehak beside the repository (a worktree one level deeper: ../../shared)
DEFAULT_EHAK = next((p / "shared" / "data" / "ehak" for p in (REPO.parent, REPO.parent.parent)
                     if (p / "shared" / "data" / "ehak").is_dir()), REPO.parent / "shared" / "data" / "ehak")
EHAK_CITE = "Maa-amet, EHAK settlement units, valid 1.9.2018"
UNIT_WORDS = ("küla", "alevik", "alev", "linn")


class PlaceError(Exception):
    """A place of data/trace_places.csv that cannot be placed."""


def decode_arcs(topo: dict) -> list[list[tuple[float, float]]]:
    """The file's arcs as lists of (lon, lat): quantized, delta-encoded."""
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)
    return arcs


def ring_points(ring: list[int], arcs: list[list[tuple[float, float]]]) -> list[tuple[float, float]]:
    """A ring from its arc indices; ~i is arc i reversed; shared ends dropped."""
    points: list[tuple[float, float]] = []
    for index in ring:
        arc = arcs[index] if index >= 0 else arcs[~index][::-1]
        points.extend(arc if not points else arc[1:])
    return points


def polygon_centroid(polygons: list[list[list[tuple[float, float]]]]) -> tuple[float, float]:
    """Area centroid of polygons (outer ring first, then holes), as (lat, lon).

    Worked in a local plane (longitude scaled by the cosine of the mean
    latitude), which at Estonia's size is exact to a few metres.
    """
    all_lats = [p[1] for poly in polygons for ring in poly for p in ring]
    k = math.cos(math.radians(sum(all_lats) / len(all_lats)))
    total_a = total_x = total_y = 0.0
    for poly in polygons:
        for n, ring in enumerate(poly):
            a = cx = cy = 0.0
            for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
                x0k, x1k = x0 * k, x1 * k
                cross = x0k * y1 - x1k * y0
                a += cross
                cx += (x0k + x1k) * cross
                cy += (y0 + y1) * cross
            a /= 2
            if a == 0:
                continue
            cx /= 6 * a
            cy /= 6 * a
            weight = abs(a) if n == 0 else -abs(a)  # holes take away
            total_a += weight
            total_x += cx * weight
            total_y += cy * weight
    if total_a == 0:
        raise PlaceError("an area of no size")
    return total_y / total_a, total_x / total_a / k


def fold(text: str) -> str:
    return unicodedata.normalize("NFC", text).strip().casefold()


class Ehak:
    def __init__(self, folder: Path):
        topo_path = folder / "asustusyksus.topojson"
        csv_path = folder / "asustusyksus.csv"
        if not topo_path.is_file() or not csv_path.is_file():
            raise PlaceError(f"no settlement data in {folder} (give --ehak DIR)")
        topo = json.loads(topo_path.read_text(encoding="utf-8"))
        arcs = decode_arcs(topo)
        with csv_path.open(encoding="utf-8", newline="") as f:
            codes = {row["AKOOD"]: row for row in csv.DictReader(f)}
        self.units = []
        for geometry in topo["objects"]["asustusyksus"]["geometries"]:
            props = geometry["properties"]
            if props["AKOOD"] not in codes:
                raise PlaceError(f"unit {props['AKOOD']} of the map is not in {csv_path.name}")
            if geometry["type"] == "Polygon":
                parts = [geometry["arcs"]]
            elif geometry["type"] == "MultiPolygon":
                parts = geometry["arcs"]
            else:
                continue
            polygons = [[ring_points(r, arcs) for r in part] for part in parts]
            lat, lon = polygon_centroid(polygons)
            self.units.append({
                "name": props["ANIMI"], "municipality": props["ONIMI"],
                "county": props["MNIMI"], "code": props["AKOOD"],
                "lat": lat, "lon": lon,
            })

    def find(self, name: str, municipality: str = "") -> list[dict]:
        want = fold(name)
        found = [u for u in self.units if fold(u["name"]) == want]  # "Hageri alevik" names one unit
        if not found:  # "Hageri" names the küla, alevik, alev or linn of that name
            found = [u for u in self.units
                     if fold(u["name"]).rsplit(" ", 1)[0] == want and fold(u["name"]).rsplit(" ", 1)[-1] in UNIT_WORDS]
        if municipality:
            found = [u for u in found if fold(u["municipality"]) == fold(municipality)]
        return found

    def one(self, name: str, municipality: str) -> dict:
        found = self.find(name, municipality)
        if len(found) != 1:
            raise PlaceError(f"{name} ({municipality}): {len(found)} settlement units match, want one")
        return found[0]


def read_csv(path: Path) -> list[dict]:
    with path.open(encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def readable(unit_name: str, municipality: str) -> str:
    base = unit_name
    last = unit_name.rsplit(" ", 1)
    if len(last) == 2 and last[1] in UNIT_WORDS:
        base = last[0]
    return f"{base} ({municipality})" if municipality else base


def along(a: tuple[float, float], b: tuple[float, float], p: tuple[float, float]) -> float:
    """Where p projects on the line from a to b: 0 at a, 1 at b (local plane)."""
    k = math.cos(math.radians((a[0] + b[0]) / 2))
    dx, dy = (b[1] - a[1]) * k, b[0] - a[0]
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return 0.0
    return ((p[1] - a[1]) * k * dx + (p[0] - a[0]) * dy) / length2


def resolve(place: dict, ehak: Ehak | None, key: tuple[str, str]) -> dict:
    """A place of data/trace_places.csv with its position, readable name and source text."""
    if not place["passes"].strip():
        raise PlaceError(f"{key}: {place['name']} has no page saying the road passes it")
    if place["lat"].strip():
        if not place["position"].strip():
            raise PlaceError(f"{key}: {place['name']} has a position but no source for it")
        lat, lon = float(place["lat"]), float(place["lon"])
        name = place["name"] if not place["municipality"] else readable(place["name"], place["municipality"])
        where = place["position"]
    else:
        if ehak is None:
            raise PlaceError("the settlement data is needed (give --ehak DIR)")
        unit = ehak.one(place["name"], place["municipality"])
        lat, lon = unit["lat"], unit["lon"]
        name = readable(unit["name"], unit["municipality"])
        where = f"{EHAK_CITE}: centre of the area of {unit['name']}, {unit['municipality']}"
    return {"key": key, "name": name, "lat": lat, "lon": lon, "source": f"{where} ; {place['passes']}"}


def added_places() -> list[tuple[tuple[str, str], dict]]:
    """The points between the ends in data/traces_added.csv, if that hand-over file is there."""
    path = DATA / "traces_added.csv"
    if not path.is_file():
        return []
    out = []
    for row in read_csv(path):
        if row["source"] == "node":
            continue
        where, _, passes = row["source"].partition(" ; ")
        out.append(((row["from"], row["to"]), {"from": row["from"], "to": row["to"], "name": row["name"],
                    "municipality": "", "lat": row["lat"], "lon": row["lon"], "position": where,
                    "passes": passes or where}))
    return out


def build(ehak: Ehak | None, warn=lambda text: print(f"ehak_places: {text}", file=sys.stderr)) -> list[list[str]]:
    """Every stretch's trace: its two nodes and, between them, its places in the order they lie along it.

    A place whose stretch has since been split at a new junction goes to the part it lies beside; a place
    that lies beyond its stretch's end (the junction has moved) goes to the next stretch of the same road
    through that end, if it lies beside that one; both are reported on stderr.
    """
    nodes = {row["id"]: row for row in read_csv(DATA / "nodes.csv")}
    roads = [r for r in read_csv(DATA / "roads.csv") if r["class"] != "ferry"]
    point = {n: (float(r["lat"]), float(r["lon"])) for n, r in nodes.items()}
    by_key = {(r["from"], r["to"]): r for r in roads}
    touching: dict[str, list[dict]] = {}
    for r in roads:
        touching.setdefault(r["from"], []).append(r)
        touching.setdefault(r["to"], []).append(r)

    def stretch_of(a: str, b: str) -> dict | None:
        return by_key.get((a, b)) or by_key.get((b, a))

    def t_on(road: dict, p: tuple[float, float]) -> float:
        return along(point[road["from"]], point[road["to"]], p)

    rows = [(k, row) for row in read_csv(DATA / "trace_places.csv") for k in [(row["from"], row["to"])]]
    rows += added_places()
    assigned: dict[tuple[str, str], list[tuple[float, dict]]] = {}
    for key, row in rows:
        place = resolve(row, ehak, key)
        p = (place["lat"], place["lon"])
        road = stretch_of(*key)
        if road is None:  # split at a junction: A-X-B now
            a, b = key
            if a not in point or b not in point:
                raise PlaceError(f"{a}–{b}: no such node in data/nodes.csv")
            parts = [(stretch_of(a, r["to"] if r["from"] == a else r["from"]),
                      stretch_of(r["to"] if r["from"] == a else r["from"], b)) for r in touching.get(a, [])]
            parts = [(s1, s2) for s1, s2 in parts if s1 and s2]
            if not parts:
                raise PlaceError(f"data/trace_places.csv: {a}–{b} is no stretch of data/roads.csv")
            first, second = parts[0]
            middle = first["to"] if first["from"] == a else first["from"]
            road = first if along(point[a], point[b], p) <= along(point[a], point[b], point[middle]) else second
            warn(f"{place['name']}: {a}–{b} is split at {middle}; taken to {road['from']}–{road['to']}")
        t = t_on(road, p)
        if not -0.02 <= t <= 1.02 and road["road"]:  # beyond an end that moved: the next stretch of the road
            end = road["from"] if t < 0 else road["to"]
            nexts = [r for r in touching.get(end, []) if r is not road and r["road"] == road["road"]
                     and 0 <= t_on(r, p) <= 1]
            if nexts:
                warn(f"{place['name']}: beyond {end} on {road['from']}–{road['to']}; "
                     f"taken to {nexts[0]['from']}–{nexts[0]['to']}")
                road = nexts[0]
                t = t_on(road, p)
        if not -0.02 <= t <= 1.02:
            warn(f"{place['name']}: lies beyond the ends of {road['from']}–{road['to']} (at {t:.2f} of it)")
        ends = [road["from"], road["to"]]
        same = [e for e in ends if fold(nodes[e]["name"]).removesuffix(" junction") == fold(place["name"].split(" (")[0])
                or great_circle_km(*point[e], *p) < 0.5]
        if same:  # a junction now stands at (or for) this place
            warn(f"{place['name']}: left out of {road['from']}–{road['to']}, the node {same[0]} stands for it")
            continue
        assigned.setdefault((road["from"], road["to"]), []).append((t, place))
    out = []
    for road in roads:
        key = (road["from"], road["to"])
        a, b = nodes[road["from"]], nodes[road["to"]]
        out.append([road["from"], road["to"], "0", road["from"], a["lat"], a["lon"], "node"])
        seq = 0
        for _, place in sorted(assigned.get(key, []), key=lambda item: item[0]):
            seq += 1
            out.append([road["from"], road["to"], str(seq), place["name"], f"{place['lat']:.4f}",
                        f"{place['lon']:.4f}", place["source"]])
        out.append([road["from"], road["to"], str(seq + 1), road["to"], b["lat"], b["lon"], "node"])
    return out


def write(rows: list[list[str]]) -> None:
    with (DATA / "traces.csv").open("w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["from", "to", "seq", "name", "lat", "lon", "source"])
        w.writerows(rows)


def report(rows: list[list[str]]) -> None:
    roads = {(r["from"], r["to"]): r for r in read_csv(DATA / "roads.csv")}
    traces: dict[tuple[str, str], list[list[str]]] = {}
    for row in rows:
        traces.setdefault((row[0], row[1]), []).append(row)
    est_km = est_fine = 0.0
    pub = pub_fine = 0
    ratios: dict[str, list[float]] = {}
    for key, pts in traces.items():
        road = roads[key]
        legs = [great_circle_km(float(p[4]), float(p[5]), float(q[4]), float(q[5])) for p, q in zip(pts, pts[1:])]
        traced = sum(legs)
        straight = great_circle_km(float(pts[0][4]), float(pts[0][5]), float(pts[-1][4]), float(pts[-1][5]))
        fine = max(legs) <= 12.0
        km = float(road["km"])
        flag = "" if traced <= 1.35 * straight + 0.5 else "  ZIGZAG?"
        if road["basis"] == "estimate":
            est_km += km
            est_fine += km if fine else 0
        else:
            pub += 1
            pub_fine += fine
            ratios.setdefault(road["class"], []).append(km / traced)
            flag += f"  published/traced {km / traced:.3f}"
        print(f"{key[0]:>18} {key[1]:<18} {road['basis']:<9} {road['class']:<9} km {km:6.1f} "
              f"traced {traced:6.1f} straight {straight:6.1f} points {len(pts) - 2:2d} "
              f"longest leg {max(legs):5.1f}{'' if fine else ' >12'}{flag}")
    print(f"estimated km with no leg over 12 km: {est_fine:.1f} of {est_km:.1f} = {100 * est_fine / est_km:.1f} %")
    print(f"published stretches with no leg over 12 km: {pub_fine} of {pub} = {100 * pub_fine / pub:.1f} %")
    for cls, values in sorted(ratios.items()):
        values.sort()
        print(f"  {cls:<9} published/traced: n {len(values)} median {values[len(values) // 2]:.3f} "
              f"min {values[0]:.3f} max {values[-1]:.3f}")


def table(rows: list[list[str]]) -> None:
    roads = [r for r in read_csv(DATA / "roads.csv") if r["class"] != "ferry"]
    traces: dict[tuple[str, str], list[list[str]]] = {}
    for row in rows:
        traces.setdefault((row[0], row[1]), []).append(row)
    print("| stretch | road | class | basis | km | places between the ends | traced km | straight km "
          "| longest leg km | every leg ≤ 12 km |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for road in sorted(roads, key=lambda r: (r["basis"], -float(r["km"]), r["from"])):
        pts = traces[(road["from"], road["to"])]
        legs = [great_circle_km(float(p[4]), float(p[5]), float(q[4]), float(q[5])) for p, q in zip(pts, pts[1:])]
        straight = great_circle_km(float(pts[0][4]), float(pts[0][5]), float(pts[-1][4]), float(pts[-1][5]))
        names = ", ".join(p[3].split(" (")[0] for p in pts[1:-1]) or "—"
        print(f"| {road['from']}–{road['to']} | {road['road'] or '—'} | {road['class']} | {road['basis']} "
              f"| {float(road['km']):.1f} | {names} | {sum(legs):.1f} | {straight:.1f} | {max(legs):.1f} "
              f"| {'yes' if max(legs) <= 12.0 else 'no'} |")


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ehak", type=Path, default=DEFAULT_EHAK)
    parser.add_argument("--find", nargs="+", metavar="NAME")
    parser.add_argument("--report", action="store_true")
    parser.add_argument("--table", action="store_true")
    args = parser.parse_args(argv)
    try:
        if args.find:
            ehak = Ehak(args.ehak)
            for u in ehak.find(args.find[0], args.find[1] if len(args.find) > 1 else ""):
                print(f"{u['name']}, {u['municipality']}, {u['county']}: {u['lat']:.4f} {u['lon']:.4f}")
            return 0
        if args.report or args.table:
            with (DATA / "traces.csv").open(encoding="utf-8", newline="") as f:
                rows = [row for row in csv.reader(f)][1:]
            (report if args.report else table)(rows)
            return 0
        write(build(Ehak(args.ehak)))
    except PlaceError as e:
        print(f"ehak_places: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
