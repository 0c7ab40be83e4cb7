#!/usr/bin/env python3
"""The Orlest edition's first screens, walked as a new user: the client started with a test brand
file whose id is "orlest" (app/tests/e2e/orlest-brand.json), on the tour's fixture, with the
fake panel serving the edition's service directory.

The walk: the identifier screen, where Next does nothing and Enter is refused until consent is given; the
consent page opened by a screen reader's press on the consent row, accepted, and the row then
read as checked; an unknown code refused with its message; the panel's code typed with capitals
and blanks, which opens the sign-in screen; the way back to the identifier screen, where the
code is now the recent code's chip and in the field; consent withdrawn, which removes the chip
and disables Next again. It fails as the tour does on QML warnings, records in the
application-errors log, controls without an accessible name and an exit that is not clean.

Exits 77 (CTest's skip) when a tool it needs is missing, 0 when every check holds, 1 otherwise.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import fixture
from fixture import Failure, Fixture, check, enter_namespace, log, wait_for
from tour import Tour, Visit, finish

fixture.PREFIX[0] = "orlest"


class OrlestWalk:
    def __init__(self, visit):
        self.v = visit
        self.t = visit.t

    def run(self):
        v = self.v
        ready = v.fixture.ready
        wait_for("the client on the accessibility bus", v.tree.application, timeout=60)
        v.place_window()
        field = self.identifier_screen()
        v.shoot("identifier")

        # Next does nothing before consent, pressed as a screen reader does; Enter asks for it.
        v.type_into(field, ready["siteCode"])
        v.tree.act(self.next_button(), "press")
        time.sleep(1.0)
        check(not v.find(v.look(), self.t("hostedOrlestConsentRequired")) and
              v.find(v.look(), self.t("hostedSiteCode"), ("entry", "text")),
              "Next does nothing before consent")
        v.press(self.field())
        v.key("Return")
        v.wait_named(self.t("hostedOrlestConsentRequired"), timeout=15)
        log("ok: Enter without consent asks for it")

        # A screen reader's press on the consent row opens the notice.
        row = self.consent_row()
        check(not row.checked, "the consent row reads unchecked")
        v.tree.act(row, "press")
        accept = self.scroll_to(self.t("hostedConsentAccept"))
        v.settle()
        v.shoot("consent")
        v.press(accept)
        wait_for("the consent page to close",
                 lambda: not v.find(v.look(), self.t("hostedConsentAccept")), 15)
        v.settle()
        check(wait_for("the row to read checked", lambda: self.consent_row().checked, 10),
              "accepting closes the notice and the row reads checked")

        # An unknown code is refused with its message.
        v.type_into(self.field(), "no-such-site")
        v.press(self.next_button())
        v.wait_named(self.t("hostedOrlestUnknownCode"), timeout=30)
        v.settle()
        v.shoot("identifier--unknown-code")
        log("ok: an unknown code is refused")

        # The panel's code, as a user may type it, opens the sign-in screen.
        v.type_into(self.field(), "  " + ready["siteCode"].upper() + " ")
        v.press(self.next_button())
        self.sign_in_screen()
        v.settle()
        v.shoot("sign-in")
        log("ok: the site code opened the sign-in screen")
        # The sign-in form's consent row reads what was given, to a screen reader too.
        row = v.wait_named(self.t("hostedConsentTitle"), ("check box",), timeout=10)
        check(row.checked, "the sign-in form's consent row reads checked")

        # Back to the identifier screen: the code is the recent one, in the field and as a chip.
        v.press(v.wait_named(self.t("hostedBackToIdentifier"), ("push button",), timeout=15))
        field = self.identifier_screen()
        check(v.holds(field, ready["siteCode"]), "the field starts with the recent code")
        chip = v.wait_named(ready["siteCode"], ("check box", "toggle button", "push button",
                                                "radio button"), timeout=10)
        check(chip.checked, "the recent code's chip shows chosen")
        v.settle()
        v.shoot("identifier--recent-code")

        # Withdrawing consent forgets the codes and disables Next again.
        v.press(self.consent_row())
        revoke = self.scroll_to(self.t("hostedConsentRevoke"))
        v.wait_named(self.t("hostedConsentAccepted"), ("push button",))
        v.settle()
        v.press(revoke)
        wait_for("the consent page to close",
                 lambda: not v.find(v.look(), self.t("hostedConsentRevoke")), 15)
        self.identifier_screen()
        wait_for("the chip to go", lambda: not v.find(v.look(), ready["siteCode"],
                                                      ("check box", "toggle button",
                                                       "push button", "radio button")), 10)
        check(not self.consent_row().checked,
              "withdrawing consent unchecks the row and removes the chip")
        v.settle()
        v.shoot("identifier--withdrawn")

    # ---- the screens' controls

    def scroll_to(self, name):
        """The push button named name, scrolled into view with the mouse wheel as a user would
        (the notice's buttons lie below its sections)."""
        v = self.v
        for _ in range(12):
            found = v.find(v.look(), name, ("push button",))
            if found and v.inside(found):
                v.settle()
                return v.find(v.look(), name, ("push button",))
            subprocess.run(["xdotool", "mousemove", str(v.width // 2), str(v.height // 2),
                            "click", "--repeat", "5", "5"], env=v.fixture.env, check=True)
            time.sleep(0.3)
        raise Failure(f'"{name}" never scrolled into view; the window shows:\n' + v.dump())

    def field(self):
        return self.v.wait_named(self.t("hostedSiteCode"), ("entry", "text"), timeout=10)

    def next_button(self):
        return self.v.wait_named(self.t("hostedNext"), ("push button",), timeout=10)

    def consent_row(self):
        return self.v.wait_named(self.t("hostedConsentAgree"), timeout=10)

    def identifier_screen(self):
        """The identifier screen, once it shows; a first start's disclaimer is agreed to."""
        v = self.v

        def shown():
            nodes = v.look()
            agree = v.find(nodes, self.t("agree"), ("push button",))
            if agree:
                v.press(agree)
                return None
            return v.find(nodes, self.t("hostedSiteCode"), ("entry", "text"))

        return wait_for("the identifier screen", shown, 90, 0.3)

    def sign_in_screen(self):
        v = self.v

        def shown():
            nodes = v.look()
            agree = v.find(nodes, self.t("agree"), ("push button",))
            if agree:
                v.press(agree)
                return None
            return v.find(nodes, self.t("hostedSignIn"), ("push button",))

        return wait_for("the sign-in screen", shown, 60, 0.3)


def inside(args):
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="app-orlest-")
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    failures = []
    the_fixture = tour = None
    try:
        the_fixture = Fixture(args, work, framebuffer=True)
        tour = Tour(args, the_fixture, args.out)
        folder = os.path.join(work, "orlest")
        the_fixture.home(folder)
        brand = os.path.join(args.source, "app/tests/e2e/orlest-brand.json")
        client = the_fixture.start_client(["--brand", brand], "client-orlest.log")
        visit = Visit(tour, client, "orlest", "desktop", 1280, 800)
        tour.visits.append(visit)
        try:
            try:
                wait_for("the client on the accessibility bus", visit.tree.application, 40)
            except Failure:
                visit.where_it_waits()
                tour.start_again(visit, ["--brand", brand], "client-orlest.log")
            OrlestWalk(visit).run()
        except Failure as failure:
            failures.append(str(failure))
            visit.shoot("FAILED")
            log("the window shows:\n" + visit.dump())
        finally:
            tour.end(visit, folder)
        failures += tour.failures
    except Failure as failure:
        failures.append(str(failure))
    finally:
        if the_fixture:
            the_fixture.close()
    return finish(args, work, failures, "the walk", started)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True, help="the folder the screenshots go to")
    parser.add_argument("--inside", action="store_true")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder and logs")
    args = parser.parse_args()
    # The tour reads how deep to walk and which passes to make; this walk opens its screens
    # itself.
    args.depth = 0
    args.passes = None
    if args.inside:
        sys.exit(inside(args))
    sys.exit(enter_namespace(__file__, ["--app", args.app, "--panel", args.panel, "--source",
                                        args.source, "--out", os.path.abspath(args.out)] +
                             (["--keep"] if args.keep else [])))


if __name__ == "__main__":
    main()
