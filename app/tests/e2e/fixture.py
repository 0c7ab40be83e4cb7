"""What the end-to-end run and the tour share: the real client built with -DAPP_E2E=ON under Xvfb,
in a network namespace of its own that has only loopback, with a private session bus and
keyring, against the fake panel as a program of its own, driven through Qt's AT-SPI bridge.

A script calls `enter_namespace` from outside; inside, a `Fixture` brings up loopback, Xvfb, the
panel and the keyring, starts clients and ends everything it started.
"""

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
PREFIX = ["e2e"]


def log(text):
    print(f"{PREFIX[0]}: {text}", flush=True)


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

def enter_namespace(script, arguments):
    """Runs script with --inside and the arguments in a loopback-only namespace on a private
    session bus; skips (77) when a tool it needs is missing. Returns the exit status."""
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
               os.path.abspath(script), "--inside", *arguments]
    status = run_in_private_session(command)
    log(f"wall time {time.monotonic() - started:.1f} s")
    return status


def run_in_private_session(command):
    """Runs command (which starts its own session bus) with a runtime folder of its own. The
    accessibility bus launcher that the session bus starts puts its socket there, or, with none,
    at ~/.cache/at-spi/bus, one path for every session of the user: each later launcher took it
    over, and a client started in one session joined another session's accessibility bus and
    was never seen by its own."""
    with tempfile.TemporaryDirectory(prefix="app-session-") as runtime:
        return subprocess.run(command, env=dict(os.environ, XDG_RUNTIME_DIR=runtime)).returncode


# --- inside: loopback, Xvfb, the panel, the client ---------------------------------------------

def bring_loopback_up():
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(s, SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH", b"lo", flags | IFF_UP))


def start_xvfb(logs, framebuffer_dir=None, size="1280x900"):
    """Xvfb on a free display; with framebuffer_dir, the screen is also the file
    framebuffer_dir/Xvfb_screen0 (XWD), which `Screen` reads."""
    read, write = os.pipe()
    command = ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-nolisten",
               "tcp"]
    if framebuffer_dir:
        command += ["-fbdir", framebuffer_dir]
    xvfb = subprocess.Popen(command, pass_fds=(write,), stdout=logs, stderr=subprocess.STDOUT)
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


class Fixture:
    """Loopback, Xvfb, the fake panel and an unlocked keyring in the work folder; every process
    it starts ends with `close`."""

    def __init__(self, args, work, framebuffer=False):
        self.args = args
        self.work = work
        self.processes = []
        bring_loopback_up()
        env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "http_proxy", "https_proxy",
                     "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "no_proxy",
                     "NO_PROXY"):
            env.pop(name, None)
        env.update({"LANG": "en_US.UTF-8", "LANGUAGE": "en", "LC_ALL": "",
                    "GSETTINGS_BACKEND": "keyfile"})
        self.env = env
        self.home(work)
        self.logs = open(os.path.join(work, "services.log"), "w")
        self.framebuffer = os.path.join(work, "framebuffer") if framebuffer else None
        if self.framebuffer:
            os.makedirs(self.framebuffer)
        self.xvfb = None
        self.restart_xvfb()

        panel_env = dict(self.env, APP_SOURCE_DIR=args.source)
        panel = subprocess.Popen([args.panel], env=panel_env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=self.logs, text=True)
        self.processes.append(panel)
        self.ready = json.loads(panel.stdout.readline())
        log(f"fake panel at {self.ready['panel']}, local server at {self.ready['target']}")
        self.endpoints = os.path.join(work, "endpoints.json")
        with open(self.endpoints, "w") as out:
            json.dump({"panel": self.ready["panel"], "ipLookup": self.ready["ipLookup"],
                       "orlestDirectory": self.ready["orlestDirectory"],
                       "caCertificate": os.path.join(args.source,
                                                     "app/tests/support/certs/ca.pem")}, out)
        # An unlocked login keyring, as on a desktop; without one the client keeps its key in a
        # file.
        if shutil.which("gnome-keyring-daemon"):
            subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"],
                           env=self.env, input=b"app-e2e", stdout=subprocess.DEVNULL,
                           stderr=self.logs)

    def home(self, folder):
        """Points the user's folders (home, XDG folders, temp) at folder; later clients and tools
        run there."""
        for name in ("home", "config", "data", "cache", "runtime", "tmp"):
            os.makedirs(os.path.join(folder, name), mode=0o700, exist_ok=True)
        self.env.update({
            "HOME": os.path.join(folder, "home"),
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
            "XDG_DATA_HOME": os.path.join(folder, "data"),
            "XDG_CACHE_HOME": os.path.join(folder, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
            "TMPDIR": os.path.join(folder, "tmp"),
        })

    def restart_xvfb(self):
        """A new X server on a new display, for the clients started from now on (an Xvfb that
        stopped answering new connections would hold every later start)."""
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
            self.processes.remove(self.xvfb)
        self.xvfb, self.env["DISPLAY"] = start_xvfb(self.logs, self.framebuffer)
        self.processes.append(self.xvfb)

    def restart_accessibility(self):
        """Ends this session's accessibility bus launcher, its bus and registry, so that the next
        client and the next look start them afresh through D-Bus activation. Once they stall, no
        later client reaches the bus (seen on two loaded cores). Processes of other sessions on
        the machine are told apart by their session bus address and left alone."""
        ours = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")
        if not ours:
            return
        marker = f"DBUS_SESSION_BUS_ADDRESS={ours}".encode()
        ended = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as text:
                    command = text.read().split(b"\0")
                with open(f"/proc/{entry}/environ", "rb") as text:
                    environment = text.read().split(b"\0")
            except OSError:
                continue
            program = os.path.basename(command[0])
            ours_too = marker in environment
            if ours_too and (program in (b"at-spi-bus-launcher", b"at-spi2-registryd") or (
                    program == b"dbus-daemon" and any(b"accessibility" in a for a in command))):
                try:
                    os.kill(int(entry), signal.SIGKILL)
                    ended.append(program.decode())
                except OSError:
                    pass
        log(f"ended the accessibility services: {', '.join(ended) or 'none found'}")

    def start_client(self, arguments=(), log_name="client.log"):
        """The client on the accessibility bus, its output in the work folder. The process-wide
        clients live until the process ends; any other sanitizer report at exit fails the run
        through the exit status."""
        if not self.x_answers():
            # Now and then Xvfb stops answering new connections for minutes; a client started
            # then waits in XOpenDisplay. Seen at the second start on one server.
            log("the X server does not answer a new connection; starting a new one")
            self.restart_xvfb()
        client_env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                          QT_ACCESSIBILITY="1", APP_E2E_ENDPOINTS=self.endpoints,
                          ASAN_OPTIONS=self.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        self.client_log = os.path.join(self.work, log_name)
        output = open(self.client_log, "w")
        client = subprocess.Popen([self.args.app, *arguments], env=client_env, stdout=output,
                                  stderr=subprocess.STDOUT)
        self.processes.append(client)
        return client

    def x_answers(self):
        try:
            return subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env,
                                  capture_output=True, timeout=10).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def client_output(self):
        with open(self.client_log, errors="replace") as text:
            return text.read()

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                if process.stdin:
                    process.stdin.close()
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.processes.clear()


def quit_client(client, limit):
    """Asks the client to end as a logout does; answers the seconds it took."""
    asked = time.monotonic()
    client.send_signal(signal.SIGTERM)
    try:
        status = client.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("the client did not end within 10 s of the quit")
    took = time.monotonic() - asked
    check(took <= limit and status == 0,
          f"the client ended cleanly {took:.2f} s after the quit (status {status})")
    return took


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

    def extents(self, node):
        return node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)

    def dump(self):
        lines = []
        for node in self.find_all(lambda n: self.showing(n)):
            try:
                x, y, w, h = self.extents(node)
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
        x, y, w, h = self.extents(node)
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

    def key(self, *keys):
        subprocess.run(["xdotool", "key", *keys], env=self.env, check=True)


def agree_to_disclaimer(window):
    """A first start shows the disclaimer over the sign-in screen."""
    window.click(window.wait("Agree", timeout=60))
    wait_for("the disclaimer to close", lambda: not window.named("Agree"), 10)
    log("agreed to the disclaimer")


def sign_in(window, ready):
    """Signs in with the panel's user and waits for the home's connect button to be enabled;
    answers that button."""
    pyatspi = window.pyatspi
    window.type_into(window.wait("Email", timeout=30), ready["email"])
    # Qt's bridge leaves a password field's name empty: it is the form's one password field.
    password = wait_for("the password field", lambda: window.find_all(
        lambda n: n.getRole() == pyatspi.ROLE_PASSWORD_TEXT and window.showing(n)), 30)
    window.type_into(password[0], ready["password"])
    window.click(window.wait("Sign in"))
    log("signed in")
    return connect_button(window)


def connect_button(window):
    """The home's connect button, once it is enabled."""
    start = window.wait("Start", timeout=60)
    wait_for("the connect button to be enabled", lambda: window.named("Start").getState().contains(
        window.pyatspi.STATE_ENABLED), 60)
    return start
