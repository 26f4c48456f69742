#!/usr/bin/env python3
"""A seeded random walk of the built program on a pseudo-terminal, as a user types it.

Starts the program in an empty folder with the given options, chooses a configuration, then
presses keys drawn at random (a fixed seed) from the given set, each after the walk's prompt
("Next? ") has come back, and finally k. Reports the keys pressed, the median and slowest key (from
the key to the next prompt), and the program's peak resident memory; optionally writes the whole
output to a file.

    tools/walk_pty.py BINARY --preset mathsBC --keys 3000 --seed 1 --set 69287 [--out FILE]
    tools/walk_pty.py BINARY --script my.dds --opts "-c -y2024 -p" --power --preset mine --set 6 --keys 25 --each
"""
import argparse
import os
import pty
import random
import resource
import select
import statistics
import sys
import tempfile
import time

PROMPT = b"Next? "
CHOOSE = b"CTRL-C to abort)? "


class Session:
    def __init__(self, argv, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execv(argv[0], argv)
        self.buf = bytearray()
        self.seen = 0  # where the next wait looks from

    def read_some(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            raise EOFError
        self.buf += data
        return True

    def wait_for(self, text, timeout=600.0):
        end = time.monotonic() + timeout
        while True:
            i = self.buf.find(text, self.seen)
            if i >= 0:
                self.seen = i + len(text)
                return
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError(text)
            self.read_some(left)

    def write(self, data):
        os.write(self.fd, data)

    def finish(self):
        try:
            while self.read_some(5.0):
                pass
        except EOFError:
            pass
        _, status, usage = os.wait4(self.pid, 0)
        return status, usage


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--preset", default="mathsBC")
    ap.add_argument("--keys", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--set", default="69287")
    ap.add_argument("--opts", default="-c -y2024")
    ap.add_argument("--script", help="a script file the program finds as its default script")
    ap.add_argument("--power", action="store_true", help="answer the power-user question (with -p)")
    ap.add_argument("--out")
    ap.add_argument("--each", action="store_true", help="print each key's time (ms) on standard error")
    ap.add_argument("--every", type=int, default=0, help="report the resident memory every N keys")
    a = ap.parse_args()

    rng = random.Random(a.seed)
    keys = [rng.choice(a.set) for _ in range(a.keys)]
    with tempfile.TemporaryDirectory() as cwd:
        if a.script:
            with open(a.script, "rb") as src, open(os.path.join(cwd, "veltrane.dds"), "wb") as dst:
                dst.write(src.read())
        s = Session([os.path.abspath(a.binary)] + a.opts.split(), cwd)
        if a.power:
            s.wait_for(b"if authorised to continue, else abort with CTRL-C")
            s.write(b"\r")
        s.wait_for(CHOOSE)
        s.write(a.preset.encode() + b"\r")
        s.wait_for(PROMPT, 3600)
        times = []
        for n, k in enumerate(keys, 1):
            t0 = time.monotonic()
            s.write(k.encode())
            s.wait_for(PROMPT)
            times.append(time.monotonic() - t0)
            if a.each:
                print(f"{1000 * times[-1]:.0f}", end=" ", file=sys.stderr)
            if a.every and n % a.every == 0:
                with open(f"/proc/{s.pid}/status") as f:
                    rss = [l for l in f if l.startswith(("VmRSS", "VmHWM"))]
                print(n, " ".join(l.split(":")[1].strip() for l in rss), file=sys.stderr)
        s.write(b"k")
        status, usage = s.finish()
    if a.out:
        with open(a.out, "wb") as f:
            f.write(bytes(s.buf))
    print(f"preset={a.preset} seed={a.seed} keys={len(times)} "
          f"median_ms={1000 * statistics.median(times):.2f} slowest_ms={1000 * max(times):.1f} "
          f"total_s={sum(times):.1f} peak_MB={usage.ru_maxrss / 1024:.0f} status={status}")


if __name__ == "__main__":
    main()
