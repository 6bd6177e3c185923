#!/usr/bin/env python3
"""The distance generator refuses faulty road data.

Each case copies the generator and the data to a scratch tree, breaks one
thing the way a careless edit would, runs the generator there and expects it
to fail with a message that names the fault, and to leave the table alone.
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
             set_km("kotka", "loksa", "20.0"), "is beaten by"),
        ]
        for name, break_it, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                tree = Path(tmp)
                copy_tree(tree)
                before = {f: (tree / f).read_bytes() for f in TABLE_FILES}
                break_it(tree)
                result = run(tree)
                self.assertNotEqual(result.returncode, 0, f"{name}: the generator accepted it")
                self.assertIn(expected, result.stderr, f"{name}: expected {expected!r} in\n{result.stderr}")
                self.assertNotIn("Traceback", result.stderr, f"{name}: a crash, not a message")
                for f in TABLE_FILES:
                    self.assertEqual((tree / f).read_bytes(), before[f], f"{name}: {f} was rewritten")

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


if __name__ == "__main__":
    unittest.main()
