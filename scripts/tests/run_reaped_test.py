#!/usr/bin/python3
"""scripts/run-reaped: a run that leaves a process behind fails and the process is killed, however
it got away (in the background, or forked into a session of its own); a clean run keeps its own
exit code."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

RUN_REAPED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run-reaped")


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class RunReaped(unittest.TestCase):
    def run_reaped(self, script):
        return subprocess.run([sys.executable, RUN_REAPED, "sh", "-c", script],
                              capture_output=True, text=True, timeout=60,
                              env={**os.environ, "RUN_REAPED_GRACE": "2"})

    def test_clean_runs_keep_their_exit_code(self):
        self.assertEqual(self.run_reaped("exit 0").returncode, 0)
        self.assertEqual(self.run_reaped("exit 3").returncode, 3)
        # A child that ends within the grace period is no survivor.
        self.assertEqual(self.run_reaped("(sleep 1) & exit 0").returncode, 0)

    def test_survivors_fail_the_run_and_are_killed(self):
        cases = {
            "background": "sleep 300 & echo $! > {pid}",
            "own session": "setsid sh -c 'echo $$ > {pid}; exec sleep 300' &"
                           " while [ ! -s {pid} ]; do sleep 0.05; done",
            "stopped": "sleep 300 & echo $! > {pid}; kill -STOP $!",
        }
        for name, script in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                pid_file = os.path.join(folder, "pid")
                result = self.run_reaped(script.format(pid=pid_file))
                self.assertNotEqual(result.returncode, 0, result.stderr)
                self.assertIn("sleep 300", result.stderr)
                with open(pid_file) as f:
                    pid = int(f.read())
                deadline = time.monotonic() + 5
                while alive(pid) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertFalse(alive(pid), f"{name}: pid {pid} still runs")


if __name__ == "__main__":
    unittest.main()
