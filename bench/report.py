#!/usr/bin/env python3
"""Turns the benchmark's JSON into the table of medians, ratios and targets."""
import json
import sys

# (command, how it is driven, case, floor, what the floor does, target, measure)
ROWS = [
    ("Lookup, last section", "frmMain::setchk", "lookup_last", "floor_read_split",
     "read the file, split it into lines", 1.5, "time"),
    ("Lookup, absent code", "frmMain::setchk", "lookup_absent", "floor_read_split",
     "read the file, split it into lines", 1.5, "time"),
    ("Save, middle section", "frmMain::mnusave_Click", "save_middle", "floor_save",
     "write the same bytes beside, fdatasync, rename", 1.5, "time"),
    ("Save with mGBA's file", "frmMain::mnusave_Click, mGBA's file chosen", "save_with_mgba",
     "floor_save_two", "both files written beside, fdatasync, rename; config.ini of 500 lines",
     1.5, "time"),
    ("Apply 1000 suggestions", "tamsel::applySections", "apply_1000", "floor_apply",
     "write the result beside, fdatasync, rename", 1.5, "time"),
    ("Export, last section", "frmMain::mnuFileExport_Click", "export_last", "floor_export",
     "read + split the settings file; write the config beside, fdatasync, rename", 1.5, "time"),
    ("Import, middle section", "frmMain::mnuFileImport_Click", "import_middle", "floor_import",
     "read + split both files; write the result beside, fdatasync, rename", 1.5, "time"),
    ("ROM identity read", "tamsel::readRomIdentity", "rom_identity", "floor_rom_identity",
     "open, fstat, clear O_NONBLOCK, one 16-byte pread, close", 1.2, "time"),
    ("ROM scan, 32 MiB in memory", "tamsel::scanRom", "scan_memory", "floor_scan_memory",
     "the names compared at each aligned offset in a plain loop", 1.2, "time"),
    ("ROM scan, 32 MiB file", "tamsel::scanRomFile", "scan_file", "floor_read_scan",
     "read the file once, the same aligned compare in a plain loop", 1.2, "time"),
    ("Open + scan, 32 MiB ROM", "frmMain::mnuFileOpen_Click on a .gba", "open_scan",
     "floor_read_scan", "read the file once, the same aligned compare in a plain loop", 1.2,
     "time"),
    ("Open + scan, mGBA's file chosen", "frmMain::mnuFileOpen_Click, mGBA's file chosen",
     "open_scan_mgba", "floor_read_scan",
     "read the file once, the same aligned compare in a plain loop", 1.2, "time"),
    ("openzip, 32 MiB ROM", "frmMain::mnuFileOpen_Click on a .zip", "openzip", "floor_unzip",
     "unzip -q -o archive entry -d folder", 1.1, "time"),
    ("Start-up, time", "process: QApplication, Module1::Main, first paint", "startup_tamsel",
     "startup_minimal", "process: QMainWindow with one QLabel, first paint", 1.3, "time"),
    ("Start-up, peak memory", "same process, peak RSS", "startup_tamsel", "startup_minimal",
     "same minimal process, peak RSS", 1.2, "peak_rss_kib"),
    ("check, 64 zipped ROMs", "process: tamsel --check FOLDER", "check_zipped",
     "floor_unzip_each", "unzip -p of each archive, one after another", "per core", "time"),
    ("check, 64 plain ROMs", "process: tamsel --check FOLDER", "check_plain", "floor_cat_all",
     "cat of every image to /dev/null", 1.2, "time"),
    ("Check Folder window, 64 ROMs", "frmMain::mnuFileCheck_Click to the last row painted",
     "check_window", "check_plain", "process: tamsel --check FOLDER of the 64 plain ROMs", 1.2,
     "time"),
    ("Check Folder window, first row", "the same, to the first row painted", "check_window",
     "check_window", "50 ms", 1.0, ("first_row_ms", "first_row_target_ms")),
    ("Check Folder window, cancel",
     "Cancel pressed after the first row (64 zipped 32 MiB ROMs) to the reading stopped, "
     "threads joined", "check_window_cancel", "check_window_cancel", "100 ms", 1.0,
     ("stop_ms", "stop_target_ms")),
    ("Check Folder window, memory", "process: the window started, Check Folder over the 64 "
     "plain ROMs; peak RSS minus the peak at the first paint", "check_window_memory",
     "check_window_memory", "64 MiB + 2 × cores × 4 MiB", 1.0,
     ("added_kib", "memory_bound_kib")),
    ("check, peak memory", "the zipped check, peak RSS", "check_zipped", "check_zipped",
     "64 MiB + 2 × cores × 4 MiB", 1.0, ("peak_rss_kib", "memory_bound_kib")),
]


def target_for(target, context):
    """A number, or "per core": 1.5 / min(cores, 8), the speed-up a job on all cores owes."""
    if target != "per core":
        return target
    cores = int(context.get("cores", "1"))
    return round(1.5 / min(cores, 8), 3)


def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns"


def main():
    with open(sys.argv[1]) as f:
        data = json.load(f)
    medians = {}
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"].split("/")[0]
        entry = dict(b)
        entry["time_ns"] = b["real_time"] * scale[b["time_unit"]]
        medians[name] = entry

    context = data.get("context", {})
    print(f"Settings file: {context.get('settings_file', '?')}; ROM: {context.get('rom', '?')}")
    print(f"Folder check: {context.get('check_folders', '?')}; {context.get('cores', '?')} cores")
    print()
    print("| Command | Measured through | Median | Floor | Floor median | Ratio | Target | |")
    print("|---|---|---:|---|---:|---:|---:|---|")
    missed = 0
    for command, driven, case, floor, floor_text, target, measure in ROWS:
        target = target_for(target, context)
        if case not in medians or floor not in medians:
            print(f"| {command} | {driven} | not run | {floor_text} | | | ≤{target} | |")
            continue
        if measure == "time":
            a, b = medians[case]["time_ns"], medians[floor]["time_ns"]
            shown_a, shown_b = fmt_time(a), fmt_time(b)
        else:
            case_measure, floor_measure = measure if isinstance(measure, tuple) else (measure,) * 2
            a, b = medians[case][case_measure], medians[floor][floor_measure]
            if case_measure.endswith("_ms"):
                shown_a, shown_b = f"{a:.2f} ms", f"{b:.2f} ms"
            else:
                shown_a, shown_b = f"{a / 1024:.1f} MiB", f"{b / 1024:.1f} MiB"
        ratio = a / b
        ok = ratio <= target
        missed += not ok
        print(f"| {command} | {driven} | {shown_a} | {floor_text} | {shown_b} | "
              f"{ratio:.2f} | ≤{target} | {'pass' if ok else 'MISSED'} |")
    print()
    print("Medians of the repetitions; every case ran beside its floor in the same run, "
          "repetitions interleaved at random.")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
