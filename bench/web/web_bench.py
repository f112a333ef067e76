"""The web page's figures, in headless Chromium with WebGL on SwiftShader, through the stories' own
browser session: the frame rate and the browser's processor time per frame of the page against a
bare WebGL peer drawing the same cube (bench/web/peer_cube.html), both yielding to the browser at
every display frame; the first frame after navigation; and the gzipped bytes of the page's own
files without the texture. Prints the figures as JSON, which bench_table.py adds to its table; it
runs under Debian's own Python, which has python3-websocket."""

import gzip
import json
import os
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "stories"))
from browser import PAGE_FILES, BrowserSession  # noqa: E402
from process import wait_until  # noqa: E402

PEER_FILES = ("peer_cube.html", "peer_cube.js")
# Frames before a reading, so that loading and compiling are over.
WARM_FRAMES = 30


def page_session(peer):
    session = BrowserSession("web bench", page="peer_cube.html" if peer else "velta.html")

    def add_peer(folder):
        for name in PEER_FILES:
            shutil.copy(os.path.join(HERE, name), folder)
    session.start(prepare=add_peer if peer else None)
    wait_until(lambda: session.frames() >= WARM_FRAMES, f"{WARM_FRAMES} frames of {session.page}")
    return session


def reading(session, seconds):
    """Frames a second, and the browser's processor seconds per frame, over a slice."""
    frames, cpu, start = session.frames(), session.browser_cpu_seconds(), time.monotonic()
    time.sleep(seconds)
    frames_after, cpu_after, end = session.frames(), session.browser_cpu_seconds(), time.monotonic()
    drawn = max(frames_after - frames, 1)
    return drawn / (end - start), (cpu_after - cpu) / drawn


def frame_figures(slices, seconds):
    """Median frame rates and CPU per frame of the page and the peer, read in alternating slices
    while both pages stand in browsers of their own."""
    sessions = {"program": page_session(False), "peer": page_session(True)}
    samples = {name: [] for name in sessions}
    try:
        for _ in range(slices):
            for name, session in sessions.items():
                samples[name].append(reading(session, seconds))
    finally:
        for session in sessions.values():
            session.close()
    return {name: (statistics.median(rate for rate, _ in taken), statistics.median(cpu for _, cpu in taken))
            for name, taken in samples.items()}


def first_frames(runs):
    times = []
    for _ in range(runs):
        session = BrowserSession("web bench")
        try:
            session.start()
            times.append(wait_until(session.first_frame_ms, "the page's first frame"))
        finally:
            session.close()
    return statistics.median(times), min(times), max(times)


def gzipped_bytes(build):
    return sum(len(gzip.compress(open(os.path.join(build, name), "rb").read(), 9)) for name in PAGE_FILES)


def rows(slices=10, seconds=1.0, starts=5):
    """The figures as dicts: figure, value, digits, spread, and target as [kind, limit] or None."""
    frames = frame_figures(slices, seconds)
    first, first_low, first_high = first_frames(starts)
    page_bytes = gzipped_bytes(os.environ["VELTA_WEB_BUILD"])
    (rate, cpu), (peer_rate, peer_cpu) = frames["program"], frames["peer"]
    spread = f"medians of {slices} alternating slices of {seconds:g} s"

    def row(figure, value, digits, spread="", target=None):
        return {"figure": figure, "value": value, "digits": digits, "spread": spread, "target": target}
    return [
        row("Frame rate in the browser, page (fps)", rate, 1, spread),
        row("Frame rate in the browser, bare WebGL peer (fps)", peer_rate, 1, spread),
        row("Frame rate in the browser, page / peer", rate / peer_rate, 3, target=["at_least", 0.97]),
        row("Browser CPU time per frame, page (ms)", cpu * 1e3, 3, spread),
        row("Browser CPU time per frame, bare WebGL peer (ms)", peer_cpu * 1e3, 3, spread),
        row("Browser CPU time per frame, page / peer", cpu / peer_cpu, 3),
        row("First frame after navigation, page (ms)", first, 1,
            f"range {first_low:.1f} to {first_high:.1f} over {starts} fresh browsers", ["at_most", 1000]),
        row("Page's own files without the texture, gzipped (KB)", page_bytes / 1024, 1, target=["at_most", 300]),
    ]


if __name__ == "__main__":
    json.dump(rows(), sys.stdout)
