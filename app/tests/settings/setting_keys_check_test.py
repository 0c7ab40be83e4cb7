#!/usr/bin/env python3
"""The build's check of the settings that screens name (scripts/check-setting-keys): it refuses a
key the field table lacks wherever a screen names one, and takes the table's keys."""

import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
CHECK = ROOT / "scripts" / "check-setting-keys"
TABLE = ROOT / "app" / "src" / "providers" / "qml" / "setting_field.cpp"

REFUSED = {
    "a field's key": 'SettingField { id: f; key: "dns.listn" }',
    "a key on its own line": 'SettingField {\n    id: f\n    key: "overideDns"\n}',
    "a settings row": 'SwitchRow { key: "vpn.enabled"; title: "VPN" }',
    "a list of rows' keys": 'property var rows: [{key: "app.autoLaunched", name: "a"}]',
    "a key of a known group anywhere": 'property string k: "core.mixPort"',
}

TAKEN = {
    "a field's key": 'SettingField { id: f; key: "dns.listen" }',
    "a key without a group": 'SettingField {\n    key: "excludeSSIDs"\n}',
    "a list of rows' keys": 'property var rows: [{key: "app.autoLaunch", name: "a"}]',
    "another list's keys": 'property var tabs: [{key: "groups"}, {key: "rules"}]',
    "a commented key": '// SettingField { key: "dns.gone" }',
}


def check(body: str) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as tmp:
        page = Path(tmp) / "Page.qml"
        page.write_text("import QtQuick\nItem {\n    " + body.replace("\n", "\n    ") + "\n}\n")
        return subprocess.run([str(CHECK), str(TABLE), str(page)], capture_output=True,
                              text=True)


class SettingKeysCheck(unittest.TestCase):
    def test_refuses_a_key_the_table_lacks(self):
        for case, body in REFUSED.items():
            with self.subTest(case):
                result = check(body)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("no setting", result.stderr)

    def test_takes_the_tables_keys_and_other_keys(self):
        for case, body in TAKEN.items():
            with self.subTest(case):
                result = check(body)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_every_screen_names_known_settings(self):
        screens = sorted(str(p) for p in (ROOT / "app" / "qml").rglob("*.qml"))
        result = subprocess.run([str(CHECK), str(TABLE), *screens], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
