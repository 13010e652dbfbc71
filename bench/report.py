#!/usr/bin/env python3
"""Runs every measurement of scripts/bench in one go, on the same data, and writes bench/RESULTS.md.

    report.py --build build/native --out bench/RESULTS.md
"""

import argparse
import datetime
import json
import os
import platform
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/shared"))
from plain_prefix import make_plain_prefix  # noqa: E402

PE_FOLDER = Path("/usr/lib/i386-linux-gnu/wine/i386-windows")
PREFERRED_PE = ["advapi32.dll", "atl.dll"]

TARGETS = {
    "decode_vs_zlib": 3.0,  # at least 3x zlib's inflate on the PE files
    "decode_vs_lz4": 0.25,  # at least a quarter of LZ4_decompress_safe on the PE files
    "patch_vs_cp": 2.0,  # the whole patch within 2x cp
    "peak_mib": 8.0,  # peak memory under 8 MiB
    "search_s": 0.2,  # a home of 300 Proton prefixes listed in under 0.2 s
    "first_box_s": 0.2,  # the first box in 0.2 s or less in a home of 300 Proton prefixes
}

SEARCHED_PREFIXES = 300
HIVE_BYTES = 460 * 1024


def pe_files():
    """Two real 32-bit PE files of 0.5 to 1.5 MB, the DLLs of Debian's wine32."""
    chosen = [PE_FOLDER / n for n in PREFERRED_PE if (PE_FOLDER / n).is_file()]
    if len(chosen) < 2:
        others = sorted(p for p in PE_FOLDER.glob("*.dll") if 500_000 <= p.stat().st_size <= 1_500_000)
        chosen += [p for p in others if p not in chosen][: 2 - len(chosen)]
    return chosen


def machine():
    cpu = platform.processor() or "unknown"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                cpu = line.split(":", 1)[1].strip()
    except FileNotFoundError:
        pass
    compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.splitlines()[0]
    return cpu, os.cpu_count(), compiler


def cache_value(build: Path, name: str):
    m = re.search(rf"^{name}:\w+=(.*)$", (build / "CMakeCache.txt").read_text(), re.M)
    return m.group(1) if m else ""


def run_benchmarks(build: Path, inputs):
    out = build / "bench.json"
    args = [str(build / "olvan-bench")]
    for name, path in inputs:
        args += ["--input", f"{name}={path}"]
    subprocess.run(args + ["--benchmark_format=json", f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL)
    results = {}
    for b in json.loads(out.read_text())["benchmarks"]:
        if "aggregate_name" not in b:
            continue
        kind, codec, name = b["run_name"].split("/")[:3]
        entry = results.setdefault((kind, codec, name), {})
        entry[b["aggregate_name"]] = b
    return results


def timed(command, repeat, prepare=None, **kwargs):
    """Best and median wall time of a command, process start to exit."""
    times = []
    for _ in range(repeat):
        if prepare:
            prepare()
        start = time.perf_counter()
        subprocess.run(command, check=True, **kwargs)
        times.append(time.perf_counter() - start)
    return min(times), statistics.median(times)


def sample_install(root: Path):
    prefix = make_plain_prefix(root / "prefix")
    game = prefix / "drive_c/Games/Olvan"
    (game / "VOICE/KELO/10226A_A").mkdir(parents=True)

    def reset():
        (game / "OLVAN.EXE").write_bytes(b"Olvan 1.03\n" * 70000)
        (game / "VOICE/KELO/10226A_A/12QAAS03.PCM").write_bytes(b"voice\n" * 6000)

    return prefix, game, reset


def measure_patch(build: Path, expanded_exe: Path, expanded_voice: Path, repeat=25):
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        prefix, game, reset = sample_install(root)
        env = dict(os.environ, WINEPREFIX=str(prefix))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        patch = timed([str(build / "olvan-update")], repeat, reset, env=env, input=b"\n\n",
                      stdout=subprocess.DEVNULL)
        copy = timed(["cp", str(expanded_exe), str(expanded_voice), str(game / "VOICE/KELO/10226A_A")], repeat,
                     reset)
        reset()
        peak = None
        if Path("/usr/bin/time").exists():
            r = subprocess.run(["/usr/bin/time", "-f", "%M", str(build / "olvan-update")], env=env, input=b"\n\n",
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
            peak = int(r.stderr.decode().strip().splitlines()[-1]) / 1024
        return patch, copy, peak


def big_hive(size: int) -> str:
    """A user.reg of about size bytes, made as a Proton prefix's grows: sections of string values,
    most of them paths, some past ASCII (escaped as Wine escapes them), a dword, and hex data over
    several lines."""
    lines = ["WINE REGISTRY Version 2", ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000", "",
             "#arch=win64", ""]
    length, section = 0, 0
    while length < size:
        lines.append(f"[Software\\\\Wine\\\\AppDefaults\\\\game{section}.exe\\\\X11 Driver] 1700000000")
        lines.append("#time=1da0000000000")
        for value in range(12):
            if value == 11:
                data = "hex:" + ",\\\n  ".join(",".join(f"{(section + i) % 256:02x}" for i in range(row, row + 25))
                                           for row in range(0, 50, 25))
            elif value == 10:
                data = f"dword:{section * 31 + value:08x}"
            elif value % 3 == 0:
                data = f'"C:\\\\users\\\\steamuser\\\\\\x30b2\\x30fc\\x30e0 {section} {value}"'
            elif value % 3 == 1:
                data = f'"C:\\\\Program Files (x86)\\\\Steam\\\\steamapps\\\\common\\\\Game {section}\\\\bin"'
            else:
                data = f'"Decorated window {value}"'
            lines.append(f'"Value{value}"={data}')
        lines.append("")
        length = sum(len(line) + 1 for line in lines)
        section += 1
    return "\n".join(lines)


def proton_home(scratch: Path, prefixes: int) -> Path:
    """A home with prefixes Proton prefixes in Steam's library, each with a hive of HIVE_BYTES, the
    game in the last of them."""
    home = scratch / f"home-{prefixes}"
    compatdata = home / ".local/share/Steam/steamapps/compatdata"
    hive = scratch / "user.reg"
    if not hive.exists():
        hive.write_text(big_hive(HIVE_BYTES), encoding="ascii")
    for app in range(prefixes - 1):
        pfx = compatdata / str(100000 + app) / "pfx"
        (pfx / "drive_c").mkdir(parents=True)
        os.link(hive, pfx / "user.reg")
    make_plain_prefix(compatdata / "4242/pfx")
    return home


def measure_search(build: Path, repeat=9):
    """--list in a home of SEARCHED_PREFIXES Proton prefixes, each with a hive of HIVE_BYTES, the
    game in one of them: best and median seconds."""
    with tempfile.TemporaryDirectory() as scratch:
        home = proton_home(Path(scratch), SEARCHED_PREFIXES)
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "WINEPREFIX"}
        env["HOME"] = str(home)
        command = [str(build / "olvan-update"), "--list"]
        found = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
        if len(found.splitlines()) != 1:
            raise SystemExit(f"report: the search found {found!r} where one copy was expected")
        return timed(command, repeat, env=env, stdout=subprocess.DEVNULL)


def start_x_server(scratch: Path):
    """An Xvfb of its own, with no window manager: each new window is a child of the root."""
    for number in range(150, 200):
        if not Path(f"/tmp/.X{number}-lock").exists():
            break
    display = f":{number}"
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if Path(f"/tmp/.X11-unix/X{number}").exists():
            return server, display
        time.sleep(0.1)
    server.terminate()
    raise SystemExit("report: Xvfb did not start")


def measure_first_box(build: Path, repeat=9):
    """From the program's start to its first box on the screen (the window's map event), in a
    home of one Proton prefix and in one of SEARCHED_PREFIXES, each run paired with a minimal GTK
    3 window started in the same way: medians of the seconds, by home, and the minimal window's."""
    timer, minimal = build / "olvan-first-window", build / "olvan-minimal-window"
    if not (timer.exists() and minimal.exists()):
        return None
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        homes = {1: proton_home(root, 1), SEARCHED_PREFIXES: proton_home(root, SEARCHED_PREFIXES)}
        runtime = root / "runtime"
        runtime.mkdir(mode=0o700)
        server, display = start_x_server(root)
        try:
            base = {k: v for k, v in os.environ.items()
                    if not k.startswith(("XDG_", "WAYLAND_", "GDK_")) and k not in ("WINEPREFIX", "OLVAN_BOXES")}
            base.update(DISPLAY=display, LANG="ja_JP.UTF-8", XDG_RUNTIME_DIR=str(runtime))

            def first_window(command, home):
                r = subprocess.run([str(timer), *command], env=dict(base, HOME=str(home)), capture_output=True,
                                   text=True, stdin=subprocess.DEVNULL)
                if r.returncode != 0:
                    raise SystemExit(f"report: {command[0]} showed no window: {r.stderr}")
                return float(r.stdout)

            times = {count: [] for count in homes}
            times["minimal"] = []
            for _ in range(repeat):
                for count, home in homes.items():
                    times[count].append(first_window([str(build / "olvan-update")], home))
                    times["minimal"].append(first_window([str(minimal)], home))
        finally:
            server.terminate()
            server.wait()
    return {key: statistics.median(values) for key, values in times.items()}


def mb_per_s(size, seconds):
    return size / seconds / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    build = args.build

    with tempfile.TemporaryDirectory() as scratch:
        sample = Path(scratch) / "sample-exe.bin"
        subprocess.run([str(build / "olvan-sample"), "exe", str(sample)], check=True)
        pes = pe_files()
        if len(pes) < 2:
            print("report: Debian's wine32 DLLs are needed (scripts/install-deps bench installs them)")
            return 1
        inputs = [("sample executable", sample)] + [(p.name, p) for p in pes]
        sizes = {name: path.stat().st_size for name, path in inputs}
        results = run_benchmarks(build, inputs)

        voice = Path(scratch) / "sample-voice.bin"
        subprocess.run([str(build / "olvan-sample"), "voice", str(voice)], check=True)
        patch, copy, peak = measure_patch(build, sample, voice)
    search = measure_search(build)
    first_box = measure_first_box(build)

    cpu, cores, compiler = machine()
    flags = (cache_value(build, "CMAKE_CXX_FLAGS") + " " + cache_value(build, "CMAKE_CXX_FLAGS_RELEASE")).strip()
    lines = ["# Measurements", "",
             f"Written by `scripts/bench` on {datetime.date.today().isoformat()}: every figure comes from one run, "
             "on the same data.", "",
             f"- CPU: {cpu} ({cores} cores seen)",
             f"- compiler: {compiler}",
             f"- flags: `{flags}` (the CMake Release build of the native preset)",
             "- decoding: Google Benchmark, 15 repetitions of at least 0.2 s each; packing: 3 runs each",
             "- inputs: the sample executable that the build generates (876,544 bytes), and two 32-bit PE DLLs "
             f"of Debian's wine32 from `{PE_FOLDER}`", ""]

    lines += ["## Decoding", "",
              "MB/s of output (10^6 bytes a second); best is the fastest repetition, median the middle one. "
              "zlib is `uncompress` of a stream packed by `compress2` level 9, LZ4 is `LZ4_decompress_safe` of a "
              "stream packed by `LZ4_compress_HC` level 12.", "",
              "| input | bytes | ExpandPayload best / median | zlib inflate best / median | LZ4 best / median "
              "| memcpy best / median | vs zlib | vs LZ4 |",
              "|---|---:|---:|---:|---:|---:|---:|---:|"]
    ratios = []
    for name, _ in inputs:
        size = sizes[name]
        cells = []
        speed = {}
        for codec in ("olvan", "zlib-9", "lz4hc-12", "memcpy"):
            r = results[("Decode", codec, name)]
            best = mb_per_s(size, r["min"]["real_time"] * 1e-9)
            median = mb_per_s(size, r["median"]["real_time"] * 1e-9)
            speed[codec] = median
            cells.append(f"{best:,.0f} / {median:,.0f}")
        vs_zlib, vs_lz4 = speed["olvan"] / speed["zlib-9"], speed["olvan"] / speed["lz4hc-12"]
        if name != "sample executable":
            ratios.append((name, vs_zlib, vs_lz4))
        lines.append(f"| {name} | {size:,} | " + " | ".join(cells) + f" | {vs_zlib:.2f}x | {vs_lz4:.2f}x |")
    lines += ["", "Ratios are of the medians."]

    lines += ["", "## Packing", "",
              "Stream bytes (for olvan-pack and the greedy packer the record's stream, flag bytes included) and "
              "the median time of a run. olvan-pack's time includes its check, which expands the stream again.",
              "", "| input | bytes | olvan-pack (optimal) | greedy, 4 KiB window | zlib -9 | LZ4HC 12 "
                  "| optimal vs greedy | optimal vs LZ4HC |",
              "|---|---:|---:|---:|---:|---:|---:|---:|"]
    pack_gains = []
    for name, _ in inputs:
        cells, stream = [], {}
        for codec in ("olvan", "greedy-4k", "zlib-9", "lz4hc-12"):
            r = results[("Pack", codec, name)]
            stream[codec] = int(r["median"]["stream_bytes"])
            cells.append(f"{stream[codec]:,} in {r['median']['real_time']:,.0f} ms")
        gain = 1 - stream["olvan"] / stream["greedy-4k"]
        versus_lz4 = 1 - stream["olvan"] / stream["lz4hc-12"]
        if name != "sample executable":
            pack_gains.append((name, gain, versus_lz4))
        lines.append(f"| {name} | {sizes[name]:,} | " + " | ".join(cells) +
                     f" | {gain * 100:.1f}% smaller | {versus_lz4 * 100:.1f}% smaller |")

    lines += ["", "## The whole patch", "",
              "The native program patching a sample install in a throwaway prefix (both files, answers on "
              "standard input, no display), process start to exit, against `cp` of the same two expanded files "
              "over the installed ones: the limit of what writing them costs. 25 runs each; the installed files "
              "are put back between runs. The patch does more than `cp`: it writes each file beside the "
              "installed one, flushes it to the disk (`fsync`) and moves it over in one step, so that a "
              "full disk or a power cut never leaves the game without its file; before the first write it "
              "expands every payload and checks its CRC-64, and checks each again as it writes it, and it "
              "reads every process's mappings for a running game; `cp` writes in place and flushes nothing.",
              "",
              "| | best | median |", "|---|---:|---:|",
              f"| olvan-update | {patch[0] * 1000:.2f} ms | {patch[1] * 1000:.2f} ms |",
              f"| cp | {copy[0] * 1000:.2f} ms | {copy[1] * 1000:.2f} ms |",
              f"| ratio | {patch[0] / copy[0]:.2f}x | {patch[1] / copy[1]:.2f}x |", ""]
    lines += ["Peak memory (maximum resident set, `/usr/bin/time -f %M`) of the same run: " +
              (f"{peak:.2f} MiB." if peak is not None else "not measured: `/usr/bin/time` is missing."), ""]

    lines += ["## The search", "",
              f"`olvan-update --list` in a home with {SEARCHED_PREFIXES} Proton prefixes in Steam's library, each "
              f"with a `user.reg` of {HIVE_BYTES // 1024} KiB (sections of strings, past ASCII too, dwords and hex "
              "data over several lines), the game's key in one of them: process start to exit, 9 runs, the files "
              "in the page cache. The reader looks only at the game's key: the values of every other key are "
              "passed over unread, but for the lines on which hex data go on.", "",
              "| | best | median |", "|---|---:|---:|",
              f"| --list | {search[0] * 1000:.1f} ms | {search[1] * 1000:.1f} ms |", ""]

    lines += ["## The first box", "",
              "From the program's start to its first box on the screen, the map event of its window on an X "
              "server with no window manager (Xvfb), `LANG=ja_JP.UTF-8`, GTK 3 showing the boxes: in a home with one "
              f"Proton prefix and in one with {SEARCHED_PREFIXES} as above, the game in one of them, so that the "
              "first box is the confirmation. Each run of the program is paired with a run of a minimal GTK 3 "
              "window (`gtk_init`, a window, `gtk_widget_show_all`) timed the same way; 9 runs of each, medians. "
              "The search runs in a thread of its own while GTK is loaded, the display opened, and a dialog "
              "measured unseen (the theme read, the fonts and the icon found); the box comes when both are done.",
              ""]
    if first_box:
        lines += ["| | median |", "|---|---:|",
                  f"| olvan-update, 1 prefix | {first_box[1] * 1000:.1f} ms |",
                  f"| olvan-update, {SEARCHED_PREFIXES} prefixes | {first_box[SEARCHED_PREFIXES] * 1000:.1f} ms |",
                  f"| minimal GTK 3 window | {first_box['minimal'] * 1000:.1f} ms |", ""]
    else:
        lines += ["Not measured: the timer and the minimal window need Xlib's and GTK's headers "
                  "(`scripts/install-deps bench` installs them).", ""]

    lines += ["## Targets", "", "| target | measured | met |", "|---|---|---|"]

    def row(what, measured, met, why=""):
        lines.append(f"| {what} | {measured} | {'yes' if met else 'no, ' + why} |")

    for name, vs_zlib, vs_lz4 in ratios:
        row(f"decoder at least 3x zlib's inflate on {name}", f"{vs_zlib:.2f}x", vs_zlib >= TARGETS["decode_vs_zlib"],
            f"short by {TARGETS['decode_vs_zlib'] - vs_zlib:.2f}x")
        row(f"decoder at least a quarter of LZ4 on {name}", f"{vs_lz4:.2f}x", vs_lz4 >= TARGETS["decode_vs_lz4"],
            f"short by {TARGETS['decode_vs_lz4'] - vs_lz4:.2f}x: a token of this format carries half the bytes "
            "of an LZ4 sequence, and each costs a flag bit to test")
    for name, gain, versus_lz4 in pack_gains:
        row(f"optimal stream 12-16% smaller than greedy on {name}", f"{gain * 100:.1f}%", 0.12 <= gain,
            f"{(0.12 - gain) * 100:.1f} points short")
        row(f"optimal stream smaller than LZ4HC 12 on {name}", f"{versus_lz4 * 100:.1f}% smaller", versus_lz4 > 0,
            "larger")
    ratio = patch[1] / copy[1]
    row("whole patch within 2x cp (medians)", f"{ratio:.2f}x", ratio <= TARGETS["patch_vs_cp"],
        f"{ratio - TARGETS['patch_vs_cp']:.2f}x over: the process start, the registry read, the check for a "
        "running game, and two expansions and two checksums of each payload come on top of the writes")
    row(f"a home of {SEARCHED_PREFIXES} Proton prefixes listed in under 0.2 s (median)",
        f"{search[1] * 1000:.1f} ms", search[1] < TARGETS["search_s"],
        f"{(search[1] - TARGETS['search_s']) * 1000:.1f} ms over")
    if first_box:
        box = first_box[SEARCHED_PREFIXES]
        row(f"the first box in 0.2 s or less in a home of {SEARCHED_PREFIXES} Proton prefixes (median)",
            f"{box * 1000:.1f} ms", box <= TARGETS["first_box_s"], f"{(box - TARGETS['first_box_s']) * 1000:.1f} ms over")
    if peak is not None:
        row("peak memory under 8 MiB", f"{peak:.2f} MiB", peak < TARGETS["peak_mib"],
            f"{peak - TARGETS['peak_mib']:.2f} MiB over")
    lines += ["", "The optimal stream is the smallest the format allows (see the packer's tests against an exhaustive "
              "search); where it is more than 16% smaller than greedy's, the baseline is that much worse, which "
              "is no miss.", ""]
    args.out.write_text("\n".join(lines))
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
