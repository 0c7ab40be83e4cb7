#!/usr/bin/env python3
"""The client end to end: the binary built with -DAPP_E2E=ON, under Xvfb, in a network namespace
of its own that has only loopback, with a private session bus. The fake panel runs as a program
of its own; the window is driven through Qt's AT-SPI bridge by accessible names.

It signs in, connects, sends a request through the client's mixed port to a local server,
watches the dashboard's download figure move, checks that the system proxy (GSettings over the
keyfile backend, seeded with the user's own automatic proxy) points at 127.0.0.1 while connected
and is the user's again after quitting, and that the process ends within 3 s of the quit.

Exits 77 (CTest's skip) when a tool it needs is missing, 0 when every check holds, 1 otherwise.
"""

import argparse
import fcntl
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
QUIT_LIMIT_S = 3.0
USER_PAC = "http://wpad.example/proxy.pac"


def log(text):
    print(f"e2e: {text}", flush=True)


def skip(reason):
    log(f"skipped: {reason}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def check(condition, text):
    if not condition:
        raise Failure(text)
    log(f"ok: {text}")


def wait_for(what, probe, timeout=30.0, interval=0.2):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def wait_for_quietly(probe, timeout):
    try:
        return wait_for("", probe, timeout)
    except Failure:
        return None


# --- outside the namespace ---------------------------------------------------------------------

def outside(args):
    for tool in ("Xvfb", "unshare", "dbus-run-session", "curl", "gsettings", "xdotool"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed (scripts/setup installs it)")
    if subprocess.run(["unshare", "-rn", "true"], capture_output=True).returncode != 0:
        skip("unshare -rn is refused here (unprivileged user namespaces are off)")
    if subprocess.run([sys.executable, "-c", "import pyatspi"], capture_output=True).returncode:
        skip("python3-pyatspi is not installed (scripts/setup installs it)")
    if not any(os.path.exists(p) for p in ("/usr/libexec/at-spi-bus-launcher",
                                            "/usr/lib/at-spi2-core/at-spi-bus-launcher")):
        skip("at-spi2-core's bus launcher is not installed")
    started = time.monotonic()
    command = ["unshare", "-rn", "--", "dbus-run-session", "--", sys.executable,
               os.path.abspath(__file__), "--inside", "--app", args.app, "--panel", args.panel,
               "--source", args.source]
    if args.keep:
        command.append("--keep")
    status = subprocess.run(command).returncode
    log(f"wall time {time.monotonic() - started:.1f} s")
    return status


# --- inside: loopback, Xvfb, the panel, the client ---------------------------------------------

def bring_loopback_up():
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(s, SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH", b"lo", flags | IFF_UP))


def start_xvfb(logs):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stdout=logs,
                            stderr=subprocess.STDOUT)
    os.close(write)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    return xvfb, f":{number}"


def gsettings(env, *argv):
    out = subprocess.run(["gsettings", *argv], env=env, capture_output=True, text=True,
                         check=True)
    return out.stdout.strip()


def proxy_settings(env):
    return {
        "mode": gsettings(env, "get", "org.gnome.system.proxy", "mode"),
        "autoconfig-url": gsettings(env, "get", "org.gnome.system.proxy", "autoconfig-url"),
        "http-host": gsettings(env, "get", "org.gnome.system.proxy.http", "host"),
        "http-port": gsettings(env, "get", "org.gnome.system.proxy.http", "port"),
    }


class Window:
    """The client's accessible tree, found by name; pyatspi is imported once the bus exists."""

    def __init__(self, pyatspi, pid, env):
        self.pyatspi = pyatspi
        self.pid = pid
        self.env = env
        self.app = None

    def application(self):
        if self.app is None:
            desktop = self.pyatspi.Registry.getDesktop(0)
            for candidate in desktop:
                try:
                    if candidate is not None and candidate.get_process_id() == self.pid:
                        self.app = candidate
                except Exception:
                    continue  # an application that went away
        return self.app

    def find_all(self, predicate):
        root = self.application()
        if root is None:
            return []
        found, stack = [], [root]
        while stack:
            node = stack.pop()
            try:
                if predicate(node):
                    found.append(node)
                stack.extend(child for child in node if child is not None)
            except Exception:
                continue  # a node that went away while walking
        return found

    def dump(self):
        lines = []
        for node in self.find_all(lambda n: self.showing(n)):
            try:
                x, y, w, h = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
                lines.append(f"  {node.getRoleName()}: {node.name!r} at {x},{y} {w}x{h}")
            except Exception:
                continue
        return "\n".join(lines)

    def showing(self, node):
        states = node.getState()
        return states.contains(self.pyatspi.STATE_SHOWING)

    def named(self, name, role=None):
        matches = self.find_all(lambda n: n.name == name and self.showing(n) and
                                (role is None or n.getRole() == role))
        return matches[0] if matches else None

    def starting_with(self, prefix):
        matches = self.find_all(lambda n: n.name.startswith(prefix) and self.showing(n))
        return matches[0] if matches else None

    def wait(self, name, role=None, timeout=30.0):
        return wait_for(f'"{name}"', lambda: self.named(name, role), timeout)

    def click(self, node):
        # A pointer click at the middle of the control, as a user would.
        x, y, w, h = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"],
                       env=self.env, check=True)

    def press(self, node):
        # The control's own press action, as a screen reader would use it.
        actions = node.queryAction()
        for i in range(actions.nActions):
            if actions.getName(i).lower() == "press":
                actions.doAction(i)
                return
        raise Failure(f'"{node.name}" has no press action')

    def type_into(self, node, text):
        # Typed as a user would; a busy machine may drop the focus change before the first keys,
        # so the field's text is read back and typed again when it differs.
        for _ in range(3):
            self.click(node)
            subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=self.env, check=True)
            subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.env, check=True)
            if wait_for_quietly(lambda: self.text_of(node) == text, 3):
                return
        raise Failure(f'"{node.name}" holds {self.text_of(node)!r} after typing {text!r}')

    def text_of(self, node):
        try:
            return node.queryText().getText(0, -1)
        except Exception:
            return None


def inside(args):
    bring_loopback_up()
    work = tempfile.mkdtemp(prefix="app-e2e-")
    processes = []
    failed = True
    window = []
    try:
        failed = run_inside(args, work, processes, window)
    except Failure as failure:
        log(f"FAILED: {failure}")
        if window:
            log("the window shows:\n" + window[0].dump())
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                if process.stdin:
                    process.stdin.close()
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        client_log = os.path.join(work, "client.log")
        if failed and os.path.exists(client_log):
            with open(client_log, errors="replace") as text:
                tail = text.read()[-6000:]
            log("the client's output ends:\n" + tail)
        if args.keep:
            log(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


def run_inside(args, work, processes, shown):
    env = dict(os.environ)
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "http_proxy", "https_proxy", "all_proxy",
                 "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "no_proxy", "NO_PROXY"):
        env.pop(name, None)
    for name in ("home", "config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(work, name), mode=0o700)
    env.update({
        "HOME": os.path.join(work, "home"),
        "XDG_CONFIG_HOME": os.path.join(work, "config"),
        "XDG_DATA_HOME": os.path.join(work, "data"),
        "XDG_CACHE_HOME": os.path.join(work, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
        "GSETTINGS_BACKEND": "keyfile",
        "LANG": "en_US.UTF-8",
        "LANGUAGE": "en",
        "LC_ALL": "",
    })
    logs = open(os.path.join(work, "services.log"), "w")

    xvfb, display = start_xvfb(logs)
    processes.append(xvfb)
    env["DISPLAY"] = display

    panel_env = dict(env, APP_SOURCE_DIR=args.source)
    panel = subprocess.Popen([args.panel], env=panel_env, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=logs, text=True)
    processes.append(panel)
    ready = json.loads(panel.stdout.readline())
    log(f"fake panel at {ready['panel']}, local server at {ready['target']}")

    endpoints = os.path.join(work, "endpoints.json")
    with open(endpoints, "w") as out:
        json.dump({"panel": ready["panel"], "ipLookup": ready["ipLookup"],
                   "caCertificate": os.path.join(args.source, "app/tests/support/certs/ca.pem")},
                  out)

    # The user's own proxy: automatic, from a PAC file.
    gsettings(env, "set", "org.gnome.system.proxy", "mode", "auto")
    gsettings(env, "set", "org.gnome.system.proxy", "autoconfig-url", USER_PAC)
    users = proxy_settings(env)
    check(users["mode"] == "'auto'", "the user's proxy is seeded: mode auto with a PAC URL")

    # An unlocked login keyring, as on a desktop; without one the client keeps its key in a file.
    if shutil.which("gnome-keyring-daemon"):
        subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], env=env,
                       input=b"app-e2e", stdout=subprocess.DEVNULL, stderr=logs)

    # The process-wide clients live until the process ends; any other sanitizer report at exit
    # fails the run through the exit status.
    client_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                      QT_ACCESSIBILITY="1", APP_E2E_ENDPOINTS=endpoints,
                      ASAN_OPTIONS=env.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    client_log = open(os.path.join(work, "client.log"), "w")
    client = subprocess.Popen([args.app], env=client_env, stdout=client_log,
                              stderr=subprocess.STDOUT)
    processes.append(client)

    import pyatspi  # after the session bus and the display exist

    window = Window(pyatspi, client.pid, env)
    shown.append(window)
    wait_for("the client on the accessibility bus", window.application, timeout=60)
    log("the client is on the accessibility bus")

    # A first start shows the disclaimer over the sign-in screen.
    window.click(window.wait("Agree", timeout=60))
    wait_for("the disclaimer to close", lambda: not window.named("Agree"), 10)
    log("agreed to the disclaimer")
    window.type_into(window.wait("Email", timeout=30), ready["email"])
    # Qt's bridge leaves a password field's name empty: it is the form's one password field.
    password = wait_for("the password field", lambda: window.find_all(
        lambda n: n.getRole() == pyatspi.ROLE_PASSWORD_TEXT and window.showing(n)), 30)
    window.type_into(password[0], ready["password"])
    window.click(window.wait("Sign in"))
    log("signed in")

    start = window.wait("Start", timeout=60)
    wait_for("the connect button to be enabled",
             lambda: window.named("Start").getState().contains(pyatspi.STATE_ENABLED), 60)
    # The home is built again while the account's first sync ends; a tap on the home that is
    # going away is lost, as a user's would be, so a press that changes nothing is repeated.
    for attempt in range(3):
        window.press(window.named("Start") or start)
        if wait_for_quietly(lambda: window.named("Stop"), 20):
            break
        log(f"the press on Start changed nothing (attempt {attempt + 1})")
    window.wait("Stop", timeout=40)
    log("connected")

    connected = wait_for("the system proxy to point at the client",
                         lambda: (lambda s: s if s["mode"] == "'manual'" else None)(
                             proxy_settings(env)), 20)
    check(connected["http-host"] == "'127.0.0.1'",
          f"while connected the system proxy is the client's: {connected}")
    port = int(connected["http-port"])

    body = subprocess.run(["curl", "-sS", "--max-time", "10", "-x", f"http://127.0.0.1:{port}",
                           ready["target"] + "/"], env=env, capture_output=True, text=True)
    check(body.returncode == 0 and body.stdout == ready["targetBody"],
          f"curl through the mixed port {port} reaches the local server")

    download = window.starting_with("Download")
    before = download.name if download else ""
    slow = subprocess.Popen(["curl", "-sS", "--max-time", "20", "-o", "/dev/null", "-x",
                             f"http://127.0.0.1:{port}", ready["target"] + "/slow"], env=env)
    moved = wait_for("the download figure to move",
                     lambda: (lambda n: n if n and n.name != before and not
                              n.name.endswith(" 0 B/s") else None)(
                         window.starting_with("Download")), 15)
    check(True, f'the traffic card moves: "{before}" -> "{moved.name}"')
    slow.wait(30)

    # The web engine is a module loaded when a page first needs one: this session showed none.
    with open(f"/proc/{client.pid}/maps") as maps:
        engine = [line.split()[-1] for line in maps if "WebEngine" in line]
    check(not engine, f"a session that showed no web page maps none of the web engine {engine[:1]}")

    # Quit: the session asks the process to end, as a logout does.
    asked = time.monotonic()
    client.send_signal(signal.SIGTERM)
    try:
        status = client.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("the client did not end within 10 s of the quit")
    took = time.monotonic() - asked
    check(took <= QUIT_LIMIT_S and status == 0,
          f"the client ended cleanly {took:.2f} s after the quit (status {status})")

    after = proxy_settings(env)
    check(after["mode"] == users["mode"] and after["autoconfig-url"] == users["autoconfig-url"],
          f"after the quit the system proxy is the user's again: {after}")
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--inside", action="store_true")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder and logs")
    args = parser.parse_args()
    sys.exit(inside(args) if args.inside else outside(args))


if __name__ == "__main__":
    main()
