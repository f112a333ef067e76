"""The web page's figures, in headless Chromium with WebGL on SwiftShader, through the stories' own
browser session: VELTA's page against the bare WebGL peer (peer_cube.js in the page's own layout,
contestants.py), beside the peer against a copy of itself as the control pair, as the desktop's
figures are made (bench/frame/comparison.py). The frames: the browser's processor time per frame
and the frame rate, paced by the display and unpaced, at one and at two device pixels per CSS
pixel, each of the three pages in a browser of its own and only one browser running at a time,
the pages taking turns. The first frame after the navigation's start, in fresh browsers and
reloaded in running ones; and the gzipped bytes of the page's own files without the texture.
Prints {"about": what was measured, "figures": [...]} as JSON, in the form bench_table.py's
web_row reads; runs under Debian's own Python, which has python3-websocket."""

import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "frame"))
from comparison import CPU_PER_FRAME, FRAME_RATE, TIME_PER_START, Compared, interleaved_pairs  # noqa: E402
from contestants import Contestant, first_frame_cold  # noqa: E402
from browser import PAGE_FILES  # noqa: E402

# A desktop window's viewport at two device pixels per CSS pixel: the canvas at 640x480 CSS
# pixels, its drawing buffer 1280x960.
SHARP_SCREEN = (1000, 720, 2)
# Each way of drawing: its name in the figures, whether paced by the display, the screen (None: the
# browser's own, one device pixel per CSS pixel), the drawing buffer expected, and the target of
# the CPU time per frame, page over peer.
MODES = [
    ("", True, None, (640, 480), 1.0),
    (" unpaced", False, None, (640, 480), 1.0),
    (" at 2 device pixels per CSS pixel", True, SHARP_SCREEN, (1280, 960), None),
    (" unpaced at 2 device pixels per CSS pixel", False, SHARP_SCREEN, (1280, 960), None),
]
# The pictures of the page and the peer may differ by this much (mean absolute difference of the
# channels, 0 to 255) for the two to draw the same frame.
SAME_PICTURE = 2.0
# How close the peer's first frame must come, cold and reloaded (ratio of medians, page / peer).
COLD_TARGET = 1.05
RELOAD_TARGET = 1.25
BYTES_TARGET_KIB = 60


def plural(count, noun):
    return f"{count} {noun}" + ("" if count == 1 else "s")


def progress(text):
    print(f"web bench: {text}", file=sys.stderr, flush=True)


MEASURES = {"cpu_per_frame": CPU_PER_FRAME, "frame_rate": FRAME_RATE, "time_per_start": TIME_PER_START}


def comparison(figure, measure, pairs, digits, scale, unit, value_digits, target=None, of=("pairs", "slices")):
    """A figure of the page against the peer, told on standard error as soon as it is measured."""
    compared = Compared(pairs["measured"], pairs["control"], MEASURES[measure])
    measured, control = compared.measured, compared.control
    progress(f"{figure}, page / peer: {measured.value:.{digits}f} ({measured.spread.range_text(digits)}), control "
             f"peer copy / peer {control.value:.{digits}f} ({control.spread.range_text(digits)})")
    return {"figure": figure, "names": ["page", "peer"], "measure": measure, "pairs": pairs, "digits": digits,
            "scale": scale, "unit": unit, "value_digits": value_digits, "target": target,
            "pairs_of": of[0], "slices_of": of[1]}


def plain(figure, value, digits, spread="", target=None):
    return {"figure": figure, "value": value, "digits": digits, "spread": spread, "target": target}


def mode_figures(where, paced, screen, buffer, cpu_target, options, workers):
    """The page, the peer and the peer's copy drawing the still cube, in turns; adds the counts of
    SwiftShader's workers seen to the set workers."""
    contestants = {}
    try:
        for name, peer in (("page", False), ("peer", True), ("peer copy", True)):
            contestants[name] = Contestant(name, peer, paced, screen).start()
        for contestant in contestants.values():
            if contestant.buffer != buffer:
                raise RuntimeError(f"{contestant.name} draws into a {contestant.buffer[0]}x{contestant.buffer[1]} "
                                   f"buffer, not {buffer[0]}x{buffer[1]}")
        workers.update(contestant.swiftshader_workers for contestant in contestants.values())
        same_picture(contestants["page"], contestants["peer"])
        for contestant in contestants.values():
            contestant.turn(options.turn)
        taken = interleaved_pairs({"measured": (contestants["page"], contestants["peer"]),
                                   "control": (contestants["peer copy"], contestants["peer"])},
                                  options.rounds, lambda contestant: contestant.turn(options.turn), options.turns)
    finally:
        for contestant in contestants.values():
            contestant.close()
    return [
        comparison(f"Browser CPU time per frame{where}", "cpu_per_frame", taken, 3, 1e3, "ms", 3,
                   ["at_most", cpu_target] if cpu_target else None),
        comparison(f"Frame rate in the browser{where}", "frame_rate", taken, 3, 1, "fps", 0 if not paced else 1,
                   ["at_least", 0.97] if paced and not screen else None),
    ]


def same_picture(page, peer):
    """The page and the peer must draw the same frame, else their figures compare nothing."""
    for contestant in (page, peer):
        contestant.resume()
    try:
        shots = [contestant.screenshot() for contestant in (page, peer)]
    finally:
        for contestant in (page, peer):
            contestant.stop()
    difference = shots[0].difference(shots[1])
    if difference > SAME_PICTURE:
        raise RuntimeError(f"the peer's picture differs from the page's by {difference:.1f} on average")


def first_frame_figures(options):
    """Cold, in fresh browsers, then reloaded in browsers that keep running (stopped between turns)."""
    figures = []
    progress(f"first frame in fresh browsers: {options.starts} rounds of the page, the peer, the peer's copy "
             f"and the peer")
    cold = interleaved_pairs({"measured": (("page", False), ("peer", True)),
                              "control": (("peer copy", True), ("peer", True))}, options.starts,
                             lambda contestant: {"milliseconds": first_frame_cold(*contestant), "starts": 1})
    figures += start_figures("First frame in a fresh browser", cold, COLD_TARGET, "fresh browsers")
    progress(f"first frame reloaded: {options.reloads} rounds of reloads of the page, the peer, the peer's copy "
             f"and the peer")
    contestants = {}
    try:
        for name, peer in (("page", False), ("peer", True), ("peer copy", True)):
            contestants[name] = Contestant(name, peer).start()
        # The first reload of a browser takes longer than those after it: one of each not counted.
        for contestant in contestants.values():
            contestant.reload()
        reloaded = interleaved_pairs({"measured": (contestants["page"], contestants["peer"]),
                                      "control": (contestants["peer copy"], contestants["peer"])},
                                     options.reloads,
                                     lambda contestant: {"milliseconds": contestant.reload(), "starts": 1})
    finally:
        for contestant in contestants.values():
            contestant.close()
    figures += start_figures("First frame reloaded in a running browser", reloaded, RELOAD_TARGET, "reloads")
    return figures


def start_figures(figure, taken, target, of):
    """The ratio of the mean times beside its control, and the ratio of the medians with its target."""
    medians = [statistics.median(subject["milliseconds"] for subject, _ in taken["measured"]),
               statistics.median(reference["milliseconds"] for _, reference in taken["measured"])]
    count = len(taken["measured"])
    return [comparison(figure, "time_per_start", taken, 3, 1, "ms", 1, of=("rounds", "starts")),
            plain(f"{figure}, median page / median peer", medians[0] / medians[1], 3,
                  f"{medians[0]:.1f} / {medians[1]:.1f} ms, medians of {count} {of} each", ["at_most", target])]


def gzipped_bytes(build):
    return sum(len(gzip.compress(open(os.path.join(build, name), "rb").read(), 9)) for name in PAGE_FILES)


def chromium_version():
    return subprocess.run(["chromium", "--version"], capture_output=True, text=True, timeout=60).stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rounds", type=int, default=4, help="rounds of frames, each a pair of the page and the "
                        "peer and a pair of the peer's copy and the peer")
    parser.add_argument("--turns", type=int, default=20, help="turns of each page in a pair")
    parser.add_argument("--turn", type=float, default=0.25, help="seconds a turn lasts")
    parser.add_argument("--starts", type=int, default=7, help="rounds of starts in fresh browsers, four a round")
    parser.add_argument("--reloads", type=int, default=12, help="rounds of reloads, four a round")
    options = parser.parse_args()
    began = time.monotonic()
    figures = []
    workers = set()
    for where, paced, screen, buffer, cpu_target in MODES:
        progress(f"frames{where or ', paced by the display'}: {options.rounds} rounds of pairs of "
                 f"{options.turns} alternating turns of {options.turn:g} s")
        figures += mode_figures(where, paced, screen, buffer, cpu_target, options, workers)
    figures += first_frame_figures(options)
    page_bytes = gzipped_bytes(os.environ["VELTA_WEB_BUILD"])
    figures.append(plain("Page's own files without the texture, gzipped (KiB)", page_bytes / 1024, 1,
                         target=["at_most", BYTES_TARGET_KIB]))
    minutes, seconds = divmod(round(time.monotonic() - began), 60)
    about = (f"The page: {chromium_version()}, headless, WebGL on SwiftShader in Chromium's GPU process with "
             f"{' or '.join(map(str, sorted(workers)))} worker threads of its own (LP_NUM_THREADS does not apply), "
             f"{minutes} min {seconds} s. The page, the bare WebGL peer in the page's own "
             f"layout and the peer's copy each in a browser of their own, only one running at a time, the others' "
             f"every process stopped; frames, paced by the display and unpaced, at 1 and at 2 device pixels per "
             f"CSS pixel (a 640x480 and a 1280x960 drawing buffer): {plural(options.rounds, 'round')} of a pair of "
             f"the page and the peer and a pair of the peer's copy and the peer, each pair "
             f"{plural(options.turns, 'alternating turn')} of {options.turn:g} s of each, after a turn of each "
             f"not counted, the page held at a swap at each end of a turn; CPU time per frame is the processor "
             f"time of every process of the browser; "
             f"first frame, from the navigation's start to the first swap: {plural(options.starts, 'round')} of "
             f"fresh browsers and {plural(options.reloads, 'round')} of reloads, four a round.")
    json.dump({"about": about, "figures": figures}, sys.stdout)


if __name__ == "__main__":
    main()
