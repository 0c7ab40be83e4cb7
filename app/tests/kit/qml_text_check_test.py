#!/usr/bin/env python3
"""The markup check (scripts/check-qml-text) on small screens: it refuses each way a text that is
not the client's own could reach Qt Quick's rich text, and takes the client's own texts and plain
ones."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[3] / "scripts" / "check-qml-text"

REFUSED = {
    "a Text showing a model role": "Text { text: model.name }",
    "a Label showing a state property": "Label { text: ProxiesState.groupName }",
    "a message with an outside argument":
        "Text { text: L10n.deleteProfileTip(profile.label) }",
    "a text in the default format, said out loud":
        "Text { text: modelData.host; textFormat: Text.AutoText }",
    "styled text, which loads images too":
        "Text {\n    text: root.title\n    textFormat: Text.StyledText\n}",
    "a text edit": "TextEdit { text: log.payload; readOnly: true }",
    "a delegate": "ListView { delegate: Text { text: modelData } }",
    "a button's built-in label": "Button { text: chain.name }",
    "a dialog's built-in title": "Dialog { title: notice.title }",
    "an attached tooltip": "Item { ToolTip.visible: true; ToolTip.text: process.name }",
    "a text joined over lines":
        "Text {\n    text: L10n.ok\n        + process.name\n    elide: Text.ElideRight\n}",
}

TAKEN = {
    "the client's own text": "Text { text: L10n.ok }",
    "literals and messages": "Label { text: L10n.yes + \" - \" + L10n.no }",
    "a plain outside text": "Text {\n    text: model.name\n    textFormat: Text.PlainText\n}",
    "a plain text edit": "TextEdit { text: log.payload; textFormat: TextEdit.PlainText }",
    "a button with a plain label of its own":
        "Button {\n    id: b\n    text: chain.name\n"
        "    contentItem: Text { text: b.text; textFormat: Text.PlainText }\n}",
    "a text field, which is never rich": "TextField { text: model.name }",
}


def run_check(files):
    return subprocess.run([sys.executable, str(CHECK), *map(str, files)], capture_output=True,
                          text=True, check=False)


class QmlTextCheck(unittest.TestCase):
    def screen(self, folder, name, body):
        path = Path(folder) / f"{name}.qml"
        path.write_text("import QtQuick\nimport QtQuick.Controls\n\nItem {\n" + body + "\n}\n",
                        encoding="utf-8")
        return path

    def test_refuses_every_road_to_markup(self):
        with tempfile.TemporaryDirectory() as folder:
            for i, (label, body) in enumerate(REFUSED.items()):
                with self.subTest(label):
                    result = run_check([self.screen(folder, f"Refused{i}", body)])
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)

    def test_takes_own_and_plain_texts(self):
        with tempfile.TemporaryDirectory() as folder:
            for i, (label, body) in enumerate(TAKEN.items()):
                with self.subTest(label):
                    result = run_check([self.screen(folder, f"Taken{i}", body)])
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_component_of_a_text_passes_its_duty_on(self):
        with tempfile.TemporaryDirectory() as folder:
            bare = Path(folder) / "BareTitle.qml"
            bare.write_text("import QtQuick\nText { elide: Text.ElideRight }\n", encoding="utf-8")
            plain = Path(folder) / "PlainTitle.qml"
            plain.write_text("import QtQuick\nText { textFormat: Text.PlainText }\n",
                             encoding="utf-8")
            user = self.screen(folder, "User", "BareTitle { text: node.name }")
            self.assertEqual(run_check([bare, plain, user]).returncode, 1)
            user.write_text("import QtQuick\nItem { PlainTitle { text: node.name } }\n",
                            encoding="utf-8")
            self.assertEqual(run_check([bare, plain, user]).returncode, 0)

    def test_the_client_s_screens_pass(self):
        result = run_check([])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
