#!/usr/bin/python3
"""A user's first start of a running client, through its accessibility names, for the start
benchmark (bench/client_start.cpp): agrees to the disclaimer and, given the fake panel's ready
line, signs in with its user and waits until the home can connect; without one, waits for the
sign-in form. The client runs on this process's display and session bus, with Qt's accessibility
bridge on.

Usage: client_sign_in.py E2E_FOLDER PID [READY_JSON]
"""

import glob
import json
import os
import sys

sys.path.insert(0, sys.argv[1])
from fixture import (Failure, Window, agree_to_disclaimer, connect_button, sign_in,  # noqa: E402
                     wait_for)


def main():
    import pyatspi  # the session bus exists: this runs inside it

    window = Window(pyatspi, int(sys.argv[2]), dict(os.environ))
    try:
        wait_for("the client on the accessibility bus", window.application, timeout=60)
        agree_to_disclaimer(window)
        if len(sys.argv) < 4 or not sys.argv[3]:
            wait_for("the sign-in form", lambda: window.named("Email"), 60)
            return 0
        # The session bus's one keyring may hold an earlier run's session: then the client opens
        # on the home at once.
        wait_for("the sign-in form or the home",
                 lambda: window.named("Email") or window.named("Start"), 60)
        if window.named("Email"):
            sign_in(window, json.loads(sys.argv[3]))
        else:
            connect_button(window)
    except Failure as failure:
        print(f"sign-in: {failure}; the window shows:\n{window.dump()}", file=sys.stderr)
        # The end of the client's log says why.
        state = os.environ.get("XDG_STATE_HOME", "")
        for log in glob.glob(state + "/**/diagnostics.log", recursive=True) if state else []:
            with open(log, errors="replace") as text:
                print(text.read()[-6000:], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
