#!/usr/bin/env python3
"""The tour: the real client (built with -DAPP_E2E=ON) driven through every screen it has, in both
editions (hosted, and standard through its brand file), in a desktop (1280x800) and a mobile
(420x860) window, light and dark, and in the four languages, on the end-to-end run's fixture
(loopback-only namespace, Xvfb, private session bus and keyring, the fake panel as a program).

One client start per edition and window size. In each, the tour opens every navigation entry (the
page tabs of the navigation list) and, in each page, every control that opens a page, a sheet, a
dialog or a menu, read from the accessible tree as it stands, pressed as a screen reader presses
it (its press action) and, when that opened nothing, clicked; then it goes back. In the desktop
window it goes one level deeper into the pages and sheets it opened. Themes and languages are switched in place, through
the client's own controls, and the navigation entries shown again. In the standard edition it
also adds a profile from a local file and from a URL served on loopback, selects it, opens its
overwrite editors, runs a delay test, connects and opens the connections, requests and logs pages
while curl goes through the mixed port.

It fails on any QML warning or other record in the application-errors log, on any interactive
control without an accessible name, on a control that a click opens but its press action does
not, on an English catalogue text left in a page of another language, on an exit that is not clean (status, time, a QObject
warning) and on a page it cannot leave again. Every state it reaches is saved as
<out>/<edition>-<layout>-<theme>-<language>-<page>.png.

Exits 77 (CTest's skip) when a tool it needs is missing, 0 when every check holds, 1 otherwise.
"""

import argparse
import glob
import mmap
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zlib

import fixture
from fixture import Failure, Fixture, enter_namespace, log, wait_for


class OffTheBus(Failure):
    """The client runs but never appeared on the accessibility bus."""


fixture.PREFIX[0] = "tour"

# The client's own exit returns within a few tenths of a second of the quit; what follows is
# teardown, CPU work that the sanitizer build stretches to seconds on a loaded machine, and which
# the client's exit watchdog ends 3 s after the exit began.
QUIT_LIMIT_S = 6.0
LANGUAGES = ("en", "ja", "ru", "zh_CN")
LAYOUTS = (("desktop", 1280, 800), ("mobile", 420, 860))
# Each language as both editions' language choices name it: in its own words.
LANGUAGE_NAMES = {"en": "English", "ja": "日本語", "ru": "Русский", "zh_CN": "中文简体"}
EDITIONS = ("hosted", "standard")
# What each start does after the standard edition's road: the walk, in the theme the edition
# starts in and in English; then the looks, every entry in the other theme and each language.
PASSES = ("walk", "looks")
# How deep the tour follows what it opened, by window size: the page of a navigation entry is
# level 1, and what its controls open is shown and left again; at 2 the pages and sheets opened
# from level 1 are walked in turn (where a page's dialogs and sheets hide their own controls). The
# narrow window shows the same pages, so one level there keeps the run within its time.
WALK_DEPTH = {"desktop": 2, "mobile": 1}
# Rows of one list: the first few stand for the rest.
ROWS_PER_LIST = 2
# How long a page that never comes to rest is waited on after its first wait ran out.
RESTLESS_LIMIT_S = 1.2
# Controls the tour never presses while walking: they end the session (sign-out, exit) or are
# the switches it works itself (theme, connection), by catalogue key.
AVOIDED_KEYS = ("exit", "hostedLogout", "themeMode", "start", "stop", "showLabels",
                "hideLabels", "exportLogs")

# Names that are the tour's own data, not the client's texts, though an English catalogue text
# reads alike: the profile's group and built-in targets, and each language's own name.
DATA_TEXTS = {"Proxy", "DIRECT", "REJECT", *LANGUAGE_NAMES.values()}

# The local file's profile: enough proxies that the proxies page scrolls.
PROFILE_NODES = [f"Node {i:02}" for i in range(1, 61)]
PROFILE_YAML = ("proxies:\n" +
                "".join(f"  - {{name: {name}, type: socks5, server: 127.0.0.1, port: 1080}}\n"
                        for name in PROFILE_NODES) +
                "proxy-groups:\n"
                f"  - {{name: Proxy, type: select, proxies: [{', '.join(PROFILE_NODES)}, DIRECT]}}\n"
                "rules:\n"
                "  - DOMAIN-SUFFIX,example.com,Proxy\n"
                "  - MATCH,DIRECT\n")


# --- texts ---------------------------------------------------------------------------------------

class Catalogue:
    """The client's texts by key and language, read from its catalogues, so that the tour finds
    controls by the name a user of that language reads."""

    def __init__(self, source):
        self.texts = {}
        self.english = {}
        for language in LANGUAGES:
            path = os.path.join(source, "app/src/l10n/catalogues", f"{language}.ts")
            table = {}
            for message in ElementTree.parse(path).getroot().iter("message"):
                translation = message.find("translation")
                if message.get("id") and translation is not None and translation.text:
                    table[message.get("id")] = translation.text
            self.texts[language] = table

    def __call__(self, key, language="en"):
        return self.texts[language][key]

    def english_only(self, language):
        """The English texts that the language's catalogue gives otherwise."""
        if language not in self.english:
            own = self.texts[language]
            self.english[language] = {text for key, text in self.texts["en"].items()
                                      if own.get(key, text) != text and len(text) > 1}
        return self.english[language]

    def key_of(self, text, language):
        """The key whose text this is, for stable file names; none when the text is data."""
        for key, value in self.texts[language].items():
            if value == text:
                return key
        return None


# --- the screen ----------------------------------------------------------------------------------

class Screen:
    """Xvfb's screen as the XWD file it keeps in its framebuffer folder: compared to see the
    window come to rest, saved as PNG."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "Xvfb_screen0")

    def pixels(self, width, height):
        with open(self.path, "rb") as f:
            data = f.read()
        offset, bytes_per_line = self.layout(data)
        return [data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
                for y in range(height)]

    @staticmethod
    def layout(data):
        """Where the pixels start in the XWD file, and how long a line is."""
        fields = struct.unpack(">25I", data[:100])
        header, bytes_per_line, colours = fields[0], fields[12], fields[19]
        return header + colours * 12, bytes_per_line

    def checksum(self, height):
        """A checksum of the window's rows, read in place: the tour compares the screen several
        times a second while the client draws, and copying it out cost the client a share of
        the processor."""
        with open(self.path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
            offset, bytes_per_line = self.layout(m[:100])
            with memoryview(m) as view:
                return zlib.adler32(view[offset: offset + height * bytes_per_line])

    def settle(self, width, height, quiet=0.25, limit=3.0):
        """Waits until the window has not changed for `quiet` seconds (animations that never end
        are cut at `limit`)."""
        deadline = time.monotonic() + limit
        last = self.checksum(height)
        still_since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.06)
            now = self.checksum(height)
            if now != last:
                last, still_since = now, time.monotonic()
            elif time.monotonic() - still_since >= quiet:
                return True
        return False

    def save(self, target, width, height):
        rows = bytearray()
        for row in self.pixels(width, height):
            rgb = bytearray(width * 3)
            rgb[0::3] = row[2::4]
            rgb[1::3] = row[1::4]
            rgb[2::3] = row[0::4]
            rows += b"\0" + rgb

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

        with open(target, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" +
                      chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(bytes(rows), 3)) + chunk(b"IEND", b""))

    def dark(self, width, height):
        """Whether the window's background is dark: the mean of a sparse sample of its pixels."""
        total = count = 0
        for row in self.pixels(width, height)[::40]:
            for x in range(0, len(row) - 4, 160):
                b, g, r = row[x], row[x + 1], row[x + 2]
                total += 0.2126 * r + 0.7152 * g + 0.0722 * b
                count += 1
        return count > 0 and total / count < 110


# --- the accessible tree -------------------------------------------------------------------------

INTERACTIVE_ROLES = (
    "push button", "toggle button", "check box", "radio button", "page tab", "menu item",
    "check menu item", "radio menu item", "combo box", "password text", "entry", "spin button",
    "slider", "link", "list item", "button menu", "switch", "text")


# AT-SPI's state bits (AtspiStateType) the tour reads.
# AT-SPI's role number of a password field (AtspiRole).
ROLE_PASSWORD_TEXT = 40
STATE_CHECKED, STATE_EDITABLE, STATE_ENABLED, STATE_SHOWING, STATE_CHECKABLE = 4, 7, 8, 25, 41


def has_state(states, bit):
    return bool(states[bit // 32] & (1 << (bit % 32))) if len(states) > bit // 32 else False


class Node:
    """One showing node of a snapshot: what the tour decides by, read once."""

    def __init__(self, ref, role, name, states, rect, ancestors):
        self.ref = ref  # (bus name, object path)
        self.role = role
        self.name = name
        self.states = states
        self.enabled = has_state(states, STATE_ENABLED)
        self.editable = has_state(states, STATE_EDITABLE)
        self.checked = has_state(states, STATE_CHECKED)
        # A choice (a radio, a switch, a selectable card) changes a setting; it opens nothing.
        self.checkable = has_state(states, STATE_CHECKABLE) or role in (
            "check box", "radio button", "toggle button", "switch", "page tab")
        self.rect = rect
        self.ancestors = ancestors  # (role, name, ref) of each accessible ancestor, outermost first

    @property
    def key(self):
        return (self.role, self.name)


class Bus:
    """The accessibility bus, spoken to directly: every question of one round goes out at once
    and the answers are awaited together, so that a look costs one round trip per level of the
    tree rather than several per node (the client answers slowly while it draws)."""

    def __init__(self):
        from gi.repository import Gio, GLib  # after the session bus exists
        self.Gio, self.GLib = Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, GLib.VariantType("(s)"),
                                    Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.types = {}  # reply signature -> its GLib.VariantType, made once

    def call(self, ref, interface, method, arguments=None, reply="()"):
        return self.many([(ref, interface, method, arguments, reply)])[0]

    def many(self, calls):
        """The answers (unpacked, None for an error) of calls (ref, interface, method,
        arguments, reply type), in order."""
        GLib = self.GLib
        answers = [None] * len(calls)
        pending = [len(calls)]

        def done(connection, result, index):
            try:
                answers[index] = connection.call_finish(result).unpack()
            except GLib.Error:
                answers[index] = None
            pending[0] -= 1

        call, no_flags, types = self.connection.call, self.Gio.DBusCallFlags.NONE, self.types
        for index, (ref, interface, method, arguments, reply) in enumerate(calls):
            kind = types.get(reply)
            if kind is None:
                kind = types[reply] = GLib.VariantType(reply)
            call(ref[0], ref[1], interface, method, arguments, kind, no_flags, 10000, None, done,
                 index)
        context = GLib.MainContext.default()
        while pending[0] > 0:
            context.iteration(True)
        return answers

    def census(self):
        """Who is on the accessibility bus and what the registry knows: for a client that never
        shows there."""
        bus = ("org.freedesktop.DBus", "/org/freedesktop/DBus")
        names = (self.call(bus, "org.freedesktop.DBus", "ListNames", None, "(as)") or ([],))[0]
        owners = {name: self.call(bus, "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                  self.GLib.Variant("(s)", (name,)), "(u)")
                  for name in names if name.startswith(":")}
        children = self.call(("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"),
                             "org.a11y.atspi.Accessible", "GetChildren", None, "(a(so))")
        return (f"connections {[(n, o[0] if o else None) for n, o in owners.items()]}; "
                f"the registry's children {children[0] if children else 'no answer'}")

    def application(self, pid):
        """The accessible application of process pid, or None. Found among the registry's
        children, or, when the registry does not answer (it stalls on a loaded machine), among
        the accessibility bus's connections, where Qt keeps it at the root path."""
        bus = ("org.freedesktop.DBus", "/org/freedesktop/DBus")

        def owned(name):
            owner = self.call(bus, "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                              self.GLib.Variant("(s)", (name,)), "(u)")
            return bool(owner) and owner[0] == pid

        root_path = "/org/a11y/atspi/accessible/root"
        children = self.call(("org.a11y.atspi.Registry", root_path), "org.a11y.atspi.Accessible",
                             "GetChildren", None, "(a(so))")
        for bus_name, path in (children or ([],))[0]:
            if owned(bus_name):
                return (bus_name, path)
        names = self.call(bus, "org.freedesktop.DBus", "ListNames", None, "(as)")
        for name in (names or ([],))[0]:
            if name.startswith(":") and owned(name):
                role = self.call((name, root_path), "org.a11y.atspi.Accessible", "GetRoleName",
                                 None, "(s)")
                if role:
                    return (name, root_path)
        return None


ACCESSIBLE = "org.a11y.atspi.Accessible"


class Tree:
    """The client's accessible tree as it shows, read level by level."""

    def __init__(self, bus, pid):
        self.bus = bus
        self.pid = pid
        self.app = None
        self.role_names = {}

    def application(self):
        if self.app is None:
            self.app = self.bus.application(self.pid)
        return self.app

    def snapshot(self):
        """The showing nodes in reading order (depth first, as the tree is ordered)."""
        app = self.application()
        if app is None:
            return []
        GLib = self.bus.GLib
        name_of = GLib.Variant("(ss)", (ACCESSIBLE, "Name"))
        info = {}  # ref -> (role number, name, states)
        children = {}
        level = [app]
        while level:
            calls = []
            for ref in level:
                calls += [(ref, ACCESSIBLE, "GetRole", None, "(u)"),
                          (ref, ACCESSIBLE, "GetState", None, "(au)"),
                          (ref, "org.freedesktop.DBus.Properties", "Get", name_of, "(v)"),
                          (ref, ACCESSIBLE, "GetChildren", None, "(a(so))")]
            answers = self.bus.many(calls)
            following = []
            for n, ref in enumerate(level):
                number, states, name, kids = answers[4 * n: 4 * n + 4]
                if number is None or states is None or kids is None:
                    continue  # a node that went away while walking
                states = list(states[0])
                if ref != app and not has_state(states, STATE_SHOWING):
                    continue
                info[ref] = (number[0], (name[0] if name else "") or "", states)
                children[ref] = [tuple(k) for k in kids[0]]
                following += children[ref]
            level = following
        self.learn_role_names(info)
        shown = [ref for ref in info if ref != app]
        rects = self.bus.many([(ref, "org.a11y.atspi.Component", "GetExtents",
                                GLib.Variant("(u)", (0,)), "((iiii))") for ref in shown])
        rect = {ref: tuple(r[0]) if r else (0, 0, 0, 0) for ref, r in zip(shown, rects)}
        nodes = []
        stack = [(app, ())]
        while stack:
            ref, ancestors = stack.pop()
            if ref not in info:
                continue
            number, name, states = info[ref]
            role = self.role_names.get(number, "")
            if ref != app:
                nodes.append(Node(ref, role, name, states, rect[ref], ancestors))
            inner = ancestors + ((role, name, ref),)
            stack.extend((child, inner) for child in reversed(children[ref]))
        return nodes

    def learn_role_names(self, info):
        """Role names by role number, asked once per number: a role's name never changes, and
        asking it of every node made a look a fifth longer."""
        unknown = {}
        for ref, (number, _, _) in info.items():
            if number not in self.role_names:
                unknown.setdefault(number, ref)
        if not unknown:
            return
        answers = self.bus.many([(ref, ACCESSIBLE, "GetRoleName", None, "(s)")
                                 for ref in unknown.values()])
        for number, answer in zip(unknown, answers):
            if answer:
                # Qt's bridge names a password field's role "text"; its role number tells.
                self.role_names[number] = ("password text" if number == ROLE_PASSWORD_TEXT
                                           else answer[0])

    def actions(self, node):
        answer = self.bus.call(node.ref, "org.a11y.atspi.Action", "GetActions", None,
                               "(a(sss))")
        return [a[0].lower() for a in answer[0]] if answer else []

    def act(self, node, action):
        index = self.actions(node).index(action)
        self.bus.call(node.ref, "org.a11y.atspi.Action", "DoAction",
                      self.bus.GLib.Variant("(i)", (index,)), "(b)")


# --- one client start ----------------------------------------------------------------------------

class Visit:
    """One client start: an edition in one window size."""

    def __init__(self, tour, client, edition, layout, width, height):
        self.tour = tour
        self.fixture = tour.fixture
        self.texts = tour.texts
        self.screen = tour.screen
        self.client = client
        self.edition = edition
        self.layout = layout
        self.width = width
        self.height = height
        self.language = "en"
        self.tree = Tree(tour.bus, client.pid)
        self.saved = []
        self.unnamed = set()
        self.pages = {}  # navigation entry -> pages and layers reached from it
        self.window_id = None
        self.walk_depth = tour.args.depth or WALK_DEPTH[layout]
        self.english = set()  # English texts seen in a run of another language
        self.switching = False  # between two languages
        self.dead = set()  # controls whose accessible press did nothing where a click worked
        self.place = "start"  # what the window shows, by the name of its last screenshot
        self.restless = set()  # pages whose window never came to rest
        self.pressed = 0  # controls the walk pressed

    def t(self, key):
        return self.texts(key, self.language)

    # ---- looking

    def look(self):
        nodes = self.tree.snapshot()
        self.check_names(nodes)
        self.check_language(nodes)
        return nodes

    def check_language(self, nodes):
        """In a language other than English, no name or text reads as an English catalogue text
        that the language's own catalogue says otherwise."""
        if self.language == "en" or self.switching:
            return
        english = self.texts.english_only(self.language)
        for node in nodes:
            if node.name in english and node.name not in DATA_TEXTS:
                self.english.add(f"{node.role} {node.name!r} ({self.edition} {self.layout}, "
                                 f"{self.language}, {self.place})")

    def check_names(self, nodes):
        # Qt's own file dialog (its "Filter" label tells it) names its controls as Qt does.
        foreign = {ref for n in nodes if n.role == "label" and n.name == "Filter"
                   for role, _, ref in n.ancestors if role == "dialog"}
        for node in nodes:
            if node.role in INTERACTIVE_ROLES and not node.name.strip() and node.enabled:
                if node.role == "text" and not node.editable:
                    continue
                # Qt's bridge leaves a password field's name empty, whatever the item says.
                if node.role == "password text":
                    continue
                if any(ref in foreign for _, _, ref in node.ancestors):
                    continue
                where = " > ".join(f"{r}:{n!r}" for r, n, _ in node.ancestors[-3:])
                self.unnamed.add(f"{node.role} at {node.rect[0]},{node.rect[1]} "
                                 f"{node.rect[2]}x{node.rect[3]} in {where} "
                                 f"({self.edition} {self.layout}, {self.place})")

    def settle(self, limit=3.0):
        # A page whose window never comes to rest (a live chart) is waited on briefly after its
        # first wait ran out: long enough for what a press opens to come up, and no wait per
        # control ran to the limit there.
        page = self.place.split("--")[0]
        if page in self.restless:
            limit = min(limit, RESTLESS_LIMIT_S)
        if not self.screen.settle(self.width, self.height, limit=limit):
            self.restless.add(page)

    def find(self, nodes, name, roles=None):
        for node in nodes:
            if node.name == name and (roles is None or node.role in roles):
                return node
        return None

    def wait_named(self, name, roles=None, timeout=30.0):
        return wait_for(f'"{name}"', lambda: self.find(self.look(), name, roles), timeout)

    def theme(self):
        return "dark" if self.screen.dark(self.width, self.height) else "light"

    def shoot(self, page):
        name = re.sub(r"[^A-Za-z0-9_.-]+", "_", page).strip("_")[:120]
        target = os.path.join(self.tour.out, f"{self.edition}-{self.layout}-{self.theme()}-"
                                             f"{self.language}-{name}.png")
        self.screen.save(target, self.width, self.height)
        self.saved.append(target)
        self.place = page

    def label(self, node):
        """A control's name as a stable file name: its catalogue key, or its text."""
        return self.texts.key_of(node.name, self.language) or node.name

    # ---- acting

    def inside(self, node):
        x, y, w, h = node.rect
        return w > 0 and h > 0 and 0 <= x + w // 2 < self.width and 0 <= y + h // 2 < self.height

    def on_top(self, node, timeout=4.0):
        """The control as it stands now, and whether nothing else interactive lies over its
        middle: a page still sliding away keeps its controls in the tree, and a click at the
        control's place would land on one of them (a switch of the page just left)."""
        deadline = time.monotonic() + timeout
        while True:
            nodes = self.look()
            now = next((n for n in nodes if n.ref == node.ref), None)
            if now is None or not self.inside(now):
                return now, True
            x, y, w, h = now.rect
            cx, cy = x + w // 2, y + h // 2
            # Later in the tree lies higher on the screen; the control's own parts do not count,
            # nor a nameless holder (the file dialog's list item under its label), nor a layer's
            # barrier (the tour presses what lies above it).
            top = None
            for other in nodes:
                ox, oy, ow, oh = other.rect
                if (other.role in INTERACTIVE_ROLES and other.enabled and other.name and
                        not self.is_barrier(other) and ox <= cx < ox + ow and
                        oy <= cy < oy + oh and
                        not any(ref == now.ref for _, _, ref in other.ancestors)):
                    top = other
            if top is None or top.ref == now.ref:
                return now, True
            if time.monotonic() > deadline:
                log(f"  {top.role} {top.name!r} stays over {now.role} {now.name!r}")
                return now, False
            time.sleep(0.2)

    def press(self, node):
        """A click at the middle of the control, as a user's; its press action, as a screen
        reader's, when it lies outside the window or under another control (a row beneath the
        floating navigation bar)."""
        now, clear = self.on_top(node)
        node = now or node
        if clear and self.inside(node):
            x, y, w, h = node.rect
            subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click",
                            "1", "mousemove", "1279", "899"], env=self.fixture.env, check=True)
            return
        if "press" not in self.tree.actions(node):
            raise Failure(f'"{node.name}" ({node.role}) has no press action and cannot be '
                          "clicked")
        self.tree.act(node, "press")

    def key(self, *keys):
        subprocess.run(["xdotool", "key", *keys], env=self.fixture.env, check=True)

    def type_into(self, node, text):
        """Typed as a user would; a busy machine may drop the focus change before the first
        keys, so the field is read back (a password field by its length) and typed again."""
        for _ in range(3):
            self.press(node)
            self.key("ctrl+a", "BackSpace")
            subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.fixture.env,
                           check=True)
            if fixture.wait_for_quietly(lambda: self.holds(node, text), 3):
                return
        raise Failure(f'"{node.name}" does not hold {text!r} after typing it')

    def holds(self, node, text):
        answer = self.tree.bus.call(node.ref, "org.a11y.atspi.Text", "GetText",
                                    self.tree.bus.GLib.Variant("(ii)", (0, -1)), "(s)")
        if answer is None:
            return False
        return answer[0] == text or (node.role == "password text" and
                                     len(answer[0]) == len(text))

    def dump(self):
        return "\n".join(f"  {n.role}: {n.name!r} at {n.rect[0]},{n.rect[1]} "
                         f"{n.rect[2]}x{n.rect[3]}" for n in self.look())

    def escape(self):
        # Keys go to the focused window: the client's, which has no window manager to give it
        # the focus.
        if self.window_id:
            subprocess.run(["xdotool", "windowfocus", self.window_id], env=self.fixture.env,
                           capture_output=True)
        self.key("Escape")

    def is_barrier(self, node):
        """A layer's barrier: named "Dismiss" and as wide as the layer, which tells it from the
        window's own close button where a language names both alike (Japanese 閉じる)."""
        return (node.name == self.t("dismiss") and node.role == "push button" and
                node.rect[2] >= self.width // 2)

    def dismiss(self, nodes):
        """Closes the newest layer by its barrier's own action, else by Escape."""
        barriers = [n for n in nodes if self.is_barrier(n)]
        # The barrier's middle is often the layer itself: its own action, not a click.
        if barriers and "press" in self.tree.actions(barriers[-1]):
            self.tree.act(barriers[-1], "press")
        else:
            self.escape()

    # ---- the navigation

    def navigation(self, nodes):
        """The navigation entries: the page tabs of the client's navigation list."""
        label = self.t("navigation")
        return [n for n in nodes if n.role == "page tab" and
                any(r == "page tab list" and name == label for r, name, _ in n.ancestors)]

    def open_entry(self, index):
        entries = wait_for("the navigation", lambda: self.navigation(self.look()), 30)
        if index >= len(entries):
            return None
        entry = entries[index]
        self.place = self.label(entry)
        self.press(entry)
        # The entry is checked once its page is the current one (an entry that only opens
        # something elsewhere never is).
        fixture.wait_for_quietly(lambda: any(
            n.name == entry.name and n.checked for n in self.navigation(self.look())), 5)
        self.settle()
        return entry

    def entry_index(self, key):
        entries = self.navigation(self.look())
        for index, node in enumerate(entries):
            if node.name == self.t(key):
                return index
        raise Failure(f'no navigation entry "{self.t(key)}"')

    # ---- the walk

    def in_header(self, node):
        return node.rect[1] < 40

    def candidates(self, nodes, closers):
        """The controls of the page in front that may open something, in reading order."""
        avoided = {self.t(k) for k in AVOIDED_KEYS}
        navigation = {n.ref for n in self.navigation(nodes)}
        # Controls under the newest layer only, when one is open: the layer's barrier is the
        # last "Dismiss" in the tree, and what comes after it in the tree lies above it.
        start = 0
        for i, node in enumerate(nodes):
            if self.is_barrier(node):
                start = i + 1
        found, rows = [], {}
        for node in nodes[start:]:
            if node.ref in navigation or not node.enabled or not node.name.strip():
                continue
            if node.checkable:
                continue
            if node.role not in ("push button", "list item", "link", "button menu", "combo box",
                                 "menu item"):
                continue
            if node.name in avoided or node.name in closers or self.in_header(node):
                continue
            parent = node.ancestors[-1][2] if node.ancestors else None
            if node.role == "list item":
                rows[parent] = rows.get(parent, 0) + 1
                if rows[parent] > ROWS_PER_LIST:
                    continue
            elif self.texts.key_of(node.name, self.language) is None:
                # A button named by data (a node, a profile) among others of its size under one
                # holder is a row of a list: a few stand for the rest.
                row = (parent, node.role, node.rect[2], node.rect[3])
                rows[row] = rows.get(row, 0) + 1
                if rows[row] > ROWS_PER_LIST:
                    continue
            found.append(node)
        # One per name and role: a repeated control (a row's menu button) stands for the rest.
        unique, seen = [], set()
        for node in found:
            if node.key not in seen:
                seen.add(node.key)
                unique.append(node)
        return unique

    def signature(self, nodes):
        return sorted(n.key for n in nodes if n.role in INTERACTIVE_ROLES)

    def level(self, nodes):
        """How deep the window is: its layers (barriers), and the back controls that show (a
        page pushed over another hides the other's)."""
        layers = sum(1 for n in nodes if self.is_barrier(n))
        backs = tuple(sorted(n.ref for n in nodes
                             if n.name == self.t("back") and n.role == "push button"))
        return (layers, backs)

    def within(self, nodes, level):
        """Whether the window is no deeper than level."""
        layers, backs = self.level(nodes)
        return layers <= level[0] and backs == level[1]

    def opened(self, before, after):
        """What a press opened: "layer" (a dialog, sheet or menu over the page), "page" (a page
        pushed with its back control) or None."""
        (layers, backs), (layers_after, backs_after) = self.level(before), self.level(after)
        if layers_after > layers:
            return "layer"
        windows = ("dialog", "alert", "file chooser", "menu", "popup menu", "window")
        if sum(n.role in windows for n in after) > sum(n.role in windows for n in before):
            return "layer"
        if backs_after and backs_after != backs:
            return "page"
        return None

    def close(self, level):
        """Leaves what was opened until the window is as deep as level again."""
        for attempt in range(4):
            nodes = self.look()
            if self.within(nodes, level):
                return True
            # The layers over the window first; then the pages, by their back control (a
            # page's last button is no way out: it may be its purchase).
            if self.level(nodes)[0] > level[0]:
                if attempt < 2:
                    self.dismiss(nodes)
                else:
                    self.leave_layer(nodes)
            else:
                backs = [n for n in nodes if n.name == self.t("back") and n.role == "push button"]
                if backs:
                    self.press(backs[-1])
                else:
                    self.escape()
            try:
                wait_for("what opened to close", lambda: self.within(self.look(), level), 4,
                         0.15)
                self.settle(limit=1.5)
                return True
            except Failure:
                continue
        return False

    def leave_layer(self, nodes):
        """A layer its barrier does not close (a payment under way): its last button, which is
        its way out ("Not now", "Cancel")."""
        start = max((i for i, n in enumerate(nodes) if self.is_barrier(n)), default=-1) + 1
        buttons = [n for n in nodes[start:] if n.role == "push button" and n.enabled and
                   not self.in_header(n)]
        if buttons:
            self.press(buttons[-1])

    def walk(self, trail, depth, entry_index):
        """Presses every candidate of the page in front, saving and leaving what opens."""
        nodes = self.look()
        closers = {self.t("back"), self.t("dismiss"), self.t("close")}
        todo = [n.key for n in self.candidates(nodes, closers)]
        for key in todo:
            nodes = self.look()
            node = next((n for n in self.candidates(nodes, closers) if n.key == key), None)
            if node is None:
                continue  # gone with a change in place (a tab, a filter)
            level = self.level(nodes)
            self.place = "--".join(trail + [self.label(node)])
            kind, after = self.press_and_see(node, nodes)
            self.pressed += 1
            if kind is None:
                continue
            step = trail + [self.label(node)]
            self.shoot("--".join(step))
            self.pages.setdefault(trail[0], set()).add(" > ".join(step[1:]))
            if depth < self.walk_depth and self.is_walkable(after, kind):
                self.walk(step, depth + 1, entry_index)
            if not self.close(level):
                self.recover(level, trail, entry_index)

    def press_and_see(self, node, nodes):
        """Presses a control as a screen reader does (its press action), and what that opened;
        when it opened nothing, as a user does (a click). A control that opens something on a
        click but not on its press action is recorded: a screen reader's user cannot use it."""
        reader = "press" in self.tree.actions(node)
        if reader:
            self.tree.act(node, "press")
            self.settle()
            after = self.look()
            kind = self.opened(nodes, after)
            # A press that changed the window in place (a filter, a search left) worked: a
            # click now would land on what took the control's place.
            if kind is not None or self.signature(after) != self.signature(nodes):
                return kind, after
        try:
            self.press(node)
        except Failure as error:
            log(f"  could not press {node.role} {node.name!r}: {error}")
            return None, nodes
        self.settle()
        after = self.look()
        kind = self.opened(nodes, after)
        if kind is not None and reader:
            self.dead.add(f"{node.role} {node.name!r} ({self.edition} {self.layout}, "
                          f"{self.place})")
        return kind, after

    def is_walkable(self, nodes, kind):
        """Pages and sheets are walked; dialogs and menus hold choices and answers (a link's
        confirmation opens the link), which the tour leaves alone. A sheet has its close
        control."""
        if kind == "page":
            return True
        start = max((i for i, n in enumerate(nodes) if self.is_barrier(n)), default=-1) + 1
        layer = nodes[start:]
        return (not any(n.role in ("dialog", "alert", "menu", "popup menu", "file chooser")
                        for n in layer) and
                any(n.name == self.t("close") and n.role == "push button" for n in layer))

    def recover(self, level, trail, entry_index):
        """Back to the depth of level when the ordinary way back did not get there: the
        layers' barriers, then the navigation entry for a page of the entry itself."""
        for _ in range(4):
            nodes = self.look()
            if self.within(nodes, level):
                return
            if not any(self.is_barrier(n) for n in nodes):
                break
            self.dismiss(nodes)
            time.sleep(0.3)
        if self.within(self.look(), level):
            return
        if len(trail) == 1:
            self.open_entry(entry_index)
            if self.within(self.look(), level):
                return
        raise Failure(f"could not leave what opened from {' > '.join(trail)}; the window shows:\n"
                      + self.dump())

    def tour_entries(self, walk):
        count = len(wait_for("the navigation", lambda: self.navigation(self.look()), 60))
        for index in range(count):
            entry = self.open_entry(index)
            if entry is None:
                continue
            page = self.label(entry)
            self.shoot(page)
            if walk:
                self.pages.setdefault(page, set())
                started, pressed = time.monotonic(), self.pressed
                self.walk([page], 1, index)
                log(f"  {page}: {self.pressed - pressed} controls pressed in "
                    f"{time.monotonic() - started:.0f} s")
        return count

    # ---- themes and languages, through the client's own controls

    def set_theme(self, dark):
        if (self.theme() == "dark") == dark:
            return
        # The home's own theme button, where it has one.
        self.open_entry(0)
        button = self.find(self.look(), self.t("themeMode"), ("push button",))
        if button:
            # It steps through the modes (light, dark, following the system).
            for _ in range(3):
                self.press(button)
                if fixture.wait_for_quietly(lambda: (self.theme() == "dark") == dark, 3):
                    break
        else:
            # The theme page of the tools: its mode choice.
            self.open_tools()
            self.press(self.wait_named(self.t("theme")))
            self.settle()
            self.press(self.wait_named(self.t("dark" if dark else "light")))
            self.settle()
            self.leave_to_entry()
        wait_for("the theme to change", lambda: (self.theme() == "dark") == dark, 10)
        self.settle()

    def open_tools(self):
        """The page with the language choice: the tools (More) page, or the preferences."""
        for key in ("tools", "more", "hostedPreferences"):
            entries = self.navigation(self.look())
            for index, entry in enumerate(entries):
                if entry.name == self.t(key):
                    self.open_entry(index)
                    return
        raise Failure("no tools or preferences page in the navigation")

    def leave_to_entry(self):
        for attempt in range(6):
            nodes = self.look()
            backs = [n for n in nodes if n.name == self.t("back")]
            layers = [n for n in nodes if self.is_barrier(n)]
            if layers:
                self.dismiss(layers)
            elif not backs:
                break
            elif attempt % 3 == 0:
                self.press(backs[-1])
            elif attempt % 3 == 1 and "press" in self.tree.actions(backs[-1]):
                # A click the page let pass (it was still moving): the control's own action.
                self.tree.act(backs[-1], "press")
            else:
                self.escape()
            self.settle(limit=1.5)

    def press_until(self, node, done, what, timeout=10.0):
        """Presses node until done() holds: a press that came while the page still moved may
        have gone nowhere."""
        for _ in range(3):
            self.press(node)
            if fixture.wait_for_quietly(done, timeout):
                self.settle()
                return
        raise Failure(f'pressing "{node.name}" did not show {what}')

    def set_language(self, language):
        """Switches the client's language; False when this edition does not offer it."""
        if language == self.language:
            return True
        self.open_tools()
        # While the texts change, the window shows the language being left.
        self.switching = True
        try:
            return self.switch_language(language)
        finally:
            self.switching = False

    def switch_language(self, language):
        label = self.t("language")
        preferences = self.find(self.look(), self.t("hostedPreferences"), ("push button",))
        if self.edition == "hosted" or preferences:
            # The hosted edition and the compact More page keep the language among the
            # preferences (a section, or a row of the More page), as tiles named in their own
            # language.
            choice = LANGUAGE_NAMES.get(language)
            if choice is None:
                return False
            if not self.find(self.look(), choice, ("radio button",)):
                preferences = self.wait_named(self.t("hostedPreferences"), ("push button",))
                self.press_until(preferences, lambda: self.find(self.look(), choice,
                                                                ("radio button",)),
                                 f'"{choice}"')
            self.press(self.wait_named(choice, ("radio button",)))
            self.language = language
        else:
            self.press(self.wait_named(label))
            self.settle()
            self.press(self.wait_named(LANGUAGE_NAMES[language]))
            self.settle()
            # A choice that waits for a confirmation.
            confirm = self.find(self.look(), self.t("confirm"), ("push button",))
            if confirm:
                self.press(confirm)
            self.language = language
        # The navigation (or, over a pushed page, its back control) is named in the new language
        # once it applies.
        wait_for(f"the texts in {language}", lambda: self.navigation(self.look()) or self.find(
            self.look(), self.t("back")), 15)
        self.leave_to_entry()
        wait_for(f"the navigation in {language}", lambda: self.navigation(self.look()), 15)
        self.settle()
        return True

    # ---- a start

    def begin(self, fresh):
        """Up to the home. A fresh start (a new user's folders) shows the disclaimer, which
        may come over a home that is already there."""
        started = time.monotonic()
        try:
            wait_for("the client on the accessibility bus", self.tree.application, timeout=40)
        except Failure as failure:
            log(f"the accessibility bus holds: {self.tour.bus.census()}")
            self.where_it_waits()
            raise OffTheBus(str(failure)) from failure
        log(f"{self.edition} {self.layout}: on the accessibility bus after "
            f"{time.monotonic() - started:.1f} s")
        self.place_window()
        if fresh:
            self.press(self.wait_named(self.t("agree"), ("push button",), timeout=120))
            wait_for("the disclaimer to close",
                     lambda: not self.find(self.look(), self.t("agree")), 15)
        first = wait_for("the first screen", lambda: self.first_screen(self.look()), 120, 0.3)
        if first == "disclaimer":  # not agreed to in an earlier start that failed
            self.press(self.wait_named(self.t("agree"), ("push button",)))
            first = wait_for("the next screen", lambda: self.first_screen(self.look()), 60, 0.3)
        if first == "signIn":
            self.sign_in()
        wait_for("the home's navigation", lambda: self.navigation(self.look()), 90, 0.3)
        self.settle()

    def where_it_waits(self):
        """The client's threads as they stand, for a start that does not come up."""
        if not shutil.which("gdb") or self.client.poll() is not None:
            return
        # The main thread first: it is the one that has to reach the bus.
        stacks = subprocess.run(["gdb", "-p", str(self.client.pid), "-batch", "-ex",
                                 "thread apply 1 bt 40", "-ex", "thread apply all bt 12"],
                                capture_output=True, text=True, timeout=120, env=self.fixture.env)
        lines = [line for line in stacks.stdout.splitlines() if line.startswith(("#", "Thread"))]
        log("the client waits in:\n" + "\n".join(lines[:150]))

    def first_screen(self, nodes):
        if self.find(nodes, self.t("agree"), ("push button",)):
            return "disclaimer"
        if self.find(nodes, self.t("hostedSignIn"), ("push button",)) and \
                any(n.role == "password text" for n in nodes):
            return "signIn"
        if self.navigation(nodes):
            return "home"
        return None

    def sign_in(self):
        ready = self.fixture.ready
        self.type_into(self.wait_named(self.t("hostedEmail"), ("entry", "text")), ready["email"])
        password = wait_for("the password field", lambda: [
            n for n in self.look() if n.role == "password text"], 30)
        self.type_into(password[0], ready["password"])
        self.press(self.wait_named(self.t("hostedSignIn"), ("push button",)))
        log("signed in")

    def place_window(self):
        ids = wait_for("the window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.client.pid)],
            env=self.fixture.env, capture_output=True, text=True).stdout.split(), 60)
        for window_id in ids:
            subprocess.run(["xdotool", "windowmove", window_id, "0", "0", "windowsize", window_id,
                            str(self.width), str(self.height)], env=self.fixture.env, check=True)
        self.window_id = ids[-1]
        # The pointer rests outside the window, where it shows no hover or tooltip.
        subprocess.run(["xdotool", "mousemove", "1279", "899"], env=self.fixture.env, check=True)
        time.sleep(0.5)


# --- the whole tour ------------------------------------------------------------------------------

class Tour:
    def __init__(self, args, fixture_, out):
        self.args = args
        self.fixture = fixture_
        self.out = out
        self.texts = Catalogue(args.source)
        self.screen = Screen(fixture_.framebuffer)
        self.bus = Bus()
        self.visits = []
        self.failures = []
        self.passes = args.passes or PASSES

    def run(self, editions, layouts):
        for edition in editions:
            folder = os.path.join(self.fixture.work, edition)
            self.fixture.home(folder)
            for number, (layout, width, height) in enumerate(layouts):
                started = time.monotonic()
                self.visit(edition, layout, width, height, folder, fresh=number == 0)
                log(f"{edition} {layout}: {time.monotonic() - started:.0f} s")

    def visit(self, edition, layout, width, height, folder, fresh):
        arguments = []
        if edition == "standard":
            arguments = ["--brand", os.path.join(self.args.source,
                                                 "app/assets/brand/standard.json")]
        client = self.fixture.start_client(arguments, f"client-{edition}-{layout}.log")
        visit = Visit(self, client, edition, layout, width, height)
        self.visits.append(visit)
        try:
            try:
                visit.begin(fresh)
            except OffTheBus:
                self.start_again(visit, arguments, f"client-{edition}-{layout}.log")
                visit.begin(fresh)
            if edition == "standard" and layout == "desktop":
                StandardRoad(visit).run()
            if "walk" in self.passes:
                entries = visit.tour_entries(walk=True)
                log(f"{edition} {layout}: {entries} navigation entries walked")
            if "looks" in self.passes:
                # The other theme than the edition starts in (the hosted one starts dark).
                started_dark = visit.theme() == "dark"
                visit.set_theme(not started_dark)
                visit.tour_entries(walk=False)
                for language in LANGUAGES[1:]:
                    if visit.set_language(language):
                        visit.tour_entries(walk=False)
                visit.set_language("en")
                visit.set_theme(started_dark)
        except Failure as failure:
            self.failures.append(f"{edition} {layout}: {failure}")
            log(f"FAILED: {edition} {layout}: {failure}")
            # How the window looked when the tour gave up.
            visit.shoot("FAILED")
            log("the window shows:\n" + visit.dump())
        finally:
            self.end(visit, folder)

    def start_again(self, visit, arguments, log_name):
        """Now and then Xvfb stops answering new connections for minutes and the client waits in
        XOpenDisplay, off the accessibility bus; or the accessibility services have stalled. A
        second start on a new X server and fresh services shows whether the client is at
        fault."""
        log(f"{visit.edition} {visit.layout}: the client never reached the accessibility bus; "
            "starting it again on a new X server and accessibility bus")
        visit.client.kill()
        visit.client.wait()
        self.fixture.restart_xvfb()
        self.fixture.restart_accessibility()
        self.bus = Bus()
        visit.client = self.fixture.start_client(arguments, log_name)
        visit.tree = Tree(self.bus, visit.client.pid)

    def end(self, visit, folder):
        client = visit.client
        if client.poll() is None:
            try:
                fixture.quit_client(client, QUIT_LIMIT_S)
            except Failure as failure:
                self.failures.append(f"{visit.edition} {visit.layout}: {failure}")
        output = self.fixture.client_output()
        problems = [line for line in output.splitlines()
                    if "QObject::connect" in line or "qml:" in line.lower() or
                    re.search(r"\.qml:\d+", line) or "ERROR: AddressSanitizer" in line or
                    "runtime error:" in line]
        for line in problems[:20]:
            self.failures.append(f"{visit.edition} {visit.layout}: the client printed: {line}")
        # The log lies in a hidden folder (~/.local/state), which a plain glob skips.
        for record in glob.glob(os.path.join(folder, "**", "application-errors.log"),
                                recursive=True, include_hidden=True):
            with open(record, errors="replace") as text:
                body = text.read().strip()
            os.remove(record)  # the next start of this edition reports only its own
            if body:
                self.failures.append(f"{visit.edition} {visit.layout}: {record} holds:\n{body}")
        for line in sorted(visit.unnamed):
            self.failures.append(f"an interactive control without an accessible name: {line}")
        visit.unnamed.clear()
        for line in sorted(visit.english):
            self.failures.append(f"English left in a translated page: {line}")
        visit.english.clear()
        for line in sorted(visit.dead):
            self.failures.append(f"a control whose accessible press does nothing: {line}")
        visit.dead.clear()


class StandardRoad:
    """The standard edition's own road: the logs page switched on, two profiles (a URL on
    loopback, a local file), the selection, the overwrite editors, a delay test, the connection
    with traffic through the mixed port, and the connections, requests and logs pages while it
    flows."""

    def __init__(self, visit):
        self.v = visit
        self.t = visit.t

    def entry(self, key):
        entries = wait_for("the navigation", lambda: self.v.navigation(self.v.look()), 30)
        for index, node in enumerate(entries):
            if node.name == self.t(key):
                self.v.open_entry(index)
                return
        raise Failure(f'no navigation entry "{self.t(key)}"; entries: '
                      f'{[n.name for n in entries]}')

    def run(self):
        self.logs_on()
        self.export_logs()
        self.add_profiles()
        self.overwrite()
        self.connect_and_watch()

    def logs_on(self):
        """The logs page is offered once its setting is on."""
        v = self.v
        self.entry("tools")
        v.press(v.wait_named(self.t("application")))
        v.settle()
        row = v.wait_named(self.t("logcat"))
        if not row.checked:
            v.press(row)
        v.settle()
        v.leave_to_entry()
        wait_for("the logs entry", lambda: any(
            n.name == self.t("logs") for n in v.navigation(v.look())), 15)
        log("the logs page is on")

    def export_logs(self):
        """The logs page's export asks where to save through the file dialog. It opens only
        once the logs are gathered, after the page has settled, so the walk would take it for
        the next control's: it is done here, and the walk leaves it alone."""
        v = self.v
        self.entry("logs")
        v.press(v.wait_named(self.t("exportLogs"), ("push button",)))
        cancel = v.wait_named("Cancel", ("push button",), timeout=20)
        v.settle()
        v.shoot("logs--exportLogs--file-dialog")
        v.press(cancel)
        wait_for("the file dialog to close",
                 lambda: not v.find(v.look(), "Cancel", ("push button",)), 10)
        v.settle()
        log("the logs export offered its save dialog")

    def add_profiles(self):
        v = self.v
        ready = v.fixture.ready
        # The file dialog opens in the downloads folder.
        downloads = os.path.join(v.fixture.env["HOME"], "Downloads")
        os.makedirs(downloads, exist_ok=True)
        with open(os.path.join(downloads, "tour-profile.yaml"), "w") as out:
            out.write(PROFILE_YAML)

        self.entry("profiles")
        # From a URL served on loopback.
        v.press(v.wait_named(self.t("addProfile")))
        v.settle()
        v.press(v.wait_named(self.t("url")))
        v.settle()
        field = wait_for("the URL field", lambda: [n for n in v.look()
                                                   if n.role in ("entry", "text") and n.editable],
                         15)
        v.type_into(field[-1], ready["target"] + "/profile.yaml")
        v.settle()
        v.shoot("profiles--addProfile--url")
        v.press(v.wait_named(self.t("submit"), ("push button",)))
        v.wait_named("Loopback subscription", timeout=30)
        v.settle()
        v.shoot("profiles--url-added")
        log("added a profile from a URL on loopback")

        # From a local file, through the file dialog.
        v.press(v.wait_named(self.t("addProfile")))
        v.settle()
        v.press(v.wait_named(self.t("file")))
        v.settle()
        v.shoot("profiles--addProfile--file-dialog")
        item = v.wait_named("tour-profile.yaml", timeout=20)
        v.press(item)
        v.press(v.wait_named("Open", ("push button",), timeout=10))
        v.wait_named("tour-profile.yaml", timeout=30)
        v.settle()
        log("added a profile from a local file")

        # The file's profile becomes the current one.
        v.press(v.wait_named("tour-profile.yaml"))
        v.settle()
        v.shoot("profiles--selected")

    def profile_menu(self, label):
        """Opens the menu of the profile card named label."""
        v = self.v
        nodes = v.look()
        cards = [n for n in nodes if n.name == label and n.role != "label"]
        if not cards:
            raise Failure(f'no profile card "{label}"')
        card = cards[0].ref
        buttons = [n for n in nodes if n.name == self.t("more") and n.role == "push button" and
                   any(a[2] == card for a in n.ancestors)]
        if not buttons:
            raise Failure(f'the card "{label}" has no "{self.t("more")}" button')
        v.press(buttons[0])
        v.settle()

    def overwrite(self):
        v = self.v
        self.profile_menu("tour-profile.yaml")
        v.shoot("profiles--menu")
        v.press(v.wait_named(self.t("more"), ("menu item",)))
        v.settle()
        v.press(v.wait_named(self.t("override"), ("menu item",)))
        v.settle()
        v.wait_named(self.t("preview"), ("push button",), timeout=15)
        v.shoot("profiles--override")
        for key in ("script", "overwriteTypeCustom", "standard"):
            v.press(v.wait_named(self.t(key)))
            v.settle()
            v.shoot(f"profiles--override--{key}")
            # Its editors, one level deep.
            v.walk(["profiles", "override", key], 2, self.v.entry_index("profiles"))
        v.leave_to_entry()
        log("opened the overwrite editors")

    def mixed_port(self):
        settings = fixture.proxy_settings(self.v.fixture.env)
        if settings["mode"] == "'manual'" and settings["http-host"] == "'127.0.0.1'":
            return int(settings["http-port"])
        return 7890

    def choose_far_down(self):
        """A proxy chosen far down the proxies page leaves the page where it stands, though the
        group is read again under it a moment later."""
        v = self.v

        def cards():
            return [n for n in v.look() if n.role != "label" and n.name in PROFILE_NODES and
                    v.inside(n)]

        shown = wait_for("the proxy cards", cards, 15)
        x, y, w, h = shown[0].rect
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click",
                        "--repeat", "10", "5"], env=v.fixture.env, check=True)
        v.settle()
        shown = cards()
        if not shown or shown[0].name == PROFILE_NODES[0]:
            raise Failure("the proxies page did not scroll under the mouse wheel")
        target = next((n for n in shown[len(shown) // 2:] if not n.checked), None)
        if target is None:
            raise Failure("no unchosen proxy in view")
        before = {n.name: n.rect[:2] for n in shown}
        v.press(target)
        # The group is read again 600 ms after a choice.
        time.sleep(1.5)
        v.settle()
        after = {n.name: n.rect[:2] for n in cards()}
        moved = sorted(name for name in before if after.get(name) != before[name])
        if moved:
            raise Failure(f"choosing {target.name} moved the proxies page: {moved[:3]} moved")
        if any(n.name == target.name and n.checkable and not n.checked for n in cards()):
            raise Failure(f"{target.name} is not shown chosen")
        v.shoot("proxies--chosen-far-down")
        log(f"chose {target.name} far down the proxies page; the page kept its place")

    def connect_and_watch(self):
        v = self.v
        ready = v.fixture.ready
        self.entry("proxies")
        v.press(v.wait_named(self.t("delayTest"), ("push button",), timeout=30))
        v.settle(limit=5)
        v.shoot("proxies--delayTest")
        log("ran a delay test")
        self.choose_far_down()

        self.entry("dashboard")
        start = v.wait_named(self.t("start"), ("push button",), timeout=30)
        v.press(start)
        v.wait_named(self.t("stop"), ("push button",), timeout=60)
        v.settle()
        v.shoot("dashboard--connected")
        port = self.mixed_port()
        body = subprocess.run(["curl", "-sS", "--max-time", "10", "-x",
                               f"http://127.0.0.1:{port}", ready["target"] + "/"],
                              env=v.fixture.env, capture_output=True, text=True)
        if body.returncode != 0 or body.stdout != ready["targetBody"]:
            raise Failure(f"curl through the mixed port {port} failed: {body.stderr.strip()}")
        log(f"connected; curl went through the mixed port {port}")
        for key in ("connections", "requests", "logs"):
            slow = subprocess.Popen(["curl", "-sS", "--max-time", "20", "-o", "/dev/null", "-x",
                                     f"http://127.0.0.1:{port}", ready["target"] + "/slow"],
                                    env=v.fixture.env)
            self.entry(key)
            time.sleep(1.0)
            v.settle()
            v.shoot(f"{key}--traffic")
            slow.kill()
            slow.wait()
        log("watched the connections, requests and logs while traffic flowed")
        self.entry("dashboard")
        v.press(v.wait_named(self.t("stop"), ("push button",), timeout=30))
        v.wait_named(self.t("start"), ("push button",), timeout=60)
        v.settle()


# --- the run -------------------------------------------------------------------------------------

def outside(args):
    arguments = ["--app", args.app, "--panel", args.panel, "--source", args.source, "--out",
                 os.path.abspath(args.out)]
    for edition in args.edition or []:
        arguments += ["--edition", edition]
    for layout in args.layout or []:
        arguments += ["--layout", layout]
    if args.keep:
        arguments.append("--keep")
    if args.depth:
        arguments += ["--depth", str(args.depth)]
    for part in args.passes or []:
        arguments += ["--passes", part]
    return enter_namespace(__file__, arguments)


def finish(args, work, failures, what, started):
    """Says the failures with the end of each client's output, keeps or removes the run's
    folder; the exit status."""
    for failure in failures:
        log(f"FAILED: {failure}")
    if failures:
        for name in sorted(os.listdir(work)):
            if name.startswith("client-"):
                with open(os.path.join(work, name), errors="replace") as text:
                    log(f"{name} ends:\n" + text.read()[-4000:])
    if args.keep:
        log(f"kept {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    log(f"screenshots in {args.out}; {what} took {time.monotonic() - started:.0f} s")
    return 1 if failures else 0


def inside(args):
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="app-tour-")
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    tour = None
    failures = []
    the_fixture = None
    try:
        the_fixture = Fixture(args, work, framebuffer=True)
        tour = Tour(args, the_fixture, args.out)
        tour.run([e for e in EDITIONS if not args.edition or e in args.edition],
                 [entry for entry in LAYOUTS if not args.layout or entry[0] in args.layout])
        failures = tour.failures
    except Failure as failure:
        failures = (tour.failures if tour else []) + [str(failure)]
    finally:
        if the_fixture:
            the_fixture.close()
    if tour:
        for visit in tour.visits:
            log(f"{visit.edition} {visit.layout}: {len(visit.saved)} screenshots; pages reached:")
            for entry, pages in sorted(visit.pages.items()):
                log(f"  {entry}: {', '.join(sorted(p for p in pages if p)) or '-'}")
    return finish(args, work, failures, "the tour", started)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True, help="the folder the screenshots go to")
    parser.add_argument("--edition", action="append", choices=EDITIONS,
                        help="only this edition (repeatable)")
    parser.add_argument("--layout", action="append", choices=[n for n, _, _ in LAYOUTS],
                        help="only this window size (repeatable)")
    parser.add_argument("--depth", type=int,
                        help="how many levels of opened pages and sheets to walk (by default 2 "
                             "in the desktop window, 1 in the mobile one)")
    parser.add_argument("--passes", action="append", choices=PASSES,
                        help="only this pass (repeatable): the walk in the edition's own theme "
                        "and English, or the other theme and languages")
    parser.add_argument("--inside", action="store_true")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder and logs")
    args = parser.parse_args()
    sys.exit(inside(args) if args.inside else outside(args))


if __name__ == "__main__":
    main()
