#!/usr/bin/env python3
"""The distance generator refuses faulty road data, and explains its cells.

Each fault case copies the generator and the data to a scratch tree, breaks
one thing the way a careless edit would, runs the generator there and expects
it to fail with a message that names the fault, and to leave the table alone.
"""

from __future__ import annotations

import csv
import importlib.util
import io
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLE_FILES = ("data/distances.csv", "src/towns/DistanceTable.inc")


def copy_tree(dest: Path) -> None:
    shutil.copytree(ROOT / "data", dest / "data")
    (dest / "tools").mkdir()
    for script in ("build_distances.py", "roadgraph.py"):
        shutil.copy2(ROOT / "tools" / script, dest / "tools")
    (dest / "src" / "towns").mkdir(parents=True)
    shutil.copy2(ROOT / "src" / "towns" / "DistanceTable.inc", dest / "src" / "towns")


def run(tree: Path, *args: str) -> subprocess.CompletedProcess[str]:
    return subprocess.run([sys.executable, str(tree / "tools" / "build_distances.py"), *args],
                          capture_output=True, text=True, encoding="utf-8", timeout=120)


def edit_rows(path: Path, change) -> None:
    """Rewrite a CSV file through change(rows), rows being lists of fields."""
    with path.open(encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    rows = change(rows)
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    path.write_text(out.getvalue(), encoding="utf-8", newline="")


def stretch(rows, a, b):
    for r in rows[1:]:
        if {r[0], r[1]} == {a, b}:
            return r
    raise AssertionError(f"no stretch {a}-{b} in roads.csv")


def set_km(a, b, km):
    def change(rows):
        stretch(rows, a, b)[2] = km
        return rows
    return lambda tree: edit_rows(tree / "data" / "roads.csv", change)


def drop_stretch(a, b):
    def change(rows):
        rows.remove(stretch(rows, a, b))
        return rows
    return lambda tree: edit_rows(tree / "data" / "roads.csv", change)


def drop_detour(a, b):
    def change(rows):
        for r in rows[1:]:
            if {r[0], r[1]} == {a, b}:
                rows.remove(r)
                return rows
        raise AssertionError(f"no detour {a}-{b} in known_detours.csv")
    return lambda tree: edit_rows(tree / "data" / "known_detours.csv", change)


def append_line(name, line):
    def change(tree):
        with (tree / "data" / name).open("a", encoding="utf-8", newline="") as f:
            f.write(line + "\n")
    return change


def set_node(node, column, value):
    def change(rows):
        col = rows[0].index(column)
        for r in rows[1:]:
            if r[0] == node:
                r[col] = value
                return rows
        raise AssertionError(node)
    return lambda tree: edit_rows(tree / "data" / "nodes.csv", change)


def load_generator():
    """The generator as a module, reading this tree's data."""
    spec = importlib.util.spec_from_file_location("build_distances", ROOT / "tools" / "build_distances.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def assert_refused(test: unittest.TestCase, cases, prepare=copy_tree, args=()) -> None:
    """Each case breaks a scratch tree made by prepare; the generator run
    with args must fail with the expected message and leave the table alone."""
    for name, break_it, expected in cases:
        with test.subTest(name), tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            prepare(tree)
            before = {f: (tree / f).read_bytes() for f in TABLE_FILES}
            break_it(tree)
            result = run(tree, *args)
            test.assertNotEqual(result.returncode, 0, f"{name}: the generator accepted it")
            test.assertIn(expected, result.stderr, f"{name}: expected {expected!r} in\n{result.stderr}")
            test.assertNotIn("Traceback", result.stderr, f"{name}: a crash, not a message")
            for f in TABLE_FILES:
                test.assertEqual((tree / f).read_bytes(), before[f], f"{name}: {f} was rewritten")


class GeneratorRefusesFaults(unittest.TestCase):
    def test_faulty_data_fails_loudly_and_keeps_the_table(self):
        cases = [
            ("stretch shorter than the straight line",
             set_km("risti", "haapsalu", "20.0"), "shorter than the straight line"),
            ("stretch far longer than the straight line with no reason",
             set_km("heltermaa", "kardla", "40.0"), "say why in long_because"),
            ("a town moved off its roads",
             set_node("paldiski", "lat", "59.9000"), "shorter than the straight line"),
            ("a latitude with three decimals",
             set_node("paide", "lat", "58.883"), "coordinate '58.883' must have four decimals"),
            ("a longitude with five decimals",
             set_node("paide", "lon", "25.55722"), "coordinate '25.55722' must have four decimals"),
            ("a town index past the last town",
             set_node("paide", "town_index", "59"), "town_index 59 is outside 0-58"),
            ("a negative town index",
             set_node("paide", "town_index", "-1"), "town_index -1 is outside 0-58"),
            ("main road too long for the stated distance from Tallinn",
             set_km("uduvere", "parnu", "38.5"), "Tallinn-Pärnu stated 128 km"),
            ("a real road left out, so a pair goes far round",
             drop_stretch("kose", "kehra"), "a road is missing, or list the pair"),
            ("a page's figure the table does not confirm",
             append_line("validation.csv",
                         'Paide,Türi,40,https://example.org/x,"Türi 40 km",test'),
             "Paide-Türi: page 40 km"),
            ("a known detour that is no detour",
             append_line("known_detours.csv", 'Paide,Türi,"the Pärnu river",https://example.org/x'),
             "Paide-Türi is no detour"),
            ("a detour between near neighbours whose listing is gone",
             drop_detour("Heltermaa", "Kuivastu"), "sweep: Heltermaa-Kuivastu"),
            ("a detour listed without the page that shows it",
             append_line("known_detours.csv", 'Paide,Türi,"the Pärnu river",'),
             "give the link of a page"),
            ("an answer to a question that no longer arises",
             append_line("check_answers.csv", 'validation,Paide,Türi,"no reason"'),
             "no figure for Paide-Türi disagrees"),
            ("a stated distance from Tallinn answered although the graph matches it",
             append_line("check_answers.csv", 'tallinn,Tallinn,Paide,"no reason"'),
             "Tallinn-Paide is matched now"),
            ("a computed cell beaten by a detour through a stated cell",
             set_km("maardu-jct", "maardu", "20.0"), "is beaten by"),
        ]
        assert_refused(self, cases)

    def test_a_one_way_cell_is_refused(self):
        # The graph's roads run both ways, so only a fault in the generator
        # could make a computed cell differ from its mirror; the table check
        # is what would catch it. Rakvere-Rapla alone may differ.
        gen = load_generator()
        g = gen.Graph()
        st = gen.Stated(g.names)
        cases = [("a computed cell", "Paide", "Türi"),
                 ("a cell of Rakvere that is not Rakvere-Rapla", "Rakvere", "Paide"),
                 ("a cell of Rapla that is not Rakvere-Rapla", "Türi", "Rapla")]
        for name, start, end in cases:
            with self.subTest(name):
                m = gen.build_table(g, st)
                i, j = g.names.index(start), g.names.index(end)
                self.assertNotIn((i, j), st, f"{start}-{end} is a stated cell")
                m[i][j] += 1
                a, b = min(i, j), max(i, j)
                expected = f"({a},{b}) = {m[a][b]} but ({b},{a}) = {m[b][a]}"
                problems = gen.check_table(g, m, st)
                self.assertIn(expected, problems, f"{name}: {start}->{end} one km longer than "
                                                  f"{end}->{start}; expected {expected!r} in {problems}")

    def test_check_mode_fails_on_a_table_edited_by_hand(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            copy_tree(tree)
            path = tree / "src" / "towns" / "DistanceTable.inc"
            path.write_text(path.read_text(encoding="utf-8").replace("{0, ", "{0,  ", 1), encoding="utf-8")
            result = run(tree, "--check")
            self.assertNotEqual(result.returncode, 0, result.stdout)
            self.assertIn("DistanceTable.inc is not what the data gives", result.stderr)

    def test_regenerating_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            copy_tree(tree)
            for f in TABLE_FILES + ("data/graph_check.txt",):
                (tree / f).unlink()
            first = run(tree)
            self.assertEqual(first.returncode, 0, first.stderr)
            for f in TABLE_FILES + ("data/graph_check.txt",):
                self.assertEqual((tree / f).read_bytes(), (ROOT / f).read_bytes(), f"{f} differs from the committed one")


def set_stated(start, end, km):
    def change(rows):
        for r in rows[1:]:
            if r[:2] == [start, end]:
                r[2] = km
                return rows
        raise AssertionError(f"no stated row {start}-{end}")
    return lambda tree: edit_rows(tree / "data" / "stated.csv", change)


class StatedCellsAreChecked(unittest.TestCase):
    def test_a_typo_in_a_stated_cell_is_refused(self):
        # The table keeps a stated cell as it is typed, so only the checks
        # between the table and the straight line can catch a slip of the
        # finger, in either direction of a one-way cell.
        cases = [
            ("Rakvere to Rapla 245 for 145", set_stated("Rakvere", "Rapla", "245"),
             "Rakvere-Rapla: 245 km is"),
            ("Rapla to Rakvere 246 for 146", set_stated("Rapla", "Rakvere", "246"),
             "Rakvere-Rapla: 246 km is"),
            ("Kiviõli-Püssi 40 for 4, near neighbours", set_stated("Kiviõli", "Püssi", "40"),
             "sweep: Kiviõli-Püssi: 40 km"),
            ("Tallinn-Tartu 386 for 186", set_stated("Tallinn", "Tartu", "386"),
             "Tallinn-Tartu stated 386 km"),
        ]
        assert_refused(self, cases)


class Rounding(unittest.TestCase):
    def test_whole_km_rounds_half_up(self):
        gen = load_generator()
        cases = [(4, 0), (5, 1), (14, 1), (15, 2), (25, 3), (2675, 268), (2684, 268), (2685, 269)]
        for tenths, expected in cases:
            with self.subTest(tenths=tenths):
                self.assertEqual(gen.whole_km(tenths), expected,
                                 f"{tenths / 10} km: expected {expected}, got {gen.whole_km(tenths)}")

    def test_every_computed_cell_half_way_is_rounded_up(self):
        gen = load_generator()
        g = gen.Graph()
        st = gen.Stated(g.names)
        m = gen.build_table(g, st)
        half = [(i, j) for i in range(59) for j in range(59)
                if i != j and (i, j) not in st and g.tenths(i, j) % 10 == 5]
        self.assertTrue(half, "no computed cell lies half way between two whole km: the check is empty")
        wrong = [f"{g.names[i]}-{g.names[j]}: {g.tenths(i, j) / 10} km gave {m[i][j]}, "
                 f"expected {g.tenths(i, j) // 10 + 1}"
                 for i, j in half if m[i][j] != g.tenths(i, j) // 10 + 1]
        self.assertEqual(wrong, [], f"{len(wrong)} of {len(half)} cells half way rounded down")


class TownsOnALine:
    """Towns at the given km along a line: a geometry where an outlying
    town's nearest towns have nearer ones of their own, so its pairs come
    only from its own list of neighbours."""

    def __init__(self, km):
        self.km = km
        self.names = [f"town {i}" for i in range(len(km))]

    def straight(self, i, j):
        return abs(self.km[i] - self.km[j])


class Sweep(unittest.TestCase):
    def test_every_town_is_swept_with_each_of_its_nearest_towns(self):
        gen = load_generator()
        cases = [("the towns of the list", gen.Graph()),
                 ("the last town far out", TownsOnALine([float(i) for i in range(58)] + [1000.0])),
                 ("the first town far out", TownsOnALine([-1000.0] + [float(i) for i in range(1, 59)]))]
        for name, g in cases:
            pairs = set(gen.nearest_pairs(g))
            for i in range(59):
                near = sorted((j for j in range(59) if j != i),
                              key=lambda j: (round(g.straight(i, j), 6), j))[:gen.SWEEP_NEIGHBOURS]
                missing = [g.names[j] for j in near if (min(i, j), max(i, j)) not in pairs]
                with self.subTest(f"{name}: {g.names[i]}"):
                    self.assertEqual(missing, [], f"{g.names[i]}'s nearest towns {[g.names[j] for j in near]}: "
                                                  f"expected all in the sweep, missing {missing}")


def table_cell(start: str, end: str) -> int:
    with (ROOT / "data" / "distances.csv").open(encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return int(rows[[r[0] for r in rows].index(start)][rows[0].index(end)])


class Route(unittest.TestCase):
    def route(self, start, end):
        return subprocess.run([sys.executable, str(ROOT / "tools" / "build_distances.py"), "--route", start, end],
                              capture_output=True, text=True, encoding="utf-8", timeout=120)

    def test_route_explains_the_cell(self):
        cases = [("a computed cell", "Paide", "Türi", False),
                 ("a stated cell", "Tallinn", "Tartu", True),
                 ("the asymmetric pair one way", "Rakvere", "Rapla", True),
                 ("the asymmetric pair the other way", "Rapla", "Rakvere", True),
                 ("a computed cell across the islands' ferry", "Kärdla", "Kuressaare", False)]
        for name, start, end, stated in cases:
            with self.subTest(name):
                result = self.route(start, end)
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                cell = table_cell(start, end)
                self.assertTrue(lines[-1].endswith(f": {cell} km"),
                                f"{start}->{end}: expected the last line to end with ': {cell} km', got {lines[-1]!r}")
                self.assertTrue(lines[-1].startswith(f"{start} -> {end}"), lines[-1])
                stretches = [ln for ln in lines if ln.startswith("  ")]
                ends = [ln.strip().split(": ")[0].split(" - ") for ln in stretches]
                self.assertEqual(ends[0][0], start, f"the way starts at {ends[0][0]}, expected {start}")
                self.assertEqual(ends[-1][1], end, f"the way ends at {ends[-1][1]}, expected {end}")
                for (_, b), (a, _) in zip(ends, ends[1:]):
                    self.assertEqual(a, b, f"{start}->{end}: a stretch ends at {b} and the next starts at {a}")
                for ln in stretches:
                    # A published stretch shows its link, or its source's words where the
                    # source names a page without one.
                    self.assertRegex(ln, r"^  .+ - .+: \d+\.\d km, [a-z]+( road \S+)?, \S.*$", ln)
                if name == "a computed cell":
                    self.assertEqual(stretches, ["  Paide - Türi: 14.0 km, main road 5, "
                                                 "http://entsyklopeedia.ee/artikkel/t%C3%BCri2"])
                total = sum(int(ln.split(": ")[1].split(" km")[0].replace(".", "")) for ln in stretches)
                self.assertIn(f"{total // 10}.{total % 10} km", lines[-1], "the stretches do not add up")
                if stated:
                    self.assertTrue(lines[0].startswith(f"stated: {start} -> {end} {cell} km, Maanteeameti"),
                                    f"expected where it is stated first, got {lines[0]!r}")
                else:
                    self.assertEqual((total + 5) // 10, cell, f"{total / 10} km rounded half up is not {cell}")
        self.assertNotEqual(table_cell("Rakvere", "Rapla"), table_cell("Rapla", "Rakvere"))

    def test_route_explains_a_cell_that_takes_a_stated_figure(self):
        # Where a stated figure is shorter than every route of the graph (and
        # answered so), journeys through its town take it; --route says so.
        gen = load_generator()
        g = gen.Graph()
        st = gen.Stated(g.names)
        legs = gen.short_stated_legs(g, st, gen.read_answers(g.names))
        ways = gen.ways_through_stated(g, st, legs)
        if not ways:
            self.skipTest("no cell takes a stated figure")
        (i, j), (_, (a, b)) = min(ways.items())
        result = self.route(g.names[i], g.names[j])
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        cell = table_cell(g.names[i], g.names[j])
        self.assertTrue(lines[-1].endswith(f"with the stated figure (the graph gives {g.tenths(i, j) / 10} km), "
                                           f"rounded half up: {cell} km"), lines[-1])
        stated = f"stated: {g.names[a]} -> {g.names[b]} {st.cells[(a, b)]} km, {st.sources[(a, b)]}"
        self.assertIn(stated, lines, f"expected the leg {stated!r} among the lines")
        self.assertLess(cell, gen.whole_km(g.tenths(i, j)), "the stated figure made the cell no shorter")

    def test_an_unknown_town_is_refused(self):
        result = self.route("Tallinn", "Tartto")
        self.assertEqual(result.returncode, 2, result.stdout)
        self.assertIn("not a town of the list: Tartto", result.stderr)


def committed_rows(name: str) -> list[dict[str, str]]:
    with (ROOT / "data" / name).open(encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def samples() -> tuple[tuple[str, str], tuple[str, str], tuple[str, str]]:
    """From the committed data: a trace with a place between its ends, an
    estimate that is its trace times its class's factor, and a published
    stretch that shares a node with that estimate, so that the cases below
    follow the data as it grows."""
    traces: dict[tuple[str, str], int] = {}
    for r in committed_rows("traces.csv"):
        traces[(r["from"], r["to"])] = traces.get((r["from"], r["to"]), 0) + 1
    roads = committed_rows("roads.csv")
    placed = next(k for k, n in traces.items() if n >= 3)
    factored = [(r["from"], r["to"]) for r in roads if r["basis"] == "estimate" and "winding factor" in r["note"]]
    published = [(r["from"], r["to"]) for r in roads if r["basis"] == "published" and r["class"] != "ferry"]
    return placed, *next((e, p) for e in factored for p in published if set(e) & set(p))


def edit_trace(key, which, column, value):
    """Change one column of the first, last or a middle row of a trace."""
    def change(rows):
        mine = [r for r in rows[1:] if tuple(r[:2]) == key]
        row = {"first": mine[0], "last": mine[-1], "middle": mine[len(mine) // 2]}[which]
        row[rows[0].index(column)] = value
        return rows
    return lambda tree: edit_rows(tree / "data" / "traces.csv", change)


def rename_trace(key, new_key):
    def change(rows):
        for r in rows[1:]:
            if tuple(r[:2]) == key:
                r[:2] = list(new_key)
        return rows
    return lambda tree: edit_rows(tree / "data" / "traces.csv", change)


def add_sum(line):
    """Append a row to published_sums.csv, writing its header first when the
    tree has none yet."""
    def change(tree):
        path = tree / "data" / "published_sums.csv"
        head = "" if path.exists() else "id,km,stretches,source,note\n"
        with path.open("a", encoding="utf-8", newline="") as f:
            f.write(head + line + "\n")
    return change


def km_of(tree: Path, key) -> str:
    with (tree / "data" / "roads.csv").open(encoding="utf-8", newline="") as f:
        return next(r["km"] for r in csv.DictReader(f) if (r["from"], r["to"]) == key)


class Traces(unittest.TestCase):
    def test_a_broken_trace_fails_the_build(self):
        placed, factored, published = samples()
        a, b = placed
        pair = f'"{published[0]} {published[1]}; {factored[0]} {factored[1]}"'
        cases = [
            ("an end off its node", edit_trace(placed, "last", "lat", "57.5000"), "an end must be its node"),
            ("an end named for another node", edit_trace(placed, "first", "name", b), "an end must be its node"),
            ("a gap in seq", edit_trace(placed, "last", "seq", "99"), "seq must run 0, 1, 2"),
            ("a point with no source", edit_trace(placed, "middle", "source", ""),
             "every point needs its name and the source"),
            ("a trace of no stretch", rename_trace(placed, (a, "nowhere")), "no such stretch"),
            ("a trace the wrong way round", rename_trace(placed, (b, a)), f"write it from {a} to {b}"),
            ("a point far off the road", edit_trace(placed, "middle", "lat", "57.5000"),
             "a point lies off the road's way"),
            ("a position with three decimals", edit_trace(placed, "middle", "lon", "25.500"),
             "must have four decimals"),
            ("an estimate that is not its trace times its class's factor", set_km(*factored, "99.9"),
             "run python3 tools/build_distances.py --update"),
            ("a published sum naming no stretch", add_sum("test-none,10.0,tallinn tartu,a page,"),
             "'tallinn tartu' is no stretch of roads.csv"),
            ("a published sum its published stretches exceed",
             add_sum(f"test-over,{float(km_of(ROOT, published)) - 4:.1f},{pair},a page,"),
             "the stretches it does not share leave -4.0 km"),
            ("a published sum with no estimate to share",
             add_sum(f"test-published,50.0,{published[0]} {published[1]},a page,"), "no estimate among its stretches"),
        ]
        assert_refused(self, cases, args=("--check",))

    def test_update_gives_an_estimate_its_traced_length(self):
        _, factored, _ = samples()
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            copy_tree(tree)
            roads = (tree / "data" / "roads.csv").read_bytes()
            set_km(*factored, "99.9")(tree)
            result = run(tree, "--update")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual((tree / "data" / "roads.csv").read_bytes(), roads,
                             f"--update did not give {factored} back its traced length")

    def test_an_estimate_in_a_published_sum_gets_what_the_sum_leaves(self):
        # A published figure for the published stretch and the estimate
        # beside it leaves the estimate what the published one does not take.
        _, factored, published = samples()
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            copy_tree(tree)
            gen = load_generator()
            g = gen.Graph()
            expected = f"{gen.straight_km(g.nodes[factored[0]], g.nodes[factored[1]]) * 1.2:.1f}"
            total = f"{float(km_of(tree, published)) + float(expected):.1f}"
            add_sum(f'test-sum,{total},"{published[0]} {published[1]}; {factored[0]} {factored[1]}",a page,')(tree)
            result = run(tree, "--update")
            self.assertEqual(km_of(tree, factored), expected,
                             f"{factored}: expected {expected} km, got {km_of(tree, factored)}")
            with (tree / "data" / "roads.csv").open(encoding="utf-8", newline="") as f:
                note = next(r["note"] for r in csv.DictReader(f) if (r["from"], r["to"]) == factored)
            self.assertIn("'test-sum'", note)
            self.assertNotIn("Traceback", result.stderr)


class FakeStretch:
    def __init__(self, cls, km):
        self.cls, self.length = cls, round(km * 10)


class Method(unittest.TestCase):
    def setUp(self):
        spec = importlib.util.spec_from_file_location("roadgraph", ROOT / "tools" / "roadgraph.py")
        self.rg = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(self.rg)

    def test_a_published_sum_is_shared_in_whole_tenths_that_add_up(self):
        cases = [(169, [8.4, 9.8], [78, 91]), (100, [1.0, 1.0, 1.0], [34, 33, 33]),
                 (434, [25.6, 12.3], [293, 141]), (7, [1.0, 2.0, 4.0], [1, 2, 4])]
        for total, weights, expected in cases:
            with self.subTest(total=total, weights=weights):
                got = self.rg.share(total, weights)
                self.assertEqual(got, expected, f"{total} tenths by {weights}: expected {expected}, got {got}")
                self.assertEqual(sum(got), total)

    def test_leave_one_out_fits_each_factor_without_its_stretch(self):
        main = [FakeStretch("main", km) for km in (10.0, 11.0, 12.0, 13.0)]
        fitted = {c: [] for c in self.rg.ROAD_CLASSES}
        fitted["main"] = [(s, 10.0) for s in main]
        loo = {x.stretch: x for x in self.rg.leave_one_out(fitted, "sum")}
        cases = [(main[0], (11 + 12 + 13) / 30), (main[3], (10 + 11 + 12) / 30)]
        for s, factor in cases:
            with self.subTest(km=s.length / 10):
                self.assertAlmostEqual(loo[s].predicted, 10.0 * factor, 9,
                                       f"expected {10.0 * factor}, got {loo[s].predicted}")
                self.assertAlmostEqual(loo[s].error, abs(10.0 * factor - s.length / 10) / (s.length / 10), 9)

    def test_a_class_with_too_few_published_stretches_borrows(self):
        fitted = {c: [] for c in self.rg.ROAD_CLASSES}
        fitted["main"] = [(FakeStretch("main", km), 10.0) for km in (10.0, 11.0, 12.0)]
        fitted["access"] = [(FakeStretch("access", 2.0), 1.0)]
        factors = self.rg.class_factors(fitted, "sum")
        for cls in ("basic", "secondary", "access"):
            with self.subTest(cls):
                self.assertEqual(factors[cls].fitted_on, "main", f"{cls}: expected main, got {factors[cls]}")
                self.assertAlmostEqual(factors[cls].value, 1.1)


if __name__ == "__main__":
    unittest.main()
