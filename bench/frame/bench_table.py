"""Runs every benchmark against the bench build, and the Windows ones under Wine, and prints the
README's table of the headline figures, each ratio with its spread beside its control's; writes
every figure into the results folder as CSV and as a Markdown table. Needs DISPLAY (a private
Xvfb: see scripts/bench.sh) and LP_NUM_THREADS. Speed is reported, never asserted: the exit
status says only whether everything ran."""

import argparse
import csv
import datetime
import json
import os
import subprocess
import sys
import tempfile
import textwrap
import time

# Programs run as the stories run them, Windows ones with the stories' Wine prefix helper.
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "stories"))
import wineprefix  # noqa: E402
from comparison import CORES_BUSY, CPU_PER_FRAME, FRAME_RATE, TIME_PER_START, Compared, Spread  # noqa: E402
from counted_run import Tools  # noqa: E402
from frame_measures import frame_slices, recreation_growth, startup_pairs  # noqa: E402
from gbench_runs import run_benchmark  # noqa: E402

READER = "LoadTargaImage"
FLOOR = "fread_swap"
FLOOR_COPY = "fread_swap_copy"
STB_IMAGE = "stbi_load"
# The loading targets apply to the 2048x2048 pictures.
TARGET_TEXTURE_SUFFIX = "_2048"
# The control pair of the programs' figures.
PEER_CONTROL = "peer copy / peer"


def texture_order(texture):
    """Sorts rgb24_256, rgb24_1024, rgb24_2048, rgba32_2048 by size."""
    return int(texture.rpartition("_")[2]), texture


class Row:
    """One figure. A ratio carries its per-pair spread and its control (a comparison.Ratio);
    `values` gives what it is a ratio of. `headline` rows go into the README's table."""

    def __init__(self, figure, value, digits, spread=None, target=None, control=None, values="", headline=False,
                 note="", control_name=PEER_CONTROL, of="pairs"):
        """`target` is (text, test of the value) or None for a figure without one; `spread` a
        comparison.Spread, over what `of` names, or None; `note` says how a figure without a
        Spread spreads."""
        self.figure = figure
        self.value = value
        self.digits = digits
        self.spread = spread
        self.of = of
        self.control = control
        self.control_name = control_name
        self.values = values
        self.headline = headline
        self.note = note
        self.target = target[0] if target else ""
        self.met = ("yes" if target[1](value) else "NO") if target else ""

    def measured(self):
        return f"{self.value:.{self.digits}f}"

    def spread_text(self):
        return self.spread.text(self.digits, self.of) if self.spread else self.note

    def range_text(self):
        return self.spread.range_text(self.digits) if self.spread else ""

    def control_text(self):
        return f"{self.control.value:.{self.digits}f}" if self.control else ""

    def control_range_text(self):
        return self.control.spread.range_text(self.digits) if self.control else ""


def at_least(limit):
    return f">= {limit}", lambda value: value >= limit


def at_most(limit):
    return f"<= {limit}", lambda value: value <= limit


def below(limit):
    return f"< {limit}", lambda value: value < limit


def compared_rows(figure, names, compared, digits, scale, unit, value_digits, target=None, headline=False,
                  control_name=PEER_CONTROL, alone=(True, True), pairs="pairs", slices="slices"):
    """The ratio of the measure, beside its control, and the measure of each of the two alone
    (those that `alone` asks for); `pairs` and `slices` name what the spreads are over."""
    measured = compared.measured
    subject, reference = names
    rows = [Row(f"{figure}, {subject} / {reference}", measured.value, digits, measured.spread, target,
                compared.control, f"{measured.subject * scale:.{value_digits}f} / "
                f"{measured.reference * scale:.{value_digits}f} {unit}", headline, control_name=control_name,
                of=pairs)]
    for name, value, own, wanted in ((subject, measured.subject, compared.subject_slices, alone[0]),
                                     (reference, measured.reference, compared.reference_slices, alone[1])):
        if wanted:
            rows.append(Row(f"{figure}, {name} ({unit})", value * scale, value_digits,
                            Spread(piece * scale for piece in own.values), of=slices))
    return rows


def frame_rows(slices, program="program", where=""):
    """CPU time per frame first: it is the figure the machine's load moves least."""
    measured, control = slices["measured"], slices["control"]
    names = (program, "peer")
    return (compared_rows(f"CPU time per frame{where}", names, Compared(measured, control, CPU_PER_FRAME), 3,
                          1e3, "ms", 3, headline=True) +
            compared_rows(f"Frame rate{where}", names, Compared(measured, control, FRAME_RATE), 3, 1, "fps", 0,
                          at_least(0.97), headline=True) +
            compared_rows(f"Processor cores busy while drawing{where}", names,
                          Compared(measured, control, CORES_BUSY), 3, 1, "cores", 2, headline=True))


def startup_rows(pairs, program="program", where=""):
    return compared_rows(f"Start-up to first frame{where}", (program, "peer"),
                         Compared(pairs["measured"], pairs["control"], TIME_PER_START), 3, 1, "ms", 1,
                         at_most(1.1), headline=True, slices="starts")


def texture_rows(command, env, where="", stb_image_target=at_least(1.5)):
    """The loaders' times for each picture, and their ratios beside the floor's against its copy,
    with the targets at 2048x2048: the reader within 10% of the floor, and faster than stb_image
    by `stb_image_target`."""
    with tempfile.TemporaryDirectory(prefix="velta-bench-texture-") as folder:
        # Files, not pipes: the Wine processes that outlive the program would hold a pipe open.
        with open(os.path.join(folder, "out.txt"), "w+") as out, open(os.path.join(folder, "err.txt"), "w+") as err:
            status = subprocess.run(command, cwd=folder, env=env, stdout=out, stderr=err, timeout=1800).returncode
            out.seek(0)
            err.seek(0)
            if status != 0:
                raise RuntimeError(f"{command[-1]} failed with status {status}: {err.read()[-500:]}")
            lines = out.read().splitlines()
    times = {}
    for line in lines:
        name, *rounds = line.split()
        loader, _, texture = name.partition("/")
        times.setdefault(texture, {})[loader] = [{"milliseconds": float(ns) / 1e6, "starts": 1} for ns in rounds]
    rows = []
    for texture in sorted(times, key=texture_order):
        loaders = times[texture]
        targeted = texture.endswith(TARGET_TEXTURE_SUFFIX)
        control = list(zip(loaders[FLOOR_COPY], loaders[FLOOR]))
        for subject, reference, target in ((STB_IMAGE, READER, stb_image_target), (READER, FLOOR, at_most(1.1))):
            compared = Compared(list(zip(loaders[subject], loaders[reference])), control, TIME_PER_START)
            target = target if targeted else None
            # The reader's time alone once, with the first ratio.
            rows += compared_rows(f"Texture {texture}{where}", (subject, reference), compared, 3, 1e3, "us", 1,
                                  target, target is not None, f"{FLOOR_COPY} / {FLOOR}",
                                  (True, reference != READER), "rounds", "loads")
    return rows


IDLE_REPETITIONS = 10


def idle_rows(tools, env):
    # Interleaved, so that a slow spell of a shared machine falls on both alike.
    runs = run_benchmark(tools.idle_pass_bench, tools.build, env,
                         [f"--benchmark_repetitions={IDLE_REPETITIONS}", "--benchmark_report_aggregates_only=true",
                          "--benchmark_enable_random_interleaving=true"])
    rows = []
    for name, figure in (("IdlePassMinimised", "Idle pass while minimised, program (ns)"),
                         ("SdlPollEventEmpty", "SDL_PollEvent finding nothing, bare SDL2 (ns)")):
        aggregates = runs[name]
        cv = aggregates["cv"]["real_ns"]
        rows.append(Row(figure, aggregates["median"]["real_ns"], 0,
                        note=f"median, cv {cv:.1%} over {IDLE_REPETITIONS} repetitions"))
    return rows


def memory_rows(name, memory, warmup, recreations):
    return [
        Row(f"Resident size growth over the first {warmup} F1 re-creations, {name} (KiB)",
            memory["before"] - memory["start"], 0, note=f"{memory['start']} to {memory['before']} KiB"),
        Row(f"Resident size growth over {recreations} F1 re-creations after those, {name} (KiB)",
            memory["growth"], 0, note=f"{memory['before']} to {memory['after']} KiB",
            target=below(256) if name == "program" else None, headline=True),
        Row(f"Heap in use growth over the same {recreations}, {name} (KiB)", memory["heap_growth"], 1),
        Row(f"Peak resident size after all re-creations, {name} (KiB)", memory["peak"], 0),
    ]


def peak_rows(peaks, where=""):
    return [Row(f"Peak resident size while drawing{where}, {name} (KiB)", peak, 0) for name, peak in peaks.items()]


def progress(text):
    """A line on standard error as the run goes, so that minutes of measuring are never silent."""
    print(f"bench: {text}", file=sys.stderr, flush=True)


def reported(rows):
    """The rows, each told on standard error as soon as it is measured."""
    for row in rows:
        told = f"{row.figure}: {row.measured()}"
        if row.spread:
            told += f" ({row.range_text()})"
        if row.control:
            told += f", control {row.control_name} {row.control_text()} ({row.control_range_text()})"
        if row.target:
            told += f" (target {row.target}: {row.met})"
        progress(told)
    return rows


WEB_BENCH = os.path.join(HERE, "..", "web", "web_bench.py")
TARGETS = {"at_least": at_least, "at_most": at_most}
MEASURES = {"frame_rate": FRAME_RATE, "cpu_per_frame": CPU_PER_FRAME, "cores_busy": CORES_BUSY,
            "time_per_start": TIME_PER_START}


def web_row(item):
    """One figure of bench/web/web_bench.py's JSON list: either a plain figure, {"figure", "value",
    "digits", "spread" (text), "target": [kind, limit] or null}, or a comparison of the same form
    as the desktop's, {"figure", "names": [subject, reference], "measure": a key of MEASURES,
    "pairs": {"measured": [[subject's slice, reference's slice], ...], "control": [...]}, "digits",
    "scale", "unit", "value_digits", "target", "pairs_of" and "slices_of" (what the spreads are
    over), and "control_name" unless the control is the peer against its copy}, with the slices as
    comparison.py describes."""
    target = TARGETS[item["target"][0]](item["target"][1]) if item.get("target") else None
    if "pairs" not in item:
        return [Row(item["figure"], item["value"], item["digits"], target=target, note=item.get("spread", ""),
                    headline=target is not None or " / " in item["figure"])]
    pairs = item["pairs"]
    compared = Compared(pairs["measured"], pairs["control"], MEASURES[item["measure"]])
    return compared_rows(item["figure"], item["names"], compared, item["digits"], item["scale"], item["unit"],
                         item["value_digits"], target, True, item.get("control_name", PEER_CONTROL),
                         pairs=item.get("pairs_of", "pairs"), slices=item.get("slices_of", "slices"))


def web_rows(web_build):
    """The web page's figures, from bench/web/web_bench.py under Debian's Python (python3-websocket),
    and what it says it measured."""
    output = subprocess.run(["/usr/bin/python3", "-B", WEB_BENCH], env=dict(os.environ, VELTA_WEB_BUILD=web_build),
                            stdout=subprocess.PIPE, check=True, timeout=3600, text=True).stdout
    measured = json.loads(output)
    return [row for item in measured["figures"] for row in web_row(item)], measured["about"]


def wineserver_pids(prefix):
    """The processes of the prefix's Wine server."""
    pids = []
    wanted = f"WINEPREFIX={os.path.abspath(prefix)}".encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as file:
                if not file.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as file:
                if wanted in file.read().split(b"\0"):
                    pids.append(int(pid))
        except OSError:
            continue
    return pids


def plural(count, noun):
    return f"{count} {noun}" + ("" if count == 1 else "s")


def cpu_model():
    with open("/proc/cpuinfo") as file:
        for line in file:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown CPU"


def commit():
    """The commit measured, and whether the tree had changes of its own."""
    def git(*arguments):
        return subprocess.run(["git", "-C", SOURCE, *arguments], capture_output=True, text=True).stdout.strip()
    name = git("rev-parse", "--short=7", "HEAD") or "unknown"
    return name + (" with uncommitted changes" if git("status", "--porcelain", "--untracked-files=no") else "")


# The README's paragraphs wrap at this width.
README_WIDTH = 105


def readme_table(rows, about):
    """The README's form: what was measured and how, then the headline figures."""
    lines = [textwrap.fill(about, README_WIDTH, break_on_hyphens=False), "",
             "| Figure | Ratio | Range over the pairs | Control | Control's range | Of | Target | Met |",
             "|---|---|---|---|---|---|---|---|"]
    for row in rows:
        if row.headline:
            values = row.values or row.note
            lines.append(f"| {row.figure} | {row.measured()} | {row.range_text()} | {row.control_text()} | "
                         f"{row.control_range_text()} | {values} | {row.target} | {row.met} |")
    return "\n".join(lines)


def full_table(rows, about):
    lines = [about, "", "| Figure | Measured | Spread | Control | Control's spread | Of | Target | Met |",
             "|---|---:|---|---|---|---|---|---|"]
    for row in rows:
        control = f"{row.control_name}: {row.control_text()}" if row.control else ""
        control_spread = row.control.spread.text(row.digits, row.of) if row.control else ""
        lines.append(f"| {row.figure} | {row.measured()} | {row.spread_text()} | {control} | "
                     f"{control_spread} | {row.values} | {row.target} | {row.met} |")
    return "\n".join(lines)


def write_csv(rows, path):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["figure", "measured", "low", "lower_quartile", "upper_quartile", "high", "control_pair",
                         "control", "control_low", "control_high", "of", "spread", "target", "met"])
        for row in rows:
            spread = [row.spread.low, row.spread.lower_quartile, row.spread.upper_quartile, row.spread.high] \
                if row.spread else ["", "", "", ""]
            control = [row.control_name, row.control.value, row.control.spread.low, row.control.spread.high] \
                if row.control else ["", "", "", ""]
            writer.writerow([row.figure, row.measured(), *spread, *control, row.values, row.spread_text(),
                             row.target, row.met])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="build folder of the bench preset, the Windows build in "
                        "its windows folder")
    parser.add_argument("--results", required=True, help="folder for bench-results.csv and bench-results.md")
    parser.add_argument("--web-build", required=True, help="build folder of the web preset")
    parser.add_argument("--rounds", type=int, default=6, help="rounds of frames, each a pair of slices of the "
                        "program and the peer and a pair of the peer's copy and the peer")
    parser.add_argument("--turns", type=int, default=50, help="turns of each program in a pair's slices")
    parser.add_argument("--turn", type=float, default=0.1, help="seconds a turn lasts")
    parser.add_argument("--starts", type=int, default=12, help="rounds of start-ups, four starts each")
    # The C library's arenas and thread stacks that llvmpipe's threads leave for reuse fill up over
    # the first twenty or so re-creations, in the peer as in the program; the reading starts after.
    parser.add_argument("--warm-recreations", type=int, default=30, help="F1 re-creations before the first reading")
    parser.add_argument("--recreations", type=int, default=100, help="F1 re-creations between the readings")
    options = parser.parse_args()
    threads = os.environ.get("LP_NUM_THREADS")
    if not threads:
        parser.error("LP_NUM_THREADS must be set: llvmpipe's thread count is part of what is measured")

    env = dict(os.environ)
    tools = Tools(options.build, env)
    began = time.monotonic()
    load_before = os.getloadavg()
    slices = (f"{plural(options.rounds, 'round')} of a pair of the program and the peer and a pair of the "
              f"peer's copy and the peer, each pair {plural(options.turns, 'alternating turn')} of {options.turn:g} s of each")
    starts = f"{plural(options.starts, 'round')} of starts of the program, the peer, the peer's copy and the peer"
    progress(f"texture loading: {READER}, {FLOOR} twice and {STB_IMAGE}")
    texture = reported(texture_rows([tools.texture_bench], env))
    progress("idle pass while minimised")
    idle = reported(idle_rows(tools, env))
    progress(f"frames: {slices}")
    linux_slices, places, renderers, peaks, busy = frame_slices(tools.program, tools.peer, tools.peer_copy,
                                                                options.rounds, options.turns, options.turn)
    progress("windows: " + ", ".join(f"{name} {w}x{h}+{x}+{y}" for name, (x, y, w, h) in places.items()))
    progress(f"processors busy meanwhile, the bench's programs included: {busy:.1f} of {os.cpu_count()}")
    linux = reported(frame_rows(linux_slices)) + reported(peak_rows(peaks))
    progress(f"start-up: {starts}")
    linux += reported(startup_rows(startup_pairs(tools.program, tools.peer, tools.peer_copy, options.starts)))
    for program in (tools.program, tools.peer):
        progress(f"memory, {program.name}: {options.warm_recreations} + {options.recreations} F1 re-creations")
        memory = recreation_growth(program, options.warm_recreations, options.recreations)
        linux += reported(memory_rows(program.name, memory, options.warm_recreations, options.recreations))
    progress("starting Wine")
    wineprefix.setup(tools.prefix)
    # One wineserver for every run, so that none pays for starting it.
    subprocess.run(["wineserver", "-p"], env=tools.wine_program.env, check=True, timeout=60)
    try:
        progress(f"texture loading under Wine: {READER} and {FLOOR} twice")
        wine_texture = reported(texture_rows(["wine", tools.texture_bench_win32], tools.wine_program.env,
                                             " under Wine", None))
        progress(f"frames under Wine: {slices}; the Wine server's processor time goes to the program whose "
                 "turn it is")
        wine_slices, wine_places, wine_renderers, wine_peaks, wine_busy = frame_slices(
            tools.wine_program, tools.wine_peer, tools.wine_peer_copy, options.rounds, options.turns, options.turn,
            wineserver_pids(tools.prefix))
        progress("windows under Wine: " + ", ".join(f"{name} {w}x{h}+{x}+{y}"
                                                    for name, (x, y, w, h) in wine_places.items()))
        progress(f"processors busy meanwhile, the bench's programs included: {wine_busy:.1f} of {os.cpu_count()}")
        wine = reported(frame_rows(wine_slices, "velta.exe", " under Wine")) + \
            reported(peak_rows(wine_peaks, " under Wine"))
        progress(f"start-up under Wine: {starts}")
        wine += reported(startup_rows(startup_pairs(tools.wine_program, tools.wine_peer, tools.wine_peer_copy,
                                                    options.starts), "velta.exe", " under Wine"))
    finally:
        wineprefix.end(tools.prefix)
    progress("the web page against the bare WebGL peer, each in a headless Chromium of its own")
    web, web_about = web_rows(options.web_build)
    reported(web)
    rows = linux + wine + texture + wine_texture + idle + web
    load_after = os.getloadavg()
    minutes, seconds = divmod(round(time.monotonic() - began), 60)

    renderers = sorted(renderers | wine_renderers)
    about = (
        f"Commit {commit()}, {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC, "
        f"{minutes} min {seconds} s; {cpu_model()}, {os.cpu_count()} logical cores, load average "
        f"{load_before[0]:.1f} at the start and {load_after[0]:.1f} at the end, {busy:.1f} and {wine_busy:.1f} "
        f"cores busy on average (the bench's programs included) during the frames on Linux and under Wine; "
        f"OpenGL "
        + "; ".join(f"{renderer}, {version}" for renderer, version in renderers)
        + f", LP_NUM_THREADS={threads}. Frames: {slices}, after a turn of each not counted; start-up: {starts}; "
        f"re-creations: {options.warm_recreations} + {options.recreations} of each program; texture "
        f"loading: every loader once a round in shuffled order. Each ratio is of sums over all pairs (frames "
        f"over seconds, processor time over frames, time over starts), its range that of the same ratio in "
        f"each pair alone; the control pair is the peer against a copy of itself whose window stands where "
        f"the program's does (for texture loading, {FLOOR} against itself). {web_about}")
    os.makedirs(options.results, exist_ok=True)
    write_csv(rows, os.path.join(options.results, "bench-results.csv"))
    with open(os.path.join(options.results, "bench-results.md"), "w") as file:
        file.write(full_table(rows, about) + "\n")
    print(readme_table(rows, about))
    progress(f"every figure is in {os.path.join(options.results, 'bench-results.md')} and .csv")
    if any("llvmpipe" not in renderer for renderer, _ in renderers):
        print("warning: not every run drew with llvmpipe", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
