#!/usr/bin/env python3
"""Write the GMT input for the picture of the road graph (tools/draw_graph.sh).

    python3 tools/graph_map.py WORK_DIR REGION PROJECTION

reads the data through tools/roadgraph.py, with its checks, and writes
into WORK_DIR

    stretches.txt   every road stretch as a line: a stretch measured by the
                    register through the direction-sign boards of its road
                    between its two ends' addresses, in address order, any
                    other straight; colour by class, dashed when its length
                    is an estimate
    detours.txt     the straight line between the two towns of each known
                    detour, dotted
    towns.txt       town nodes (lon lat size)
    junctions.txt   junction nodes (lon lat size)
    labels.txt      node names, placed in map centimetres (x y font justify
                    text) so that they overlap neither each other nor the
                    nodes, and cross as few roads as can be managed
    leaders.txt     lines in map centimetres from a node to its name, where
                    the name had to stand further off
    legend.txt      the legend
    title.txt       the line under the title, with the graph's figures

Every pen and fill is in the segment headers ("> -W... -G..."), so the
legend and the picture take them from one place, here.

The names are placed here rather than by GMT, which has no placement of its
own: on the 40 cm map the towns round Tallinn and Tartu stand so close that
names at a fixed offset would cover each other.
"""

from __future__ import annotations

import math
import subprocess
import sys
import unicodedata
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from roadgraph import Addresses, DataError, Graph, read_detours  # noqa: E402

# Pen per class: colour and width. Estimates are drawn dashed in the same
# colour, so class and basis read separately.
CLASS_PENS = {
    "main": ("220/30/30", 3.0),
    "basic": ("240/140/0", 2.4),
    "secondary": ("30/100/200", 1.8),
    "access": ("0/150/70", 1.8),
    "ferry": ("130/60/170", 1.8),
}
CLASS_TEXT = {
    "main": "main road (1-11)",
    "basic": "basic road (12-99)",
    "secondary": "secondary road",
    "access": "a town's access road",
    "ferry": "ferry",
}
DASH = "10_5:0"
DETOUR_PEN = "1.6p,90/90/90,2_4:0"
TOWN_FONT = (15, "Helvetica-Bold", "black")
JUNCTION_FONT = (10, "Helvetica-Oblique", "40/40/40")
HALO = "2.5p,white"
LEADER_PEN = "0.5p,120/120/120"
TOWN_FILL, TOWN_PEN = "white", "2p,black"
JUNCTION_FILL = "40/40/40"
TOWN_STYLE = f"-G{TOWN_FILL} -W{TOWN_PEN}"
JUNCTION_STYLE = f"-G{JUNCTION_FILL}"
TOWN_RADIUS_CM = 0.16        # half the town symbol
JUNCTION_RADIUS_CM = 0.10
PT_CM = 2.54 / 72
# Ghostscript draws Helvetica with these URW fonts (fonts-urw-base35, which
# Ghostscript depends on); their metrics give each name's width. The oblique
# face has the upright one's widths.
FONT_METRICS = {"Helvetica-Bold": "NimbusSans-Bold.afm", "Helvetica-Oblique": "NimbusSans-Regular.afm"}
FONT_DIR = Path("/usr/share/fonts/type1/urw-base35")


def project(work: Path, region: str, projection: str, points: list[tuple[float, float]]
            ) -> list[tuple[float, float]]:
    """Map centimetres of lon/lat points, by gmt mapproject."""
    text = "".join(f"{lon} {lat}\n" for lon, lat in points)
    out = subprocess.run(["gmt", "mapproject", f"-R{region}", f"-J{projection}"],
                         input=text, capture_output=True, text=True, check=True, cwd=work).stdout
    result = [tuple(float(v) for v in line.split()[:2]) for line in out.splitlines() if line.strip()]
    if len(result) != len(points):
        raise SystemExit(f"gmt mapproject gave {len(result)} points for {len(points)}")
    return result  # type: ignore[return-value]


def map_size(work: Path, region: str, projection: str) -> tuple[float, float]:
    out = subprocess.run(["gmt", "mapproject", f"-R{region}", f"-J{projection}", "-W"],
                         capture_output=True, text=True, check=True, cwd=work).stdout.split()
    return float(out[0]), float(out[1])


Box = tuple[float, float, float, float]   # x0, y0, x1, y1


def glyph_widths(font: str) -> dict[str, float]:
    """Advance widths in thousandths of the font size, by character."""
    widths = {}
    for line in (FONT_DIR / FONT_METRICS[font]).read_text(encoding="latin-1").splitlines():
        fields = dict(f.strip().split(" ", 1) for f in line.split(";") if " " in f.strip())
        if line.startswith("C ") and "WX" in fields and int(fields["C"]) > 0:
            widths[chr(int(fields["C"]))] = float(fields["WX"])
    return widths


def text_width_cm(text: str, pt: float, widths: dict[str, float]) -> float:
    # An accented letter is as wide as its base letter (ä as a, õ as o).
    return sum(widths[unicodedata.normalize("NFD", c)[0]] for c in text) / 1000 * pt * PT_CM


def overlap(a: Box, b: Box) -> float:
    w = min(a[2], b[2]) - max(a[0], b[0])
    h = min(a[3], b[3]) - max(a[1], b[1])
    return w * h if w > 0 and h > 0 else 0.0


def segment_crosses(box: Box, p: tuple[float, float], q: tuple[float, float]) -> bool:
    """Whether segment p-q passes through the box (Liang-Barsky clipping)."""
    x0, y0, x1, y1 = box
    t0, t1 = 0.0, 1.0
    dx, dy = q[0] - p[0], q[1] - p[1]
    for d, lo, hi, v in ((dx, x0, x1, p[0]), (dy, y0, y1, p[1])):
        if d == 0:
            if not lo <= v <= hi:
                return False
            continue
        a, b = (lo - v) / d, (hi - v) / d
        if a > b:
            a, b = b, a
        t0, t1 = max(t0, a), min(t1, b)
        if t0 > t1:
            return False
    return True


def box_distance(box: Box, x: float, y: float) -> float:
    dx = max(box[0] - x, 0.0, x - box[2])
    dy = max(box[1] - y, 0.0, y - box[3])
    return math.hypot(dx, dy)


def text_box(x: float, y: float, just: str, width: float, height: float) -> Box:
    h, v = just[1], just[0]    # justify codes like ML: vertical M, horizontal L
    x0 = {"L": x, "C": x - width / 2, "R": x - width}[h]
    y0 = {"B": y, "M": y - height / 2, "T": y - height}[v]
    # With a little room all round, so that names do not touch.
    return (x0 - 0.04, y0 - 0.04, x0 + width + 0.04, y0 + height + 0.04)


def place_labels(nodes: list[dict], segments: list[tuple[tuple[float, float], tuple[float, float]]],
                 size: tuple[float, float], reserved: list[Box]) -> tuple[list[str], list[str]]:
    """Each name takes one of 24 positions round its node: the one that
    covers the least (other names and nodes worst, then roads), close to its
    node. A name that lies nearer another node than its own would be read as
    that node's name, which costs as much as covering a node. Placed greedily
    (towns first), then improved by moving one name at a time while that
    lowers the cost. Returns the labels and, for the names set further off,
    a leader line from the node to the name."""
    widths = {font: glyph_widths(font) for font in FONT_METRICS}
    markers = [(n["x"] - n["r"], n["y"] - n["r"], n["x"] + n["r"], n["y"] + n["r"]) for n in nodes]
    candidates = []     # per node: (fixed cost, box, x, y, justify)
    for n in nodes:
        pt, font, _ = n["font"]
        height = pt * PT_CM * 0.78
        width = text_width_cm(n["label"], pt, widths[font])
        options = []
        for ring, gap in enumerate((0.06, 0.22, 0.5)):
            d = n["r"] + gap
            e = d * 0.75
            for order, (dx, dy, just) in enumerate((
                    (d, 0, "ML"), (-d, 0, "MR"), (0, d, "BC"), (0, -d, "TC"),
                    (e, e, "BL"), (-e, e, "BR"), (e, -e, "TL"), (-e, -e, "TR"))):
                box = text_box(n["x"] + dx, n["y"] + dy, just, width, height)
                cost = ring * 3 + order * 0.1
                if box[0] < 0.2 or box[1] < 0.2 or box[2] > size[0] - 0.2 or box[3] > size[1] - 0.2:
                    cost += 1000
                cost += 400 * sum(overlap(box, b) for b in reserved)
                cost += sum(400 * overlap(box, m) + 50 for m in markers if overlap(box, m) > 0)
                cost += 4 * sum(1 for p, q in segments if segment_crosses(box, p, q))
                own = box_distance(box, n["x"], n["y"])
                cost += 50 * sum(1 for m in nodes if m is not n
                                 and box_distance(box, m["x"], m["y"]) < own + 0.15)
                options.append((cost, box, n["x"] + dx, n["y"] + dy, just, ring))
        candidates.append(options)

    chosen: list[int | None] = [None] * len(nodes)

    def cost_of(k: int, c: int) -> float:
        fixed, box = candidates[k][c][:2]
        return fixed + sum(400 * overlap(box, candidates[o][chosen[o]][1]) + 200
                           for o in range(len(nodes))
                                 if o != k and chosen[o] is not None
                                 and overlap(box, candidates[o][chosen[o]][1]) > 0)

    def best(k: int) -> int:
        return min(range(len(candidates[k])), key=lambda c: (cost_of(k, c), c))

    for k in sorted(range(len(nodes)), key=lambda k: (nodes[k]["kind"] != "town", -nodes[k]["y"])):
        chosen[k] = best(k)
    for _ in range(10):
        moved = False
        for k in range(len(nodes)):
            c = best(k)
            if cost_of(k, c) < cost_of(k, chosen[k]) - 1e-9:
                chosen[k], moved = c, True
        if not moved:
            break
    lines, leaders = [], []
    for k, n in enumerate(nodes):
        pt, font, colour = n["font"]
        _, box, x, y, just, ring = candidates[k][chosen[k]]
        # A thin white halo keeps the name readable over roads and shores.
        lines.append(f"{x:.3f} {y:.3f} {pt}p,{font},{colour}=~{HALO} {just} {n['label']}")
        if ring > 1:
            # From the node's edge to the nearest point of the name's box.
            bx = min(max(n["x"], box[0]), box[2])
            by = min(max(n["y"], box[1]), box[3])
            length = math.hypot(bx - n["x"], by - n["y"])
            if length > n["r"] + 0.05:
                f = n["r"] / length
                sx, sy = n["x"] + (bx - n["x"]) * f, n["y"] + (by - n["y"]) * f
                leaders += [f"> -W{LEADER_PEN}", f"{sx:.3f} {sy:.3f}", f"{bx:.3f} {by:.3f}"]
    return lines, leaders


def boards_between(addr: Addresses, s) -> list[tuple[float, float]]:
    """The positions of a register stretch's boards between its ends'
    addresses, in the stretch's direction (lon, lat); none for the rest."""
    if s.basis != "register":
        return []
    lo, hi = sorted((s.from_m, s.to_m))
    boards = [b for b in addr.on_road.get(s.road, []) if lo < b.m < hi]
    boards.sort(key=lambda b: b.m, reverse=s.from_m > s.to_m)
    return [(b.lon, b.lat) for b in boards]


def main(argv: list[str]) -> int:
    if len(argv) != 4:
        print("usage: graph_map.py WORK_DIR REGION PROJECTION", file=sys.stderr)
        return 2
    work, region, projection = Path(argv[1]), argv[2], argv[3]
    try:
        g = Graph()
        detours = [tuple(g.names[i] for i in sorted(pair)) for pair in read_detours(g.names)]
        addr = Addresses(g)
    except DataError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    nodes = {n.id: {"id": n.id, "name": n.name, "kind": n.kind, "lat": n.lat_text, "lon": n.lon_text}
             for n in g.nodes.values()}
    roads = [{"from": s.a, "to": s.b, "class": s.cls, "basis": s.basis, "km": s.length / 10,
              "line": boards_between(addr, s)} for s in g.stretches]
    by_name = {r["name"]: r for r in nodes.values() if r["kind"] == "town"}

    ids = list(nodes)
    xy = dict(zip(ids, project(work, region, projection,
                               [(float(nodes[i]["lon"]), float(nodes[i]["lat"])) for i in ids])))
    size = map_size(work, region, projection)

    # Classes drawn from the least to the most important, so main roads lie
    # on top where roads meet.
    order = ["ferry", "access", "secondary", "basic", "main"]
    out = []
    for s in sorted(roads, key=lambda s: order.index(s["class"])):
        colour, width = CLASS_PENS[s["class"]]
        pen = f"{width}p,{colour}" + (f",{DASH}" if s["basis"] == "estimate" else "")
        a, b = nodes[s["from"]], nodes[s["to"]]
        points = ([f"{a['lon']} {a['lat']}"] + [f"{lon:.4f} {lat:.4f}" for lon, lat in s["line"]]
                  + [f"{b['lon']} {b['lat']}"])
        out += [f"> -W{pen}", *points]
    (work / "stretches.txt").write_text("\n".join(out) + "\n", encoding="utf-8")

    out = []
    for d in detours:
        a, b = by_name[d[0]], by_name[d[1]]
        out += [f"> -W{DETOUR_PEN}", f"{a['lon']} {a['lat']}", f"{b['lon']} {b['lat']}"]
    (work / "detours.txt").write_text("\n".join(out) + "\n", encoding="utf-8")

    for kind, name, size_cm, style in (("town", "towns.txt", 2 * TOWN_RADIUS_CM, TOWN_STYLE),
                                       ("junction", "junctions.txt", 2 * JUNCTION_RADIUS_CM + 0.04,
                                        JUNCTION_STYLE)):
        (work / name).write_text(f"> {style}\n" + "".join(
            f"{r['lon']} {r['lat']} {size_cm:.2f}\n" for r in nodes.values() if r["kind"] == kind),
            encoding="utf-8")

    # Legend, top left: open sea north of Hiiumaa.
    legend_box = (0.0, size[1] - 9.0, 11.0, size[1])
    segments = [(xy[s["from"]], xy[s["to"]]) for s in roads]
    segments += [(xy[by_name[d[0]]["id"]], xy[by_name[d[1]]["id"]]) for d in detours]
    label_nodes = []
    for i in ids:
        r = nodes[i]
        town = r["kind"] == "town"
        # The map's fonts have no en dash.
        label = (r["name"] if town else r["name"].replace(" junction", " jct")).replace("\u2013", "-")
        label_nodes.append({"x": xy[i][0], "y": xy[i][1], "kind": r["kind"], "label": label,
                            "r": TOWN_RADIUS_CM if town else JUNCTION_RADIUS_CM,
                            "font": TOWN_FONT if town else JUNCTION_FONT})
    labels, leaders = place_labels(label_nodes, segments, size, [legend_box])
    (work / "labels.txt").write_text("\n".join(labels) + "\n", encoding="utf-8")
    (work / "leaders.txt").write_text("\n".join(leaders) + "\n", encoding="utf-8")

    legend = []
    for cls in ("main", "basic", "secondary", "access", "ferry"):
        colour, width = CLASS_PENS[cls]
        legend.append(f"S 0.9c - 1.4c - {width}p,{colour} 2.0c {CLASS_TEXT[cls]}")
    legend += [
        "G 0.15c",
        f"S 0.9c - 1.4c - 2.4p,black 2.0c length by the register, the boards or a page",
        f"S 0.9c - 1.4c - 2.4p,black,{DASH} 2.0c estimated length",
        f"S 0.9c - 1.4c - {DETOUR_PEN} 2.0c known detour (straight line)",
        "G 0.15c",
        f"S 0.9c c {2 * TOWN_RADIUS_CM:.2f}c {TOWN_FILL} {TOWN_PEN} 2.0c town of the list",
        f"S 0.9c s {2 * JUNCTION_RADIUS_CM + 0.04:.2f}c {JUNCTION_FILL} - 2.0c junction",
    ]
    (work / "legend.txt").write_text("\n".join(legend) + "\n", encoding="utf-8")

    register = [s for s in roads if s["basis"] == "register"]
    km = sum(s["km"] for s in roads)
    rkm = sum(s["km"] for s in register)
    (work / "title.txt").write_text(
        f"{len(nodes)} nodes ({len(by_name)} towns), {len(roads)} stretches, {km:.0f} km; "
        f"{len(register)} stretches ({rkm:.0f} km) measured by the road register; "
        f"{len(detours)} known detours\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
