#!/usr/bin/env python3
"""The zymwlan Python package beside C: the time of one call through the
package and of the same call from a C program, both on the simulated
adapter of the linux build, and the frames per second that reach a
consumer through Adapter.frames().

  bench/bench_python.py [--short]      (after cmake --build --preset linux)
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIB = os.path.join(ROOT, "build", "linux", "lib")
sys.path.insert(0, os.path.join(ROOT, "python"))
os.environ.setdefault("ZYMWLAN_LIBRARY", os.path.join(LIB, "libzymwlanapi.so"))

PEER = "02:00:5e:10:00:01"
SCENARIO = ('{"adapter": {"periodicFrames": false}, "peers": [{"deviceAddress": "%s", '
            '"connected": true, "frames": [{"kind": "probe-request", "body": "00074449"}]}]}'
            % PEER)

# The same two calls from C, timed over `n` iterations; prints ns per call.
C_PROGRAM = r"""
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "zymwlanapi.h"
#include "zymsim.h"
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec * 1e9 + t.tv_nsec; }
int main(int argc, char **argv) {
    unsigned n = (unsigned)atoi(argv[1]);
    const uint8_t peer[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
    if (zymsim_load_scenario(argv[2]) != 0) return 2;
    const char *text = zymsim_interface_guid();
    ZymWlanChar16 guid[64]; size_t i;
    for (i = 0; i <= strlen(text); i++) guid[i] = (ZymWlanChar16)text[i];
    ZymWlanHandle *h;
    if (ZymWlanInitialize(1, NULL) || ZymWlanOpen(guid, &h)) return 2;
    ZymWlanFrameRetryInfo info; int32_t rssi;
    double t0 = now();
    for (i = 0; i < n; i++) { info.size = sizeof info; if (ZymWlanApiGetFrameRetryInfo(h, 0, &info)) return 3; }
    double t1 = now();
    for (i = 0; i < n; i++) if (ZymWlanGetRssi(h, peer, &rssi)) return 3;
    double t2 = now();
    printf("%f %f\n", (t1 - t0) / n, (t2 - t1) / n);
    ZymWlanClose(h); ZymWlanDeinitialize();
    return 0;
}
"""


def c_figures(n):
    with tempfile.TemporaryDirectory() as work:
        source, program = os.path.join(work, "calls.c"), os.path.join(work, "calls")
        open(source, "w").write(C_PROGRAM)
        subprocess.run(["cc", "-O2", "-I", f"{ROOT}/include", "-I", f"{ROOT}/sim/include", source,
                        "-o", program, "-L", LIB, "-lzymwlanapi", "-lzymsim",
                        f"-Wl,-rpath,{LIB}"], check=True)
        out = subprocess.run([program, str(n), SCENARIO], check=True, capture_output=True,
                             text=True).stdout.split()
        return float(out[0]), float(out[1])


def per_call(function, n):
    start = time.perf_counter()
    for _ in range(n):
        function()
    return (time.perf_counter() - start) / n * 1e9


def frames_per_second(adapter, sim, count):
    """A thread sends `count` frames as fast as it can; the consumer reads
    them through frames() until none comes for a second."""
    with adapter.frames(maxsize=count, timeout=1.0) as stream:
        def send():
            for _ in range(count):
                sim.send_peer_frame(PEER)
        sender = threading.Thread(target=send)
        start = time.perf_counter()
        sender.start()
        got = 0
        last = start
        for _ in stream:
            got += 1
            last = time.perf_counter()
            if got + stream.dropped == count:
                break
        sender.join()
    return got / (last - start), got, stream.dropped


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--short", action="store_true", help="one short run")
    args = parser.parse_args()
    n = 2000 if args.short else 50000
    import zymwlan
    from zymwlan.sim import Simulator
    sim = Simulator()
    sim.load(SCENARIO)
    c_retry, c_rssi = c_figures(n)
    sim.load(SCENARIO)
    with zymwlan.Adapter() as adapter:
        py_retry = per_call(lambda: adapter.retry_limits(0), n)
        py_rssi = per_call(lambda: adapter.rssi(PEER), n)
        rate, got, dropped = frames_per_second(adapter, sim, 5000 if args.short else 100000)
    print("| call | from C | through zymwlan | added by Python |")
    print("|---|---|---|---|")
    for name, c, py in (("retry_limits(0) / ZymWlanApiGetFrameRetryInfo", c_retry, py_retry),
                        ("rssi(peer) / ZymWlanGetRssi", c_rssi, py_rssi)):
        print(f"| {name} | {c / 1000:.2f} µs | {py / 1000:.2f} µs | {(py - c) / 1000:.2f} µs |")
    print(f"\nframes(): {rate:,.0f} frames/s received ({got} received, {dropped} dropped)")


if __name__ == "__main__":
    main()
