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
import re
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


def load_module(name):
    """A module of tools/, reading this tree's data."""
    spec = importlib.util.spec_from_file_location(name, ROOT / "tools" / f"{name}.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def load_generator():
    return load_module("build_distances")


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


def committed_rows(name: str) -> list[dict[str, str]]:
    with (ROOT / "data" / name).open(encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def samples():
    """From the committed data, so that the cases follow it as it grows: a
    stretch measured by the register, and one that keeps a published length
    or an estimate, neither of them a ferry or an access stretch."""
    roads = committed_rows("roads.csv")
    register = next((r["from"], r["to"]) for r in roads if r["basis"] == "register" and r["class"] == "main")
    other = next((r["from"], r["to"]) for r in roads
                 if r["basis"] in ("published", "estimate") and r["class"] in ("main", "basic", "secondary"))
    return register, other


def set_addresses(a, b, from_km, to_km):
    """Give a register stretch other addresses, and the km they make, as a
    hand edit that keeps the row consistent in itself would."""
    def change(rows):
        r = stretch(rows, a, b)
        col = rows[0].index
        r[col("from_km")], r[col("to_km")] = from_km, to_km
        r[col("km")] = f"{abs(float(to_km) - float(from_km)):.1f}"
        return rows
    return lambda tree: edit_rows(tree / "data" / "roads.csv", change)


def drop_answers(kind):
    def change(rows):
        return [r for r in rows if r[0] != kind]
    return lambda tree: edit_rows(tree / "data" / "check_answers.csv", change)


def drop_board_answers():
    return drop_answers("board")


def set_column(name, match, column, value):
    """Set one column of the first row of data/name whose first columns are
    match."""
    def change(rows):
        col = rows[0].index(column)
        for r in rows[1:]:
            if r[:len(match)] == list(match):
                r[col] = value
                return rows
        raise AssertionError(f"no row {match} in {name}")
    return lambda tree: edit_rows(tree / "data" / name, change)


class GeneratorRefusesFaults(unittest.TestCase):
    def test_faulty_data_fails_loudly_and_keeps_the_table(self):
        register, other = samples()
        signed = next((r["from"], r["to"]) for r in committed_rows("roads.csv") if r["basis"] == "signs")
        placed, placed_lat = next((r["id"], r["lat"]) for r in committed_rows("nodes.csv")
                                  if r["source"].startswith("where roads "))
        reg_row = next(r for r in committed_rows("roads.csv") if (r["from"], r["to"]) == register)
        uduvere = next(r for r in committed_rows("roads.csv") if (r["from"], r["to"]) == ("uduvere", "parnu"))
        at_board, at_board_lon = next((r["id"], r["lon"]) for r in committed_rows("nodes.csv")
                                      if r["source"].startswith("the junction where its road's address puts it"))
        cases = [
            ("stretch shorter than the straight line", set_km(*other, "0.1"), "shorter than the straight line"),
            ("stretch far longer than the straight line with no reason",
             set_km(*other, "999.0"), "say why in long_because"),
            ("a register stretch whose km is not the difference of its addresses",
             set_km(*register, f"{float(reg_row['km']) + 1:.1f}"), "is not the difference of its addresses"),
            ("a register stretch with addresses the data does not give",
             set_addresses(*register, reg_row["from_km"], f"{float(reg_row['to_km']) + 0.5:.3f}"),
             "run python3 tools/build_distances.py --update"),
            ("a stretch measured by its boards given another length",
             set_km(*signed, "99.0"), "but the boards give"),
            ("a register stretch without its addresses",
             set_column("roads.csv", register, "from_km", ""), "if and only if its basis is register"),
            ("a basis that is none of the four", set_column("roads.csv", other, "basis", "guess"),
             "basis must be one of register, signs, published, estimate"),
            ("a junction moved off where the boards of its roads meet",
             set_node(placed, "lat", f"{float(placed_lat) + 0.01:.4f}"), "the boards put the junction at"),
            ("a junction moved off the board that stands at its address",
             set_node(at_board, "lon", f"{float(at_board_lon) - 0.02:.4f}"), "the boards put the junction at"),
            ("a register stretch whose nodes' positions contradict its addresses, unanswered",
             drop_answers("position"), "answer where the road runs in check_answers.csv (kind position)"),
            ("a register stretch answered as contradicted by its nodes that is not",
             append_line("check_answers.csv", f'position,{register[0]},{register[1]},"no reason"'),
             "is no longer against the straight line"),
            ("a road's end given at a node that road does not reach",
             append_line("road_ends.csv", 'paide,7,first,"no reason"'), "a road of the graph at it"),
            ("a road's end given at a node whose boards place it already",
             append_line("road_ends.csv", 'tartu,2,first,"no reason"'), "has its address on road 2 already"),
            ("a latitude with three decimals",
             set_node("paide", "lat", "58.883"), "coordinate '58.883' must have four decimals"),
            ("a longitude with five decimals",
             set_node("paide", "lon", "25.55722"), "coordinate '25.55722' must have four decimals"),
            ("a town index past the last town",
             set_node("paide", "town_index", "59"), "town_index 59 is outside 0-58"),
            ("a negative town index",
             set_node("paide", "town_index", "-1"), "town_index -1 is outside 0-58"),
            ("main road too long for the stated distance from Tallinn",
             set_addresses("uduvere", "parnu", uduvere["from_km"], f"{float(uduvere['to_km']) + 12:.3f}"),
             "Tallinn-Pärnu stated 128 km"),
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
            ("a stretch answered as carried by no register road that has its addresses",
             append_line("check_answers.csv", f'stretch,{register[0]},{register[1]},"no reason"'),
             "has its addresses now"),
            ("a computed cell shorter than the straight line between its towns, unanswered",
             drop_answers("straight"), "answer it in check_answers.csv (kind straight)"),
            ("a computed cell answered as shorter than the straight line that is not",
             append_line("check_answers.csv", 'straight,Paide,Türi,"no reason"'),
             "is no longer shorter than the straight line"),
            ("a board more than 3 km off without its answer", drop_board_answers(), "answer it in check_answers.csv (kind board)"),
            ("a board answered that agrees with the graph",
             append_line("check_answers.csv", 'board,1011468,Rakvere,"no reason"'),
             "is not more than 3 km off"),
            ("a board spelling given for a town's own name",
             append_line("place_aliases.csv", 'tartu,Tartu,"no reason"'), "not a town's own name"),
            ("a board spelling for a town not of the list",
             append_line("place_aliases.csv", 'stokholm,Stockholm,"the signs README"'),
             "'Stockholm' is not a town of the list"),
            ("the hub named for a town not of the list",
             set_column("table_rules.csv", ("hub",), "from", "Tallin"), "'Tallin' is not a town of the list"),
        ]
        assert_refused(self, cases)

    def test_the_stated_figures_are_refused_when_malformed(self):
        # A pair typed twice would leave one of its figures unread, and the
        # hub's figures are stated both ways: a one-way Tallinn row would let
        # a computed cell stand in its mirror.
        cases = [
            ("a pair stated twice", append_line("stated.csv", 'Tallinn,Tartu,186,both,"a page",'),
             "Tallinn->Tartu is stated twice"),
            ("a pair stated twice, the second time the other way round",
             append_line("stated.csv", 'Tartu,Tallinn,186,both,"a page",'), "Tartu->Tallinn is stated twice"),
            ("a Tallinn row marked one-way", set_column("stated.csv", ("Tallinn", "Tartu"), "direction", "one-way"),
             "the distances from Tallinn are stated both ways"),
            ("a row to Tallinn marked one-way",
             append_line("stated.csv", 'Rapla,Tallinn,53,one-way,"a page",'),
             "the distances from Tallinn are stated both ways"),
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

    def test_a_cell_beaten_by_a_detour_is_refused_unless_the_islands_excuse_it(self):
        # A computed cell is a shortest way, so a detour through a third town
        # beats it only by rounding, or where the Sõru-Triigi ferry may be
        # chained into a journey to or from the mainland.  Between the two
        # islands the ferry is everyday, so nothing excuses a detour there.
        gen = load_generator()
        g = gen.Graph()
        st = gen.Stated(g.names)
        legs = gen.short_stated_legs(g, st, gen.read_answers(g.names, g.hub))
        cases = [("a mainland cell", "Paide", "Türi", "Rapla"),
                 ("between the islands, by the ferry's own port", "Kärdla", "Kuressaare", "Sõru")]
        for name, start, end, via in cases:
            with self.subTest(name):
                m = gen.build_table(g, st, legs)
                i, j, k = (g.names.index(t) for t in (start, end, via))
                m[i][j] = m[j][i] = m[i][k] + m[k][j] + 10
                problems = [p for p in gen.check_table(g, m, st) if p.startswith(f"({i},{j})")]
                self.assertTrue(any(f"via {via}" in p for p in problems),
                                f"{start}->{end} made 10 km longer than by {via}: expected it beaten by {via}, "
                                f"got {problems}")
        cases = [("both towns on islands", "Kärdla", "Sõru", "Kuressaare", False),
                 ("the mainland by the islands' ferry", "Haapsalu", "Kärdla", "Kuressaare", True),
                 ("the mainland by its own ferry", "Haapsalu", "Virtsu", "Kuressaare", False)]
        for name, start, via, end, allowed in cases:
            with self.subTest(name):
                i, k, j = (g.names.index(t) for t in (start, via, end))
                self.assertEqual(gen.detour_allowed(g, i, k, j), allowed,
                                 f"{start} by {via} to {end}: expected excused {allowed}")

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
        outputs = TABLE_FILES + ("data/graph_check.txt", "data/junction_addresses.csv", "data/town_boards.csv")
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            copy_tree(tree)
            for f in outputs:
                (tree / f).unlink()
            first = run(tree)
            self.assertEqual(first.returncode, 0, first.stderr)
            for f in outputs:
                self.assertEqual((tree / f).read_bytes(), (ROOT / f).read_bytes(), f"{f} differs from the committed one")

    def test_update_gives_a_stretch_the_addresses_of_its_ends(self):
        register, _ = samples()
        row = next(r for r in committed_rows("roads.csv") if (r["from"], r["to"]) == register)
        with tempfile.TemporaryDirectory() as tmp:
            tree = Path(tmp)
            copy_tree(tree)
            roads = (tree / "data" / "roads.csv").read_bytes()
            set_addresses(*register, row["from_km"], f"{float(row['to_km']) + 3:.3f}")(tree)
            result = run(tree, "--update")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual((tree / "data" / "roads.csv").read_bytes(), roads,
                             f"--update did not give {register} back the addresses of its ends")

    def test_the_table_names_all_its_inputs(self):
        header = (ROOT / "src" / "towns" / "DistanceTable.inc").read_text(encoding="utf-8").splitlines()[0]
        for name in ("data/roads.csv", "data/nodes.csv", "data/stated.csv", "data/table_rules.csv",
                     "data/junction_addresses.csv", "data/signs/boards.csv", "data/register/sections_2023.csv",
                     "data/place_aliases.csv"):
            with self.subTest(name):
                self.assertIn(name, header, f"the table's header does not name {name}: {header!r}")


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


class CentresByTheBoards(unittest.TestCase):
    """Where the boards put a town's centre on a road, on the committed
    boards and register: each case is a road whose boards show the rule."""

    @classmethod
    def setUpClass(cls):
        load_generator()                    # imports the data module as the generator does
        rg = sys.modules["roadgraph"]
        cls.addr = rg.Addresses(rg.Graph())

    def centre(self, town, road):
        found = self.addr._centre(self.addr.town_of[town], road)
        return None if found is None else found[0]

    def test_a_town_is_placed_only_by_boards_whose_figure_can_reach_its_centre(self):
        # Road 59's boards sign Pärnu 2 at km 1.847, 6.0 km from the town's
        # position: they count to another point of the town, and so do the
        # boards that agree with them; road 5's boards place it.
        cases = [("parnu", "59", None), ("parnu", "5", -4836), ("sindi", "5", 7163)]
        for town, road, expected in cases:
            with self.subTest(town=town, road=road):
                self.assertEqual(self.centre(town, road), expected, f"{town} on road {road}")

    def test_the_one_board_of_a_road_places_a_town_in_its_streets(self):
        # Road 22 has one board, at Väike-Maarja (km 26.383): Rakvere 26.
        # Its register begins at km 3.034, so the centre lies in the streets.
        cases = [("rakvere", "22", 383), ("tapa", "24", 1306)]
        for town, road, expected in cases:
            with self.subTest(town=town, road=road):
                self.assertEqual(self.centre(town, road), expected, f"{town} on road {road}")

    def test_a_town_on_a_road_without_boards_by_the_boards_where_it_begins(self):
        # Road 71 has no board; road 3's boards at Rõngu, where it begins,
        # sign Otepää 18, and road 2's at Kanepi, where it ends at km
        # 39.245, sign Otepää 21: its centre lies at about km 18.
        a = self.addr.addresses.get(("otepaa", "71"))
        self.assertIsNotNone(a, "Otepää has no address on road 71")
        self.assertTrue(17500 <= a.m <= 18500 and "boards of road" in a.source, f"{a.m}: {a.source}")

    def test_a_junction_placed_at_a_board_has_that_board_s_address(self):
        # Board 1062222 of road 49 (km 58.785) signs Helme 38, road 24162
        # Loodi-Helme's whole length: the Loodi junction stands there, not
        # at km 60.047, where road 24162's boards come nearest road 49's.
        a = self.addr.addresses.get(("loodi", "49"))
        self.assertEqual(a.m if a else None, 58785, a.source if a else "no address")

    def test_a_road_end_that_no_board_places_comes_from_road_ends_csv(self):
        reg = self.addr.register["7"]
        cases = [("murati", reg.first), ("luhamaa", reg.last)]
        for node, expected in cases:
            with self.subTest(node=node):
                a = self.addr.addresses.get((node, "7"))
                self.assertEqual(a.m if a else None, expected, f"{node} on road 7")


class Rounding(unittest.TestCase):
    def test_tenths_round_half_up(self):
        # Half to even (Python's round) would give 0.2 for 0.25 km and 0.0
        # for 0.05: a length half way between two tenths goes up.
        rg = load_module("roadgraph")
        cases = [(0.25, 3), (0.35, 4), (0.05, 1), (1.15, 12), (2.45, 25), (0.24, 2), (10.0, 100)]
        for km, expected in cases:
            with self.subTest(km=km):
                self.assertEqual(rg.round_tenths(km), expected,
                                 f"{km} km: expected {expected} tenths, got {rg.round_tenths(km)}")
        cases = [(250, 3), (249, 2), (50, 1), (49, 0), (1150, 12), (0, 0)]
        for m, expected in cases:
            with self.subTest(metres=m):
                self.assertEqual(rg.tenths_of_metres(m), expected,
                                 f"{m} m: expected {expected} tenths, got {rg.tenths_of_metres(m)}")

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
        self.count = len(km)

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
                    # A stretch measured by the register shows its road's addresses in the
                    # way's direction and where each comes from; any other its basis and
                    # source (a published stretch its link or its source's words).
                    found = re.match(r"^  .+ - .+: (\d+\.\d) km, [a-z]+ road (\S+) km (-?\d+\.\d{3})\u2013"
                                     r"(-?\d+\.\d{3}), register 2023 and boards: .+ at km \3: \S.*; "
                                     r".+ at km \4: \S.*$", ln)
                    if found:
                        km, _, a, b = found.groups()
                        self.assertEqual(f"{(abs(round(float(b) * 1000) - round(float(a) * 1000)) + 50) // 100 / 10:.1f}",
                                         km, f"the addresses do not give the km: {ln}")
                    else:
                        self.assertRegex(ln, r"^  .+ - .+: \d+\.\d km, [a-z]+( road \S+)?, "
                                             r"(published|estimate|signs): \S.*$", ln)
                if name == "a computed cell":
                    self.assertEqual(len(stretches), 1, stretches)
                    self.assertRegex(stretches[0], r"^  Paide - Türi: \d+\.\d km, main road 5 km \d+\.\d{3}\u2013"
                                                   r"\d+\.\d{3}, register 2023 and boards: Paide at km ")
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
        legs = gen.short_stated_legs(g, st, gen.read_answers(g.names, g.hub))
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


if __name__ == "__main__":
    unittest.main()
