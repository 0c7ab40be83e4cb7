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
import os
import shutil
import subprocess
import sys
import tempfile

from fixture import (Failure, Fixture, Window, agree_to_disclaimer, check, enter_namespace,
                     gsettings, log, proxy_settings, quit_client, sign_in, wait_for,
                     wait_for_quietly)

QUIT_LIMIT_S = 3.0
USER_PAC = "http://wpad.example/proxy.pac"


def outside(args):
    return enter_namespace(__file__, ["--app", args.app, "--panel", args.panel, "--source",
                                      args.source] + (["--keep"] if args.keep else []))


def inside(args):
    work = tempfile.mkdtemp(prefix="app-e2e-")
    failed = True
    fixture = None
    window = []
    try:
        fixture = Fixture(args, work)
        failed = run_inside(fixture, window)
    except Failure as failure:
        log(f"FAILED: {failure}")
        if window:
            log("the window shows:\n" + window[0].dump())
    finally:
        if fixture:
            fixture.close()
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


def run_inside(fixture, shown):
    env = fixture.env
    ready = fixture.ready

    # The user's own proxy: automatic, from a PAC file.
    gsettings(env, "set", "org.gnome.system.proxy", "mode", "auto")
    gsettings(env, "set", "org.gnome.system.proxy", "autoconfig-url", USER_PAC)
    users = proxy_settings(env)
    check(users["mode"] == "'auto'", "the user's proxy is seeded: mode auto with a PAC URL")

    client = fixture.start_client()

    import pyatspi  # after the session bus and the display exist

    window = Window(pyatspi, client.pid, env)
    shown.append(window)
    wait_for("the client on the accessibility bus", window.application, timeout=60)
    log("the client is on the accessibility bus")

    agree_to_disclaimer(window)
    start = sign_in(window, ready)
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
    quit_client(client, QUIT_LIMIT_S)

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
