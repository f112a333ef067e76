"""Runs every benchmark against the bench build, and the Windows ones under Wine, and prints one
table of all figures, their targets and whether each is met; writes the same table as CSV. Needs
DISPLAY (a private Xvfb: see scripts/bench.sh). Speed is reported, never asserted: the exit status
says only whether everything ran."""

import argparse
import csv
import datetime
import json
import os
import subprocess
import sys
import tempfile

# Programs run as the stories run them, Windows ones with the stories' Wine prefix helper.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "stories"))
import wineprefix  # noqa: E402
from counted_run import Tools  # noqa: E402
from frame_measures import frame_rates, recreation_growth, startup_times  # noqa: E402
from gbench_runs import run_benchmark  # noqa: E402

READER = "LoadTargaImage"
FLOOR = "fread_swap"
STB_IMAGE = "stbi_load"
# The loading targets apply to the 2048x2048 pictures.
TARGET_TEXTURE_SUFFIX = "_2048"


def texture_order(texture):
    """Sorts rgb24_256, rgb24_1024, rgb24_2048, rgba32_2048 by size."""
    return int(texture.rpartition("_")[2]), texture


class Row:
    def __init__(self, figure, value, digits, low=None, high=None, spread="", target=None):
        """`target` is (text, test of the value) or None for a figure without one."""
        self.figure = figure
        self.value = value
        self.digits = digits
        self.low = low
        self.high = high
        self.spread = spread
        self.target = target[0] if target else ""
        self.met = ("yes" if target[1](value) else "NO") if target else ""

    def measured(self):
        return f"{self.value:.{self.digits}f}"


def at_least(limit):
    return f">= {limit}", lambda value: value >= limit


def at_most(limit):
    return f"<= {limit}", lambda value: value <= limit


def below(limit):
    return f"< {limit}", lambda value: value < limit


def sample_row(figure, sample, digits, target=None):
    spread = (f"IQR {sample.lower_quartile:.{digits}f} to {sample.upper_quartile:.{digits}f}, "
              f"range {sample.low:.{digits}f} to {sample.high:.{digits}f}")
    return Row(figure, sample.median, digits, sample.low, sample.high, spread=spread, target=target)


def texture_rows(command, env, where="", stb_image_target=at_least(1.5)):
    """The loaders' times for each picture, and their ratios with the targets at 2048x2048: the
    reader within 10% of the floor, and faster than stb_image by `stb_image_target`."""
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
        name, median, low, high, rounds = line.split()
        loader, _, texture = name.partition("/")
        times.setdefault(texture, {})[loader] = (float(median) / 1e3, float(low) / 1e3, float(high) / 1e3)
    rows = []
    for texture in sorted(times, key=texture_order):
        loaders = times[texture]
        for loader in (READER, FLOOR, STB_IMAGE):
            median, low, high = loaders[loader]
            rows.append(Row(f"Texture {texture}{where}: {loader} (us)", median, 1, low, high,
                            spread=f"range {low:.1f} to {high:.1f} over {rounds} rounds"))
        targeted = texture.endswith(TARGET_TEXTURE_SUFFIX)
        reader, floor, stb_image = (loaders[loader][0] for loader in (READER, FLOOR, STB_IMAGE))
        rows.append(Row(f"Texture {texture}{where}: {STB_IMAGE} / {READER}", stb_image / reader, 3,
                        target=stb_image_target if targeted else None))
        rows.append(Row(f"Texture {texture}{where}: {READER} / {FLOOR}", reader / floor, 3,
                        target=at_most(1.1) if targeted else None))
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
        rows.append(Row(figure, aggregates["median"]["real_ns"], 0, spread=f"cv {cv:.1%} over {IDLE_REPETITIONS} repetitions"))
    return rows


def memory_rows(name, memory, warmup, recreations):
    return [
        Row(f"Resident size growth over the first {warmup} F1 re-creations, {name} (KiB)",
            memory["before"] - memory["start"], 0, spread=f"{memory['start']} to {memory['before']} KiB"),
        Row(f"Resident size growth over {recreations} F1 re-creations after those, {name} (KiB)",
            memory["growth"], 0, spread=f"{memory['before']} to {memory['after']} KiB",
            target=below(256) if name == "program" else None),
        Row(f"Heap in use growth over the same {recreations}, {name} (KiB)", memory["heap_growth"], 1),
        Row(f"Peak resident size after all re-creations, {name} (KiB)", memory["peak"], 0),
    ]


def frame_rows(frames, program="program", where=""):
    return [
        sample_row(f"Frame rate{where}, {program} (fps)", frames["program"], 0),
        sample_row(f"Frame rate{where}, peer (fps)", frames["peer"], 0),
        sample_row(f"Frame rate{where}, {program} / peer", frames["ratio"], 3, at_least(0.97)),
        Row(f"CPU time per frame{where}, all threads, {program} (ms)", frames["program_cpu"] * 1e3, 3),
        Row(f"CPU time per frame{where}, all threads, peer (ms)", frames["peer_cpu"] * 1e3, 3),
        Row(f"CPU time per frame{where}, {program} / peer", frames["program_cpu"] / frames["peer_cpu"], 3),
        Row(f"Peak resident size while drawing{where}, {program} (KiB)", frames["program_peak"], 0),
        Row(f"Peak resident size while drawing{where}, peer (KiB)", frames["peer_peak"], 0),
    ]


def startup_rows(starts, program="program", where=""):
    return [
        sample_row(f"Start-up to first frame{where}, {program} (ms)", starts["program"], 1),
        sample_row(f"Start-up to first frame{where}, peer (ms)", starts["peer"], 1),
        sample_row(f"Start-up{where}, {program} / peer", starts["ratio"], 3, at_most(1.1)),
    ]


def progress(text):
    """A line on standard error as the run goes, so that minutes of measuring are never silent."""
    print(f"bench: {text}", file=sys.stderr, flush=True)


def reported(rows):
    """The rows, each told on standard error as soon as it is measured."""
    for row in rows:
        progress(f"{row.figure}: {row.measured()}" + (f" (target {row.target}: {row.met})" if row.target else ""))
    return rows


WEB_BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "web_bench.py")
TARGETS = {"at_least": at_least, "at_most": at_most}


def web_rows(web_build):
    """The web page's figures, from bench/web/web_bench.py under Debian's Python (python3-websocket)."""
    output = subprocess.run(["/usr/bin/python3", "-B", WEB_BENCH], env=dict(os.environ, VELTA_WEB_BUILD=web_build),
                            stdout=subprocess.PIPE, check=True, timeout=900, text=True).stdout
    return [Row(row["figure"], row["value"], row["digits"], spread=row["spread"],
                target=TARGETS[row["target"][0]](row["target"][1]) if row["target"] else None)
            for row in json.loads(output)]


def cpu_model():
    with open("/proc/cpuinfo") as file:
        for line in file:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown CPU"


def print_table(rows, machine):
    for line in machine:
        print(line)
    print()
    print("| Figure | Measured | Spread | Target | Met |")
    print("|---|---:|---|---|---|")
    for row in rows:
        print(f"| {row.figure} | {row.measured()} | {row.spread} | {row.target} | {row.met} |")


def write_csv(rows, path):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["figure", "measured", "low", "high", "spread", "target", "met"])
        for row in rows:
            writer.writerow([row.figure, row.measured(), "" if row.low is None else row.low,
                             "" if row.high is None else row.high, row.spread, row.target, row.met])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="build folder of the bench preset, the Windows build in "
                        "its windows folder")
    parser.add_argument("--csv", required=True, help="where to write the table as CSV")
    parser.add_argument("--web-build", required=True, help="build folder of the web preset")
    parser.add_argument("--pairs", type=int, default=60, help="frame-rate slices of each program")
    parser.add_argument("--slice", type=float, default=0.5, help="seconds a frame-rate slice lasts")
    parser.add_argument("--settle", type=float, default=0.1, help="seconds at a slice's start not counted")
    parser.add_argument("--starts", type=int, default=20, help="start-up runs of each program")
    # The C library's arenas and thread stacks that llvmpipe's threads leave for reuse fill up over
    # the first twenty or so re-creations, in the peer as in the program; the reading starts after.
    parser.add_argument("--warm-recreations", type=int, default=30, help="F1 re-creations before the first reading")
    parser.add_argument("--recreations", type=int, default=100, help="F1 re-creations between the readings")
    options = parser.parse_args()

    env = dict(os.environ)
    tools = Tools(options.build, env)
    load_before = os.getloadavg()
    slices = f"{options.pairs} slices of {options.slice:g} s of each program"
    progress("texture loading: LoadTargaImage, fread_swap and stbi_load")
    rows = reported(texture_rows([tools.texture_bench], env))
    progress("idle pass while minimised")
    rows += reported(idle_rows(tools, env))
    progress(f"frame rate, program and peer: {slices}")
    frames = frame_rates(tools.program, tools.peer, options.pairs, options.slice, options.settle)
    linux_rows = reported(frame_rows(frames))
    progress(f"start-up, program and peer: {options.starts} runs of each")
    linux_rows += reported(startup_rows(startup_times(tools.program, tools.peer, options.starts)))
    for program in (tools.program, tools.peer):
        progress(f"memory, {program.name}: {options.warm_recreations} + {options.recreations} F1 re-creations")
        memory = recreation_growth(program, options.warm_recreations, options.recreations)
        linux_rows += reported(memory_rows(program.name, memory, options.warm_recreations, options.recreations))
    progress("starting Wine")
    wineprefix.setup(tools.prefix)
    # One wineserver for every run, so that none pays for starting it.
    subprocess.run(["wineserver", "-p"], env=tools.wine_program.env, check=True, timeout=60)
    try:
        progress("texture loading under Wine: LoadTargaImage and fread_swap")
        wine_rows = reported(texture_rows(["wine", tools.texture_bench_win32], tools.wine_program.env,
                                          " under Wine", None))
        progress(f"frame rate under Wine, velta.exe and peer: {slices}")
        wine_frames = frame_rates(tools.wine_program, tools.wine_peer, options.pairs, options.slice,
                                  options.settle)
        wine_frame_rows = reported(frame_rows(wine_frames, "velta.exe", " under Wine"))
        progress(f"start-up under Wine, velta.exe and peer: {options.starts} runs of each")
        wine_frame_rows += reported(startup_rows(
            startup_times(tools.wine_program, tools.wine_peer, options.starts), "velta.exe", " under Wine"))
    finally:
        wineprefix.end(tools.prefix)
    progress("the web page and its peer in headless Chromium")
    rows = linux_rows + wine_frame_rows + rows + wine_rows + reported(web_rows(options.web_build))
    load_after = os.getloadavg()

    renderers = sorted(frames["renderers"] | wine_frames["renderers"])
    machine = [
        f"CPU: {cpu_model()}, {os.cpu_count()} logical cores",
        "OpenGL: " + "; ".join(f"{renderer}, {version}" for renderer, version in renderers),
        f"Date: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; load average "
        f"{load_before[0]:.1f} at the start, {load_after[0]:.1f} at the end",
        f"Frame rate: {options.pairs} alternating slices of each program, {options.slice:g} s each, counted "
        f"after {options.settle:g} s; "
        f"start-up: {options.starts} alternating runs; re-creations: {options.warm_recreations} + "
        f"{options.recreations} of each program",
    ]
    print_table(rows, machine)
    write_csv(rows, options.csv)
    if any("llvmpipe" not in renderer for renderer, _ in renderers):
        print("warning: not every run drew with llvmpipe", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
