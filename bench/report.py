"""Prints the benchmark table from the files bench/run.sh collected in a folder."""
import json
import os
import statistics
import platform
import re
import sys


def load(folder, name):
    with open(os.path.join(folder, name)) as f:
        return json.load(f)


def median_ns(report, name):
    for b in report["benchmarks"]:
        if b["run_name"] == name and b.get("aggregate_name") == "median":
            factor = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            return b["real_time"] * factor
    raise KeyError(name)


def us(ns):
    return f"{ns / 1000:.1f} µs" if ns < 1e6 else f"{ns / 1e6:.2f} ms"


def main(folder):
    rows = []
    probes = {}
    bares = {}
    for size in ("1920x1080", "3840x2160"):
        r = load(folder, f"probe-{size}.json")
        probe = median_ns(r, "Probe_Program")
        bare = median_ns(r, "Probe_BareXGetImage")
        grab1 = median_ns(r, "Probe_QtGrab1x1")
        whole = median_ns(r, "Probe_QtGrabWholeScreen")
        tick = median_ns(r, "Tick_Program")
        bare_tick = median_ns(r, "Tick_BareProbeAndClick")
        confirmed_tick = median_ns(r, "Tick_BareProbeAndConfirmedClick")
        probes[size] = probe
        bares[size] = bare
        rows += [
            (f"probe, {size}", us(probe), f"bare 1x1 XGetImage {us(bare)}", probe / bare, "≤ 1.2"),
            (f"probe, {size}", us(probe), f"Qt grabWindow 1x1 {us(grab1)}", probe / grab1, ""),
            (f"probe, {size}", us(probe), f"whole-screen grab {us(whole)}", probe / whole, ""),
            (f"matching tick, {size}", us(tick), f"bare probe + XTest click {us(bare_tick)}",
             tick / bare_tick, "≤ 1.5"),
            (f"matching tick, {size}", us(tick),
             f"bare probe + XTest click, confirmed {us(confirmed_tick)}", tick / confirmed_tick, ""),
        ]
    rows.append(("probe, 4K against 1080p", us(probes["3840x2160"]), us(probes["1920x1080"]),
                 probes["3840x2160"] / probes["1920x1080"], "0.9 to 1.1"))
    rows.append(("bare 1x1 XGetImage, 4K against 1080p", us(bares["3840x2160"]),
                 us(bares["1920x1080"]), bares["3840x2160"] / bares["1920x1080"], "(the limit)"))
    w = load(folder, "wayland.json")
    probe = median_ns(w, "Probe_Program")
    bare = median_ns(w, "Probe_BareScreencopy")
    grim = median_ns(w, "Probe_GrimCommand")
    rows += [
        ("probe on Wayland, 1920x1080", us(probe), f"bare screencopy round trip {us(bare)}",
         probe / bare, "≤ 1.2"),
        ("probe on Wayland, 1920x1080", us(probe), f"grim 1x1, whole command {us(grim)}",
         probe / grim, ""),
    ]
    for system, name in (("X11", "stall-x11.json"), ("wlroots", "stall-wayland.json")):
        stall = load(folder, name)
        label = f"event loop stall at a check, {system} ({stall['checks']} checks at 1 s)"
        rows.append((label + ": longest", f"{stall['longest_ms']:.1f} ms",
                     f"between checks {stall['between_longest_ms']:.1f} ms", None, ""))
        rows.append((label + ": p99", f"{stall['p99_ms']:.1f} ms",
                     f"between checks {stall['between_p99_ms']:.1f} ms", None, "≤ 20 ms"))
    for system, name in (("X11", "pick-x11.json"), ("wlroots", "pick-wayland.json")):
        pick = load(folder, name)
        label = f"pick's click to the label showing the point, {system} ({pick['picks']} picks)"
        rows.append((label + ": median", f"{pick['median_ms']:.1f} ms",
                     f"longest {pick['longest_ms']:.1f} ms", None, "≤ 1 frame (16.7 ms at 60 Hz)"))
    for b in load(folder, "timer.json")["benchmarks"]:
        label = f"timer, {int(b['ticks'])} ticks at {b['run_name'].split('/')[1]} ms"
        rows.append((label + ": largest error", f"{b['max_abs_err_ms']:.2f} ms", "", None, "≤ 2 ms"))
        rows.append((label + ": mean error", f"{b['mean_abs_err_ms']:.2f} ms", "", None, ""))
        rows.append((label + ": drift", f"{b['drift_ms']:+.3f} ms", "", None, "none"))
    def rounds(name):
        with open(os.path.join(folder, name)) as f:
            lines = [[float(v) for v in line.split()] for line in f if line.strip()]
        return statistics.median(l[0] for l in lines), statistics.median(l[1] for l in lines)
    (ms, kib), (bare_ms, bare_kib) = rounds("startup.txt"), rounds("startup-bare.txt")
    rows.append(("start-up to first painted window", f"{ms:.0f} ms", f"bare Qt window {bare_ms:.0f} ms",
                 ms / bare_ms, "≤ 1.2"))
    rows.append(("peak memory (VmHWM)", f"{kib / 1024:.1f} MiB",
                 f"bare Qt window {bare_kib / 1024:.1f} MiB", kib / bare_kib, "≤ 1.1"))
    with open(os.path.join(folder, "cpu.txt")) as f:
        cpu = float(f.read())
    rows.append(("CPU while watching (1 s period, tray animating)", f"{cpu:.2f} % of a core", "",
                 None, "< 0.5 %"))

    turned = os.path.join(folder, "wayland-turned.json")
    if os.path.exists(turned):
        with open(turned) as f:
            plain, portrait = [json.loads(line) for line in f if line.strip()]

        def check(report):
            for b in report["benchmarks"]:
                if b.get("aggregate_name") == "median":
                    return median_ns(report, b["run_name"]), b.get("bytes_per_check", 0)
            raise KeyError("Probe_Program")

        (plain_ns, plain_bytes), (portrait_ns, portrait_bytes) = check(plain), check(portrait)
        rows.append(("check on a portrait output (turned 90) near a corner, Wayland",
                     f"{us(portrait_ns)}, {portrait_bytes:.0f} bytes copied",
                     f"unturned output {us(plain_ns)}, {plain_bytes:.0f} bytes",
                     portrait_ns / plain_ns, "≤ 2"))
    # The tray host and the whole desktop, each with the program and without it, side by side.
    tray = os.path.join(folder, "tray.txt")
    if os.path.exists(tray):
        with open(tray) as f:
            text = f.read()
        m = re.search(r"with ([\d.]+) % without ([\d.]+) %.*per frame: ([\d.]+) signals, ([\d.]+) reads",
                      text)
        if m:
            rows.append(("tray host's extra CPU (swaybar, headless sway, watching at 1 s)",
                         f"{float(m[1]) - float(m[2]):.2f} % of a core",
                         f"swaybar with {m[1]} %, without {m[2]} %; per frame {m[3]} signals, {m[4]} reads",
                         None, "≤ 1 %"))
        sway = re.search(r"compositor: with ([\d.]+) % without ([\d.]+) %", text)
        own = re.search(r"kolorwart: ([\d.]+) %", text)
        if m and sway and own:
            extra = float(m[1]) - float(m[2]) + float(sway[1]) - float(sway[2])
            rows.append(("whole wlroots desktop's extra CPU while watching at 1 s (sway, swaybar)",
                         f"{extra:.2f} % of a core",
                         f"sway with {sway[1]} %, without {sway[2]} %; the program {own[1]} %",
                         None, "≤ 1.5 %"))
    desktop = os.path.join(folder, "desktop-x11.txt")
    if os.path.exists(desktop):
        with open(desktop) as f:
            text = f.read()
        extra = re.search(r"desktop extra: ([\d.]+) %; with the program: ([\d.]+) %", text)
        parts = "; ".join(line.strip() for line in text.splitlines()
                          if re.match(r"(xvfb|openbox|tint2):", line))
        if extra:
            rows.append(("whole X11 desktop's extra CPU while watching at 1 s (Xvfb, openbox, tint2)",
                         f"{extra[1]} % of a core", parts, None, "≤ 1.5 %"))
            rows.append(("the same with the program's own", f"{extra[2]} % of a core", "", None, ""))

    print(f"Machine: {platform.node()}, {os.cpu_count()} cores, {platform.machine()}, "
          f"Linux {platform.release()}; Xvfb, openbox, tint2")
    print()
    print("| Measure | Kolorwart | Against | Ratio | Target |")
    print("|---|---|---|---|---|")
    for name, value, against, ratio, target in rows:
        shown = f"{ratio:.2f}" if ratio is not None else ""
        if ratio is not None and ratio < 0.1:
            shown = f"{ratio:.3f}"
        print(f"| {name} | {value} | {against} | {shown} | {target} |")


if __name__ == "__main__":
    main(sys.argv[1])
