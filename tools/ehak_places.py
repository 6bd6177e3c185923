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
of data/trace_places.csv.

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

REPO = Path(__file__).resolve().parent.parent
DATA = REPO / "data"
# ../shared/data/ehak beside the repository (a worktree one level deeper: ../../shared)
DEFAULT_EHAK = next((p / "shared" / "data" / "ehak" for p in (REPO.parent, REPO.parent.parent)
                     if (p / "shared" / "data" / "ehak").is_dir()), REPO.parent / "shared" / "data" / "ehak")
EHAK_CITE = "Maa-amet, EHAK settlement units, valid 1.9.2018"
UNIT_WORDS = ("küla", "alevik", "alev", "linn")


class PlaceError(Exception):
    """A place of data/trace_places.csv that cannot be placed."""


def great_circle_km(lat1: float, lon1: float, lat2: float, lon2: float) -> float:
    r = 6371.0
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp, dl = p2 - p1, math.radians(lon2 - lon1)
    a = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * r * math.asin(math.sqrt(a))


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


def build(ehak: Ehak | None) -> list[list[str]]:
    nodes = {row["id"]: row for row in read_csv(DATA / "nodes.csv")}
    roads = [r for r in read_csv(DATA / "roads.csv") if r["class"] != "ferry"]
    places: dict[tuple[str, str], list[dict]] = {}
    for row in read_csv(DATA / "trace_places.csv"):
        key = (row["from"], row["to"])
        places.setdefault(key, []).append(row)
    known = {(r["from"], r["to"]) for r in roads}
    for key in places:
        if key not in known:
            raise PlaceError(f"data/trace_places.csv: {key[0]}–{key[1]} is no stretch of data/roads.csv")
    out = []
    for road in roads:
        key = (road["from"], road["to"])
        a, b = nodes[road["from"]], nodes[road["to"]]
        seq = 0
        out.append([road["from"], road["to"], str(seq), road["from"], a["lat"], a["lon"], "node"])
        for place in places.get(key, []):
            seq += 1
            if not place["passes"].strip():
                raise PlaceError(f"{key}: {place['name']} has no page saying the road passes it")
            if place["lat"].strip():
                lat, lon = float(place["lat"]), float(place["lon"])
                if not place["position"].strip():
                    raise PlaceError(f"{key}: {place['name']} has a position but no source for it")
                name = place["name"] if not place["municipality"] else readable(place["name"], place["municipality"])
                where = place["position"]
            else:
                if ehak is None:
                    raise PlaceError("the settlement data is needed (give --ehak DIR)")
                unit = ehak.one(place["name"], place["municipality"])
                lat, lon = unit["lat"], unit["lon"]
                name = readable(unit["name"], unit["municipality"])
                where = f"{EHAK_CITE}: centre of the area of {unit['name']}, {unit['municipality']}"
            out.append([road["from"], road["to"], str(seq), name, f"{lat:.4f}", f"{lon:.4f}",
                        f"{where} ; {place['passes']}"])
        seq += 1
        out.append([road["from"], road["to"], str(seq), road["to"], b["lat"], b["lon"], "node"])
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
