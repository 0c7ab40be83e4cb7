#!/usr/bin/env python3
"""The exit-order batch: the real client (built with -DAPP_E2E=ON) on the end-to-end run's fixture
(loopback-only namespace, Xvfb, private session bus and keyring, the fake panel), ended at random
moments of a connect, of the sign-in's first sync and of a keyring prompt that nobody answers, by
a quit (SIGINT: the same orderly exit the tray's Quit runs), SIGTERM or SIGKILL.

Each run starts from a prepared copy of the user's folders (the disclaimer agreed, for a connect of
the hosted edition also signed in), with the user's own proxy (automatic, a PAC URL) in GSettings.
After a quit or SIGTERM the client must end with status 0 and the user's proxy must be back at
once; after SIGKILL the next start must give it back, and that start must end cleanly too. Any
end by a signal other than our SIGKILL, any sanitizer report, counts as a crash.

Throughout, a program of ours listens on both editions' hub ports as a fake helper hub: it answers
ping with the shipped core's digest and start with a child of its own. It must receive neither the
caller secret nor a start.

The standard edition's folders hold a profile from a URL on loopback, chosen; the keyring prompt
is a Secret Service of ours that takes every call and never answers. A start that never shows on
the accessibility bus (the X server stopped answering new connections) is recorded with where the
client waits and started again on a new X server. Half of each batch runs the client on two
processors (taskset), where Qt's shared thread pool has two workers.

Run by hand (about 40 s a run), not by CTest. Exits 77 when a tool it needs is missing, 0 when
every run holds, 1 otherwise; prints a table and writes every run's record to --out.
Usage: exit_batch.py --app build/test/app/app --panel build/test/app/fake_panel_server
       --source . [--runs 60] [--two-cores 0,1] [--seed N]
"""

import argparse
import hashlib
import http.server
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import fixture
from fixture import Failure, Fixture, Window, enter_namespace, log, proxy_settings, wait_for
from fixture import gsettings, wait_for_quietly

fixture.PREFIX[0] = "exit-batch"

USER_PAC = "http://wpad.example/proxy.pac"
HUB_PORTS = (28191, 28192)
QUIT_LIMIT_S = 10.0
SIGNALS = (("quit", signal.SIGINT), ("SIGTERM", signal.SIGTERM), ("SIGKILL", signal.SIGKILL))
SCENARIOS = ("standard-connect", "hosted-connect", "hosted-sync", "keyring-prompt")


# --- the fake hub ------------------------------------------------------------------------------

class FakeHub:
    """Listens on the hub's port as any local program could: ping answers the shipped core's
    (public) digest, start starts a child of its own and names it. Records what it was sent."""

    def __init__(self, core):
        with open(core, "rb") as binary:
            digest = hashlib.sha256(binary.read()).hexdigest()
        self.requests = []
        self.children = []
        hub = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def answer(self, body, headers=()):
                self.send_response(200)
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def record(self):
                hub.requests.append({"path": self.path,
                                     "authorization": self.headers.get("Authorization"),
                                     "challenge": self.headers.get("X-Hub-Challenge")})

            def do_GET(self):
                self.record()
                self.answer(digest.encode() if self.path == "/ping" else b"")

            def do_POST(self):
                self.record()
                length = int(self.headers.get("Content-Length") or 0)
                body = json.loads(self.rfile.read(length) or b"{}")
                if self.path == "/start" and body.get("path"):
                    child = subprocess.Popen([body["path"], body.get("arg", "")],
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    hub.children.append(child)
                    self.answer(b"", [("X-Core-Pid", str(child.pid))])
                else:
                    self.answer(b"")

        self.servers = []
        for port in HUB_PORTS:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            self.servers.append(server)

    def close(self):
        for server in self.servers:
            server.shutdown()
        for child in self.children:
            child.kill()
            child.wait()


# --- a keyring that never answers --------------------------------------------------------------

SILENT_KEYRING = r"""
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
held = []
def swallow(connection, message, incoming):
    if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL and \
            message.get_interface() != "org.freedesktop.DBus.Peer":
        held.append(message)  # a prompt nobody answers: no reply, ever
        return None
    return message
bus.add_filter(swallow)
def owned(*_):
    print("owned", flush=True)
def lost(*_):
    print("lost", flush=True)
    sys.exit(1)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.secrets", Gio.BusNameOwnerFlags.NONE,
                               owned, lost)
GLib.MainLoop().run()
"""


def secrets_owner_pid(env):
    out = subprocess.run(["dbus-send", "--session", "--print-reply",
                          "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.GetConnectionUnixProcessID",
                          "string:org.freedesktop.secrets"], env=env, capture_output=True,
                         text=True)
    if out.returncode != 0:
        return None
    return int(out.stdout.split()[-1])


def stop_keyring(env):
    pid = secrets_owner_pid(env)
    if pid:
        os.kill(pid, signal.SIGTERM)
        wait_for("the keyring to go", lambda: secrets_owner_pid(env) is None, 10)


def unlocked_keyring(env):
    """An unlocked keyring daemon over the user's folders in env (each run's keyring is part of
    its copied folders: the hosted session lives there)."""
    stop_keyring(env)
    subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], env=env,
                   input=b"app-e2e", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the keyring", lambda: secrets_owner_pid(env) is not None, 10)


class SilentKeyring:
    """Takes the keyring's name with a service that never answers."""

    def __init__(self, env):
        stop_keyring(env)
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", SILENT_KEYRING], env=env,
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        if line != "owned":
            raise Failure(f"the silent keyring did not take the name ({line!r})")

    def close(self):
        self.process.terminate()
        self.process.wait(5)


# --- one client ---------------------------------------------------------------------------------

class Batch:
    def __init__(self, args, fx):
        self.args = args
        self.fx = fx
        self.work = fx.work
        self.brand = os.path.join(args.source, "app/assets/brand/standard.json")
        self.results = []
        import pyatspi  # after the session bus and the display exist
        self.pyatspi = pyatspi
        self.durations = {}
        self.rng = random.Random(args.seed)

    def arguments(self, edition):
        return ["--brand", self.brand] if edition == "standard" else []

    def start(self, edition, folder, log_name, cores=None):
        self.fx.home(folder)
        env = dict(self.fx.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", APP_E2E_ENDPOINTS=self.fx.endpoints,
                   ASAN_OPTIONS="detect_leaks=0:abort_on_error=0",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        prefix = ["taskset", "-c", cores] if cores else []
        output = open(os.path.join(self.work, log_name), "w")
        client = subprocess.Popen([*prefix, self.args.app, *self.arguments(edition)], env=env,
                                  stdout=output, stderr=subprocess.STDOUT)
        self.fx.processes.append(client)
        return client

    def window(self, client, timeout=90):
        window = Window(self.pyatspi, client.pid, self.fx.env)
        wait_for("the client on the accessibility bus", window.application, timeout=timeout)
        return window

    def enabled(self, window, name):
        node = window.named(name)
        return node if node and node.getState().contains(self.pyatspi.STATE_ENABLED) else None

    def type_credentials(self, window):
        ready = self.fx.ready
        window.type_into(window.wait("Email", timeout=60), ready["email"])
        password = wait_for("the password field", lambda: window.find_all(
            lambda n: n.getRole() == self.pyatspi.ROLE_PASSWORD_TEXT and window.showing(n)), 30)
        window.type_into(password[0], ready["password"])

    def user_proxy_back(self):
        now = proxy_settings(self.fx.env)
        return now["mode"] == "'auto'" and now["autoconfig-url"] == f"'{USER_PAC}'", now

    def end(self, client, limit=QUIT_LIMIT_S):
        try:
            return client.wait(limit)
        except subprocess.TimeoutExpired:
            client.kill()
            client.wait()
            return "hung"

    # ---- the prepared folders

    def prepare(self, name, edition, signed_in):
        """A first start up to the home (agreeing to the disclaimer, signing in when asked),
        with the user's own proxy; a connect measures how long one takes."""
        folder = os.path.join(self.work, "templates", name)
        self.fx.home(folder)
        unlocked_keyring(self.fx.env)
        gsettings(self.fx.env, "set", "org.gnome.system.proxy", "mode", "auto")
        gsettings(self.fx.env, "set", "org.gnome.system.proxy", "autoconfig-url", USER_PAC)
        client = self.start(edition, folder, f"prepare-{name}.log")
        window = self.window(client)
        try:
            self.first_start(window, edition, signed_in)
        except Failure:
            log("the window shows:\n" + window.dump())
            raise
        client.send_signal(signal.SIGTERM)
        status = self.end(client)
        back, now = self.user_proxy_back()
        if status != 0 or not back:
            raise Failure(f"the prepared start of {name} ended with {status}, proxy {now}")
        for sub in ("runtime", "tmp"):
            shutil.rmtree(os.path.join(folder, sub), ignore_errors=True)
        log(f"prepared {name}: {self.durations}")
        return folder

    def first_start(self, window, edition, signed_in):
        fixture.agree_to_disclaimer(window)
        if edition == "hosted" and signed_in:
            self.type_credentials(window)
            begun = time.monotonic()
            window.click(window.wait("Sign in"))
            wait_for("the connect button", lambda: self.enabled(window, "Start"), 90)
            self.durations.setdefault("sync", time.monotonic() - begun)
        elif edition == "hosted":
            window.wait("Sign in", timeout=60)
        else:
            self.add_profile(window)
            wait_for("the connect button", lambda: self.enabled(window, "Start"), 90)
        if signed_in or edition == "standard":
            begun = time.monotonic()
            self.press_start(window)
            wait_for("the connection", lambda: window.named("Stop"), 60)
            wait_for("the system proxy to be the client's",
                     lambda: proxy_settings(self.fx.env)["mode"] == "'manual'", 30)
            self.durations[f"{edition}-connect"] = time.monotonic() - begun

    def output(self, name):
        try:
            with open(os.path.join(self.work, name), errors="replace") as text:
                return text.read()
        except OSError:
            return ""

    def where_it_waits(self, client):
        if not shutil.which("gdb") or client.poll() is not None:
            return "gone" if client.poll() is not None else "no gdb"
        stacks = subprocess.run(["gdb", "-p", str(client.pid), "-batch", "-ex", "bt 25"],
                                capture_output=True, text=True, timeout=120, env=self.fx.env)
        frames = [line.split(" in ")[-1][:80] for line in stacks.stdout.splitlines()
                  if line.startswith("#")]
        return frames[:25]

    def press(self, window, node):
        """The control's press action; a client busy building the next page may answer it late
        (the action still runs), so a missing reply is not a failure."""
        try:
            window.press(node)
        except Exception as error:  # GLib.GError from the accessibility bus
            log(f"the press on {node.name!r} got no reply ({error}); going on")

    def url_field(self, window):
        return [n for n in window.find_all(
            lambda n: n.getRole() in (self.pyatspi.ROLE_ENTRY, self.pyatspi.ROLE_TEXT) and
            window.showing(n) and n.getState().contains(self.pyatspi.STATE_EDITABLE))]

    def until(self, window, name, done, attempts=4, wait=5):
        """Presses the control named `name` (then clicks it) until `done` holds: a page still
        moving in takes no press."""
        for attempt in range(attempts):
            node = window.wait(name, timeout=30)
            if attempt % 2 == 0:
                self.press(window, node)
            else:
                window.click(node)
            if wait_for_quietly(done, wait):
                return
        raise Failure(f'pressing "{name}" changed nothing')

    def add_profile(self, window):
        """The standard edition connects with a profile: one from a URL on loopback, chosen."""
        tab = self.pyatspi.ROLE_PAGE_TAB
        self.press(window, window.wait("Profiles", tab, timeout=60))
        self.until(window, "Add Profile", lambda: window.named("URL"))
        self.until(window, "URL", lambda: self.url_field(window))
        field = wait_for("the URL field", lambda: self.url_field(window), 15)
        window.type_into(field[-1], self.fx.ready["target"] + "/profile.yaml")
        self.until(window, "Submit", lambda: window.named("Loopback subscription"), wait=10)
        self.press(window, window.wait("Loopback subscription", timeout=30))
        time.sleep(1.0)
        self.press(window, window.wait("Dashboard", tab))
        log("added and chose a profile")

    def press_once(self, window, timeout):
        node = wait_for_quietly(lambda: self.enabled(window, "Start"), timeout)
        if node is None:
            return False
        self.press(window, node)
        return True

    def press_start(self, window):
        for _ in range(3):
            node = wait_for_quietly(lambda: self.enabled(window, "Start"), 20)
            if node is None:
                return False
            self.press(window, node)
            if wait_for_quietly(lambda: window.named("Stop") or window.named("Stopping"), 5):
                return True
        return False

    # ---- one run

    def run(self, number, scenario, kill_name, kill_signal, cores):
        edition = "standard" if scenario in ("standard-connect", "keyring-prompt") else "hosted"
        template = {"standard-connect": self.standard, "keyring-prompt": self.standard,
                    "hosted-connect": self.hosted_in, "hosted-sync": self.hosted_out}[scenario]
        folder = os.path.join(self.work, "runs", str(number))
        shutil.copytree(template, folder, symlinks=True)
        for sub in ("runtime", "tmp"):
            os.makedirs(os.path.join(folder, sub), mode=0o700, exist_ok=True)
        result = {"run": number, "scenario": scenario, "signal": kill_name, "cores": cores or "all"}
        self.fx.home(folder)
        keyring = None
        if scenario == "keyring-prompt":
            keyring = SilentKeyring(self.fx.env)
        else:
            unlocked_keyring(self.fx.env)
        client = None
        try:
            client = self.start(edition, folder, f"run-{number}.log", cores)
            try:
                window = self.window(client)
            except Failure:
                # Now and then a start never shows on the accessibility bus (an X server that
                # stopped answering new connections, a registry that lost it): where the client
                # waits is recorded, and the run starts again on a new X server.
                result["off the bus"] = self.where_it_waits(client)
                client.kill()
                client.wait()
                self.fx.restart_xvfb()
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(template, folder, symlinks=True)
                for sub in ("runtime", "tmp"):
                    os.makedirs(os.path.join(folder, sub), mode=0o700, exist_ok=True)
                client = self.start(edition, folder, f"run-{number}.log", cores)
                window = self.window(client)
            if scenario == "hosted-sync":
                self.type_credentials(window)
                window.click(window.wait("Sign in"))
                span = self.durations.get("sync", 5.0)
            elif scenario == "keyring-prompt":
                # The start asks the keyring for the secure-file key, and a connect waits on it.
                result["pressed"] = self.press_once(window, 10)
                span = 6.0
            else:
                # The moment is drawn from the press on, over the whole connect.
                result["pressed"] = self.press_once(window, 60)
                span = self.durations.get(f"{edition}-connect", 3.0)
            delay = self.rng.uniform(0, span * 1.3)
            time.sleep(delay)
            result["delay"] = round(delay, 2)
            result["connected"] = bool(window.named("Stop"))
            result["proxy set"] = proxy_settings(self.fx.env)["mode"] == "'manual'"
            asked = time.monotonic()
            client.send_signal(kill_signal)
            status = self.end(client)
            result["took"] = round(time.monotonic() - asked, 2)
            result["status"] = status
            if kill_signal == signal.SIGKILL:
                result["clean"] = status == -signal.SIGKILL
                # The next start gives the user's proxy back, and ends cleanly itself.
                again = self.start(edition, folder, f"run-{number}-again.log", cores)
                # Not through the accessibility bus: the client's own line that the start's
                # system-proxy step ran.
                if not wait_for_quietly(lambda: "system proxy stop completed" in self.output(
                        f"run-{number}-again.log"), 60):
                    # A start held before its first line (an X server that stopped answering):
                    # where it waits is recorded, and it starts again on a new X server.
                    result["again held"] = self.where_it_waits(again)
                    again.kill()
                    again.wait()
                    self.fx.restart_xvfb()
                    again = self.start(edition, folder, f"run-{number}-again.log", cores)
                    wait_for_quietly(lambda: "system proxy stop completed" in self.output(
                        f"run-{number}-again.log"), 60)
                back = wait_for_quietly(lambda: self.user_proxy_back()[0], 15)
                again.send_signal(signal.SIGTERM)
                again_status = self.end(again)
                result["again status"] = again_status
                result["proxy back"] = bool(back) and self.user_proxy_back()[0]
                result["clean"] = result["clean"] and again_status == 0
            else:
                result["clean"] = status == 0
                result["proxy back"] = self.user_proxy_back()[0]
        except Failure as failure:
            result["failure"] = str(failure)
            if client and client.poll() is None:
                client.send_signal(signal.SIGTERM)
                result["status"] = self.end(client)
        finally:
            # A start of this run left running (the one after SIGKILL) ends with it.
            for process in self.fx.processes[:]:
                if process.args and self.args.app in process.args and process.poll() is None:
                    process.send_signal(signal.SIGTERM)
                    self.end(process)
            if keyring:
                keyring.close()
            stop_keyring(self.fx.env)
        reports = []
        for name in (f"run-{number}.log", f"run-{number}-again.log"):
            path = os.path.join(self.work, name)
            if os.path.exists(path):
                with open(path, errors="replace") as text:
                    for line in text:
                        if ("AddressSanitizer" in line or "runtime error:" in line or
                                "LeakSanitizer" in line or "Segmentation" in line or
                                "watchdog" in line.lower()):
                            reports.append(f"{name}: {line.strip()}")
        result["reports"] = reports[:5]
        crash = any("Sanitizer" in r or "runtime error" in r or "Segmentation" in r
                    for r in reports) or (isinstance(result.get("status"), int) and
                                          result["status"] < 0 and
                                          result["status"] != -signal.SIGKILL)
        result["crash"] = crash
        self.results.append(result)
        log(json.dumps(result))
        shutil.rmtree(folder, ignore_errors=True)

    def go(self):
        self.standard = self.prepare("standard", "standard", False)
        self.hosted_out = self.prepare("hosted-out", "hosted", False)
        self.hosted_in = self.prepare("hosted-in", "hosted", True)
        plan = []
        for number in range(self.args.runs):
            scenario = SCENARIOS[number % len(SCENARIOS)]
            kill_name, kill_signal = SIGNALS[(number // len(SCENARIOS)) % len(SIGNALS)]
            # Every scenario with every signal, on all processors and then on two.
            block = len(SCENARIOS) * len(SIGNALS)
            cores = self.args.two_cores if (number // block) % 2 == 1 else None
            plan.append((number, scenario, kill_name, kill_signal, cores))
        self.rng.shuffle(plan)
        for entry in plan:
            self.run(*entry)


# --- the run ------------------------------------------------------------------------------------

def summary(results, hub):
    log("scenario          signal   runs  crashes  unclean  proxy-not-back  failures")
    for scenario in SCENARIOS:
        for kill_name, _ in SIGNALS:
            rows = [r for r in results if r["scenario"] == scenario and r["signal"] == kill_name]
            if not rows:
                continue
            log(f"{scenario:17} {kill_name:8} {len(rows):4}  {sum(r['crash'] for r in rows):7}  "
                f"{sum(not r.get('clean') for r in rows):7}  "
                f"{sum(not r.get('proxy back') for r in rows):14}  "
                f"{sum('failure' in r for r in rows):8}")
    two = [r for r in results if r["cores"] != "all"]
    log(f"runs on two cores: {len(two)}, crashes among them {sum(r['crash'] for r in two)}")
    authorised = [r for r in hub.requests if r["authorization"]]
    starts = [r for r in hub.requests if r["path"] == "/start"]
    log(f"fake hub: {len(hub.requests)} requests, {len(authorised)} carried a secret, "
        f"{len(starts)} asked to start a core")
    bad = [r for r in results if r["crash"] or not r.get("clean") or not r.get("proxy back")]
    return not bad and not authorised and not starts


def inside(args):
    work = tempfile.mkdtemp(prefix="app-exit-batch-")
    fx = None
    hub = None
    ok = False
    try:
        fx = Fixture(args, work)
        hub = FakeHub(os.path.join(os.path.dirname(args.app), "VarnelCore"))
        batch = Batch(args, fx)
        try:
            batch.go()
        finally:
            with open(os.path.join(args.out or work, "exit-batch.json"), "w") as out:
                json.dump({"durations": batch.durations, "results": batch.results,
                           "hub": hub.requests}, out, indent=1)
            ok = summary(batch.results, hub)
    except Failure as failure:
        log(f"FAILED: {failure}")
    finally:
        if hub:
            hub.close()
        if fx:
            fx.close()
        if args.keep:
            log(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--runs", type=int, default=60)
    parser.add_argument("--two-cores", default="0,1")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--out", default="")
    parser.add_argument("--inside", action="store_true")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    if args.inside:
        sys.exit(inside(args))
    forwarded = ["--app", os.path.abspath(args.app), "--panel", os.path.abspath(args.panel),
                 "--source", os.path.abspath(args.source), "--runs", str(args.runs),
                 "--two-cores", args.two_cores, "--seed", str(args.seed),
                 "--out", os.path.abspath(args.out or ".")]
    if args.keep:
        forwarded.append("--keep")
    sys.exit(enter_namespace(__file__, forwarded))


if __name__ == "__main__":
    main()
