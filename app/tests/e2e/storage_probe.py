#!/usr/bin/env python3
"""The storage probe: the real client (built with -DAPP_E2E=ON), standard edition, on the end-to-end
fixture, with the user's folders on a tmpfs of their own that is then filled or made read-only.

With space it adds a profile, chooses Rule, saves a script and makes a local backup. On the full
disk it changes the outbound mode, adds a profile, makes a backup over the earlier one and saves
an edited script; each must say on screen why it was not saved (the messages it finds and the
ones it answers are logged). After a restart with space again the mode and the script must be as
they were before the disk filled. A start on the read-only folder must say why it cannot start.
Screenshots of each state go to --shots; the findings close the output.

Run by hand, not by CTest (it mounts a tmpfs inside a user and mount namespace):
  storage_probe.py --app build/rel/app/app --panel build/rel/app/fake_panel_server --source .
      --shots build/storage-probe
Exits 77 when a tool it needs is missing, 1 when a step could not be driven, 0 otherwise; the
findings at the end say what held.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import fixture
from fixture import Failure, Fixture, Window, log, wait_for, wait_for_quietly

fixture.PREFIX[0] = "storage-probe"

WIDTH, HEIGHT = 1280, 900
SCRIPT_BEFORE = "const main = (config) => config; // kept"
SCRIPT_AFTER = "const main = (config) => { return config; }; // the edit"
# Words of the messages that name a storage failure, in English.
STORAGE_WORDS = ("disk", "space", "full", "read-only", "not saved", "could not be saved",
                 "cannot be saved", "permission")


def outside(args):
    for tool in ("Xvfb", "unshare", "dbus-run-session", "xdotool"):
        if not shutil.which(tool):
            fixture.skip(f"{tool} is not installed")
    if subprocess.run(["unshare", "-rmn", "true"], capture_output=True).returncode != 0:
        fixture.skip("unshare -rmn is refused here")
    command = ["unshare", "-rmn", "--", "dbus-run-session", "--", sys.executable,
               os.path.abspath(__file__), "--inside", "--app", args.app, "--panel", args.panel,
               "--source", args.source, "--shots", os.path.abspath(args.shots)]
    return fixture.run_in_private_session(command)


class Probe:
    def __init__(self, args, fx):
        import pyatspi
        self.pyatspi = pyatspi
        self.args = args
        self.fx = fx
        self.brand = os.path.join(args.source, "app/assets/brand/standard.json")
        self.disk = os.path.join(fx.work, "disk")
        self.user = os.path.join(self.disk, "user")
        self.screen = None
        os.makedirs(args.shots, exist_ok=True)
        self.shot_number = 0
        self.findings = []

    # ---- the disk

    def mount(self, size="64m"):
        os.makedirs(self.disk, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", self.disk],
                       check=True)
        self.fx.home(self.user)

    def fill(self):
        filler = os.path.join(self.disk, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
        for block in (1 << 20, 4096, 1):
            chunk = b"\0" * block
            try:
                while True:
                    os.write(fd, chunk)
            except OSError:
                pass
        os.close(fd)
        free = os.statvfs(self.disk)
        log(f"the disk is full: {free.f_bavail * free.f_frsize} bytes free")

    def empty(self):
        os.remove(os.path.join(self.disk, "filler"))

    def read_only(self, on):
        subprocess.run(["mount", "-o", "remount," + ("ro" if on else "rw"), self.disk],
                       check=True)

    # ---- the client

    def start(self, name):
        env = dict(self.fx.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", APP_E2E_ENDPOINTS=self.fx.endpoints)
        output = open(os.path.join(self.fx.work, f"client-{name}.log"), "w")
        client = subprocess.Popen([self.args.app, "--brand", self.brand], env=env,
                                  stdout=output, stderr=subprocess.STDOUT)
        self.fx.processes.append(client)
        window = Window(self.pyatspi, client.pid, self.fx.env)
        wait_for("the client on the accessibility bus", window.application, timeout=90)
        # The whole screen, so that long pages show their rows.
        wait_for_quietly(lambda: window.named("Maximize"), 20)
        ids = subprocess.run(["xdotool", "search", "--pid", str(client.pid), "--name", "Lumeri"],
                             env=self.fx.env, capture_output=True, text=True).stdout.split()
        for wid in ids:
            subprocess.run(["xdotool", "windowmove", wid, "0", "0", "windowsize", wid,
                            str(WIDTH), str(HEIGHT)], env=self.fx.env)
        time.sleep(1.5)
        return client, window

    def stop(self, client):
        client.send_signal(signal.SIGTERM)
        try:
            status = client.wait(15)
        except subprocess.TimeoutExpired:
            client.kill()
            status = "hung"
        log(f"the client ended: {status}")
        return status

    def shot(self, name):
        time.sleep(1.0)
        self.shot_number += 1
        target = os.path.join(self.args.shots, f"{self.shot_number:02d}-{name}.png")
        screen = fixture_screen(self.fx.framebuffer)
        screen.save(target, WIDTH, HEIGHT)
        log(f"screenshot {target}")

    def press(self, window, node):
        try:
            window.press(node)
        except Exception as error:  # a late reply
            log(f"the press on {node.name!r} got no reply ({error})")

    def until(self, window, name, done, attempts=4, wait=5, role=None):
        for attempt in range(attempts):
            node = window.wait(name, role=role, timeout=30)
            if attempt % 2 == 0:
                self.press(window, node)
            else:
                window.click(node)
            if wait_for_quietly(done, wait):
                return
        raise Failure(f'pressing "{name}" changed nothing')

    def tab(self, window, name):
        self.press(window, window.wait(name, self.pyatspi.ROLE_PAGE_TAB, timeout=60))
        time.sleep(1.0)
        # A page pushed inside the tab goes back to the tab's own.
        for _ in range(3):
            back = window.named("Back")
            if not back:
                break
            window.click(back)
            time.sleep(1.0)

    def editable(self, window):
        return [n for n in window.find_all(
            lambda n: n.getRole() in (self.pyatspi.ROLE_ENTRY, self.pyatspi.ROLE_TEXT) and
            window.showing(n) and n.getState().contains(self.pyatspi.STATE_EDITABLE))]

    def texts(self, window):
        """Every name and text shown, for finding what the client said."""
        out = []
        for node in window.find_all(lambda n: window.showing(n)):
            try:
                if node.name:
                    out.append(node.name)
                text = window.text_of(node)
                if text:
                    out.append(text)
            except Exception:
                continue
        return out

    def said(self, window, what, timeout=10):
        """Waits for a message naming a storage failure; records it either way."""
        found = wait_for_quietly(lambda: [t for t in self.texts(window) if any(
            w in t.lower() for w in STORAGE_WORDS)], timeout)
        self.findings.append((what, found))
        log(f"{what}: {found!r}")
        return found

    def dismiss(self, window):
        """Answers every message shown, recording its text."""
        for _ in range(6):
            button = wait_for_quietly(lambda: window.named("Confirm") or window.named("OK"), 4)
            if not button:
                return
            log(f"dismissed a message: {[t for t in self.texts(window) if any(w in t.lower() for w in STORAGE_WORDS)]!r}")
            window.click(button)
            time.sleep(1.0)

    def add_profile(self, window, label="Loopback subscription"):
        self.tab(window, "Profiles")
        self.until(window, "Add Profile", lambda: window.named("URL"))
        self.until(window, "URL", lambda: self.editable(window))
        field = wait_for("the URL field", lambda: self.editable(window), 15)
        window.type_into(field[-1], self.fx.ready["target"] + "/profile.yaml")
        window.click(window.wait("Submit"))

    def mode(self, window, name):
        self.tab(window, "Dashboard")
        node = window.wait(name, timeout=30)
        window.click(node)

    def checked(self, window, name):
        node = window.named(name)
        return node is not None and node.getState().contains(self.pyatspi.STATE_CHECKED)

    def open_scripts(self, window):
        """Tools → Advanced configuration → Script."""
        self.tab(window, "Tools")
        if not wait_for_quietly(lambda: window.named("Advanced configuration"), 10):
            self.dump(window, "the tools")
        self.until(window, "Advanced configuration", lambda: window.named("Script"))
        self.until(window, "Script", lambda: window.named("Add") or window.named("Edit"))

    def edit_script(self, window, name, text, new):
        """Opens the editor on a new script (new) or the named one, replaces its text and saves."""
        if new:
            self.until(window, "Add", lambda: window.named("Save"))
            window.type_into(window.wait("Name"), name)
        else:
            self.until(window, name, lambda: window.named("Edit"))
            self.until(window, "Edit", lambda: window.named("Save"))
        time.sleep(1.0)
        # The code view takes the keys once clicked.
        subprocess.run(["xdotool", "mousemove", str(WIDTH // 2), str(HEIGHT // 2), "click", "1"],
                       env=self.fx.env, check=True)
        window.key("ctrl+a")
        window.key("BackSpace")
        subprocess.run(["xdotool", "type", "--delay", "10", text], env=self.fx.env, check=True)
        time.sleep(0.5)
        window.click(window.wait("Save"))

    def script_files(self):
        folder = os.path.join(self.user, "data")
        found = {}
        for root, _, files in os.walk(folder):
            for f in files:
                if f.endswith(".js") and os.path.basename(root) == "scripts":
                    with open(os.path.join(root, f), errors="replace") as t:
                        found[os.path.join(root, f)] = t.read()
        return found

    def backup(self, window):
        self.tab(window, "Tools")
        self.until(window, "Backup and Restore", lambda: window.named("Restore strategy"))
        rows = [n for n in window.find_all(lambda n: n.name == "Backup" and window.showing(n))]
        window.click(rows[-1])
        save = wait_for("the save dialog", lambda: window.named("Save"), 20)
        self.shot("backup-dialog")
        window.click(save)

    def backups(self):
        import zipfile
        folder = os.path.join(self.user, "home", "Downloads")
        if not os.path.isdir(folder):
            return None
        return {f: (os.path.getsize(os.path.join(folder, f)),
                    zipfile.is_zipfile(os.path.join(folder, f))) for f in os.listdir(folder)}

    def dump(self, window, title):
        log(f"{title}:\n" + window.dump())


def fixture_screen(folder):
    import tour
    fixture.PREFIX[0] = "storage-probe"  # the tour's import names its own
    return tour.Screen(folder)


def run_inside(args):
    work = tempfile.mkdtemp(prefix="storage-probe-")
    fx = Fixture(args, work, framebuffer=True)
    failed = False
    try:
        probe = Probe(args, fx)
        probe.mount()
        client, window = probe.start("first")
        fixture.agree_to_disclaimer(window)
        probe.add_profile(window)
        wait_for("the profile", lambda: window.named("Loopback subscription"), 30)
        probe.press(window, window.named("Loopback subscription"))
        probe.shot("profile-added")
        probe.mode(window, "Rule")
        probe.dump(window, "the dashboard")
        probe.open_scripts(window)
        probe.dump(window, "the scripts")
        probe.edit_script(window, "kept", SCRIPT_BEFORE, True)
        time.sleep(2)
        probe.shot("script-saved")
        log(f"scripts: {probe.script_files()}")
        back = window.named("Back")
        if back:
            window.click(back)
        time.sleep(1)

        try:
            probe.backup(window)
            time.sleep(3)
            probe.dismiss(window)
            log(f"the backups before the disk filled: {probe.backups()}")
        except Failure as failure:
            log(f"the first backup: {failure}")
            probe.dump(window, "the window")
        probe.fill()
        probe.mode(window, "Global")
        probe.said(window, "mode change on a full disk", 20)
        probe.shot("mode-full-disk")
        probe.dismiss(window)
        probe.add_profile(window)
        probe.said(window, "profile added on a full disk", 20)
        probe.shot("profile-full-disk")
        probe.dismiss(window)
        try:
            probe.backup(window)
            probe.said(window, "backup on a full disk", 20)
            probe.shot("backup-full-disk")
            probe.dismiss(window)
            log(f"the backups after a backup on a full disk: {probe.backups()}")
        except Failure as failure:
            log(f"the backup step: {failure}")
            probe.dump(window, "the window")
            probe.shot("backup-step-failed")
        try:
            probe.open_scripts(window)
            probe.edit_script(window, "kept", SCRIPT_AFTER, False)
            probe.said(window, "script saved on a full disk", 20)
            probe.shot("script-full-disk")
            log(f"scripts: {probe.script_files()}")
            probe.dismiss(window)
        except Failure as failure:
            log(f"the script step: {failure}")
            probe.dump(window, "the window")
            probe.shot("script-step-failed")
        probe.stop(client)

        probe.empty()
        client, window = probe.start("after-full")
        probe.tab(window, "Dashboard")
        wait_for("the dashboard", lambda: window.named("Rule"), 30)
        probe.shot("after-full-restart")
        rule = probe.checked(window, "Rule")
        log(f"after the restart Rule is checked: {rule}")
        scripts = probe.script_files()
        log(f"after the restart the scripts: {scripts}")
        probe.findings.append(("mode kept", rule))
        probe.findings.append(("script whole", any(t == SCRIPT_BEFORE for t in scripts.values())))
        probe.stop(client)

        probe.read_only(True)
        client, window = probe.start("read-only")
        time.sleep(5)
        probe.said(window, "start on a read-only folder", 30)
        probe.shot("read-only-start")
        probe.dump(window, "the read-only start")
        probe.stop(client)
        probe.read_only(False)
    except Failure as failure:
        log(f"FAILED: {failure}")
        failed = True
    finally:
        fx.close()
        log(f"work folder {work}")
    for what, found in probe.findings if 'probe' in dir() else []:
        log(f"finding: {what}: {found!r}")
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--inside", action="store_true")
    args = parser.parse_args()
    sys.exit(run_inside(args) if args.inside else outside(args))


if __name__ == "__main__":
    main()
