#!/usr/bin/python3
"""scripts/pacing end to end on a short run: two seeds of three game minutes, on the shipped data
and on a copy whose first zone costs more than a short run can earn.

Usage: pacing_test.py CHOCOLATE_STORE_BINARY (CTest passes the built program).
"""

import csv
import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BINARY = None  # set from the command line
RULES = ("first purchase within 60 s", "no gap of more than 5 minutes between two purchases",
         "every zone of the unlock chain paid within 45 minutes")


def pacing(out, *extra):
    cmd = [str(ROOT / "scripts" / "pacing"), "--seeds", "2", "--minutes", "3", "--binary", BINARY, "--out", str(out),
           *extra]
    return subprocess.run(cmd, capture_output=True, text=True)


def rule_lines(summary):
    """{rule: (verdict, line)} from the summary's lines that start with a verdict."""
    found = {}
    for line in summary.splitlines():
        word, _, text = line.partition(" ")
        if word in ("PASS", "FAIL", "n/a"):
            for rule in RULES:
                if text.startswith(rule):
                    found[rule] = (word, line)
    return found


class PacingTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="cs-pacing-test-"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_a_short_run_writes_the_tables_the_charts_and_the_summary(self):
        out = self.dir / "out"
        done = pacing(out)
        self.assertIn(done.returncode, (0, 1), done.stderr)

        with open(out / "progress.csv") as f:
            progress = list(csv.DictReader(f))
        with open(out / "purchases.csv") as f:
            purchases = list(csv.DictReader(f))
        self.assertEqual(list(progress[0].keys()),
                         ["seed", "minute", "money", "unlockIndex", "customersServed", "itemsOnShelves"])
        self.assertEqual(sorted((int(r["seed"]), int(r["minute"])) for r in progress),
                         [(s, m) for s in (1, 2) for m in (1, 2, 3)], "a line a minute for each seed, the last too")
        self.assertTrue(purchases, "the first zone is bought within three minutes")
        self.assertEqual(list(purchases[0].keys()), ["seed", "gameSeconds", "kind", "name", "price"])
        # The two tables tell one story: a minute's chain position counts the zones bought by then.
        for row in progress:
            bought = [p for p in purchases if p["seed"] == row["seed"] and p["kind"] == "zone"
                      and float(p["gameSeconds"]) <= 60 * int(row["minute"])]
            self.assertEqual(len(bought), int(row["unlockIndex"]), row)

        for chart in ("progress.png", "purchase-times.png", "pacing.png"):
            head = (out / chart).read_bytes()[:8]
            self.assertEqual(head, b"\x89PNG\r\n\x1a\n", chart)

        summary = (out / "summary.md").read_text()
        self.assertIn("| # | purchase | kind | price | median | fastest | slowest | seeds |", summary)
        first = purchases[0]
        self.assertIn(f"| {first['name']} | zone | {first['price']} |", summary)
        rules = rule_lines(summary)
        self.assertEqual(sorted(rules), sorted(RULES), summary)
        # Three minutes cannot show that the whole chain is paid within 45 minutes (the shipped chain
        # costs far more than three minutes earn).
        self.assertEqual(rules[RULES[2]][0], "n/a", summary)
        failed = any(word == "FAIL" for word, _ in rules.values())
        self.assertEqual(done.returncode, 1 if failed else 0, summary)
        for word, line in rules.values():
            self.assertIn(line, done.stdout)

    def test_a_store_too_slow_to_buy_anything_in_a_minute_fails(self):
        assets = self.dir / "assets"
        shutil.copytree(ROOT / "assets", assets)
        level = assets / "scenes" / "Level 1.json"
        scene = json.loads(level.read_text())
        manager = next(c for o in scene["objects"] for c in o.get("components", []) if c["type"] == "UnlockerManager")
        zone = scene["objects"]
        for part in manager["Unlockers"][0].split("/"):
            obj = next(o for o in zone if o["name"] == part)
            zone = obj.get("children", [])
        next(c for c in obj["components"] if c["type"] == "Unlocker")["_requiredResource"] = 99999
        level.write_text(json.dumps(scene, indent=2))

        out = self.dir / "out"
        done = pacing(out, "--assets", str(assets))
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        with open(out / "purchases.csv") as f:
            self.assertEqual(list(csv.DictReader(f)), [])
        rules = rule_lines((out / "summary.md").read_text())
        self.assertEqual(rules[RULES[0]][0], "FAIL")
        self.assertIn("seed 1 bought nothing", rules[RULES[0]][1])
        self.assertEqual(rules[RULES[1]][0], "n/a", "no two purchases to measure between")
        self.assertEqual(rules[RULES[2]][0], "n/a")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = sys.argv.pop(1)
    unittest.main()
