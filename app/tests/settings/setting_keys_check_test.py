#!/usr/bin/env python3
"""The settings fields' keys as typed names (scripts/setting-keys): the generated SettingKey
names each key of the field table, and the build's check refuses a name the table lacks or a
field named by its text."""

import json
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
TOOL = ROOT / "scripts" / "setting-keys"
TABLE = ROOT / "app" / "src" / "providers" / "config" / "settings.json"

REFUSED = {
    "a name the table lacks": ('SettingField { id: f; key: SettingKey.dnsListn }', "no setting"),
    "a row's name the table lacks": ('SwitchRow { key: SettingKey.vpnEnabled }', "no setting"),
    "a typed property the table lacks": ('SwitchRow { value: SettingValues.vpnEnabled }',
                                         "no setting"),
    "a field by its text": ('SettingField { id: f; key: "dns.listen" }', "SettingKey.dnsListen"),
    "a key without a group by its text": ('SettingField {\n    key: "excludeSSIDs"\n}',
                                          "SettingKey.excludeSSIDs"),
    "a list of rows' keys by their text": ('property var rows: [{key: "app.autoLaunch"}]',
                                           "SettingKey.appAutoLaunch"),
    "a nested key by its text": ('property string k: "theme.textScale.scale"',
                                 "SettingKey.themeTextScaleScale"),
}

TAKEN = {
    "a field's name": 'SettingField { id: f; key: SettingKey.dnsListen }',
    "a typed property": 'SwitchRow { value: SettingValues.vpnEnable }',
    "a nested key's name": 'SettingField { key: SettingKey.dnsFallbackFilterGeoipCode }',
    "a list of rows' names": 'property var rows: [{key: SettingKey.appAutoLaunch, name: "a"}]',
    "another list's keys": 'property var tabs: [{key: "groups"}, {key: "rules"}]',
    "a commented key": '// SettingField { key: "dns.gone" }',
}


def run(*arguments: str) -> subprocess.CompletedProcess:
    # This interpreter, not whichever python3 the tool's first line finds first on the path.
    return subprocess.run([sys.executable, str(TOOL), *arguments], capture_output=True, text=True)


def check(body: str) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as tmp:
        page = Path(tmp) / "Page.qml"
        page.write_text("import QtQuick\nItem {\n    " + body.replace("\n", "\n    ") + "\n}\n")
        return run("check", str(TABLE), str(page))


class SettingKeys(unittest.TestCase):
    def test_the_values_name_every_key_as_a_typed_property_with_its_own_signal(self):
        with tempfile.TemporaryDirectory() as tmp:
            header, source = Path(tmp) / "setting_values.h", Path(tmp) / "setting_values.cpp"
            self.assertEqual(run("values", str(TABLE), str(header), str(source)).returncode, 0)
            text = header.read_text()
        for declared in ["double coreMixedPort READ coreMixedPort WRITE setCoreMixedPort "
                         "NOTIFY coreMixedPortChanged",
                         "bool coreFindProcessMode READ", "QString dnsEnhancedMode READ",
                         "QStringList excludeSSIDs READ", "QVariant appLocale READ",
                         "QVariantList dnsNameserverPolicy READ", "double themeTextScaleScale READ"]:
            self.assertIn(f"Q_PROPERTY({declared}", text)
        keys = [s["key"] for s in json.loads(TABLE.read_text())["settings"]]
        self.assertEqual(text.count("Q_PROPERTY("), len(keys))

    def test_the_header_names_every_key_of_the_table(self):
        keys = [s["key"] for s in json.loads(TABLE.read_text())["settings"]]
        with tempfile.TemporaryDirectory() as tmp:
            out = Path(tmp) / "setting_key.h"
            self.assertEqual(run("header", str(TABLE), str(out)).returncode, 0)
            text = out.read_text()
        for key, name in [("dns.listen", "dnsListen"), ("overrideDns", "overrideDns"),
                          ("dns.fallbackFilter.geoipCode", "dnsFallbackFilterGeoipCode")]:
            self.assertIn(f'static QString {name}() {{ return QStringLiteral("{key}"); }}', text)
        self.assertEqual(text.count("Q_PROPERTY(QString "), len(keys))

    def test_the_table_holds_each_declared_default_and_range(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = Path(tmp) / "setting_fields.inc"
            self.assertEqual(run("table", str(TABLE), str(out)).returncode, 0)
            text = out.read_text()
        self.assertIn('{QStringLiteral("core.mixedPort"), field(patchClashConfigProvider, '
                      '[](auto& s) -> auto& { return s.mixedPort; }, int64_t(7890), '
                      'SettingRange{0, 65535})},', text)
        self.assertIn("FindProcessMode::always, FindProcessMode::off, "
                      "FindProcessMode(FindProcessMode::always))", text)

    def test_refuses_a_declaration_that_cannot_make_the_table(self):
        base = json.loads(TABLE.read_text())
        first = base["settings"][0]
        broken = {
            "a repeated key": [first, first],
            "a default of another type": [{**first, "type": "bool", "default": "yes"}],
            "none for a field that cannot hold none": [{**first, "type": "string", "default": None}],
            "a range for text": [{**first, "type": "string", "default": "", "range": [0, 1]}],
            "an unknown record": [{**first, "record": "nowhere"}],
        }
        for case, settings in broken.items():
            with self.subTest(case):
                with tempfile.TemporaryDirectory() as tmp:
                    declaration = Path(tmp) / "settings.json"
                    declaration.write_text(json.dumps({**base, "settings": settings}))
                    result = run("table", str(declaration), str(Path(tmp) / "out.inc"))
                self.assertEqual(result.returncode, 1, case)
                self.assertIn("setting-keys:", result.stderr)

    def test_refuses_an_unknown_name_or_a_key_by_its_text(self):
        for case, (body, said) in REFUSED.items():
            with self.subTest(case):
                result = check(body)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(said, result.stderr)

    def test_takes_the_tables_names_and_other_keys(self):
        for case, body in TAKEN.items():
            with self.subTest(case):
                result = check(body)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_every_screen_names_known_settings(self):
        screens = sorted(str(p) for p in (ROOT / "app" / "qml").rglob("*.qml"))
        result = run("check", str(TABLE), *screens)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
