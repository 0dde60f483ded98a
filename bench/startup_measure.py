#!/usr/bin/env python3
# Start-up time and peak memory of programs with a window, measured from outside;
# used by bench/startup and bench/view_startup (its name has a dot, so bench/run
# does not take it for a benchmark).
#
#   startup_measure.py RUNS SETTLE TIMEOUT WORKROOT NAME=PATH...
#
# For each program, runs are interleaved (order alternating every round) and each
# one starts from a fresh folder under WORKROOT. Time: from just before the process
# is started until its top-level window is mapped on the X display ($DISPLAY);
# memory: VmHWM and VmRSS read SETTLE seconds after mapping. Prints "NAME MEDIAN_MS
# MEDIAN_HWM_MIB MEDIAN_RSS_MIB" per program on stdout, progress on stderr. Needs xev
# and xdotool.
import os, queue, signal, statistics, subprocess, sys, threading, time

runs, settle, timeout, workroot = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
programs = [a.split("=", 1) for a in sys.argv[5:]]   # name=path

signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
children = []

def log(msg):
    print("startup: " + msg, file=sys.stderr, flush=True)

def cpu_busy_percent():
    """How busy the CPUs are right now: other builds or tests skew the timings."""
    def times():
        with open("/proc/stat") as stat:
            return [int(v) for v in stat.readline().split()[1:]]
    before = times()
    time.sleep(0.5)
    after = times()
    deltas = [b - a for a, b in zip(before, after)]
    total = sum(deltas)
    return 100 * (total - deltas[3] - deltas[4]) / total if total else 0

def main():
    busy = cpu_busy_percent()
    log("CPU busy before start: %.0f%%" % busy)
    if busy >= 20:
        log("warning: the machine is busy; other work skews the timings")
    # MapNotify of every top-level window, stamped as soon as the line arrives.
    xev = subprocess.Popen(["xev", "-root", "-event", "substructure"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, bufsize=1)
    children.append(xev)
    events = queue.Queue()

    def read_events():
        for line in xev.stdout:
            if line.startswith("MapNotify event"):
                events.put(time.monotonic_ns())
        events.put(None)
    threading.Thread(target=read_events, daemon=True).start()
    time.sleep(0.5)  # let xev select its events before the first program starts
    if xev.poll() is not None:
        raise SystemExit("startup: xev could not watch the display")

    def has_viewable_window(pid):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
        return r.returncode == 0 and r.stdout.strip() != ""

    def one_run(name, path, tag):
        workdir = os.path.join(workroot, f"{name}-{tag}")
        os.mkdir(workdir)
        with open(os.path.join(workroot, f"{name}.log"), "ab") as out:
            while not events.empty():   # forget maps from earlier runs
                events.get_nowait()
            t0 = time.monotonic_ns()
            proc = subprocess.Popen([path], cwd=workdir, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=out)
            children.append(proc)
            try:
                deadline = time.monotonic() + timeout
                mapped = None
                while mapped is None:
                    left = deadline - time.monotonic()
                    if left <= 0:
                        raise SystemExit(f"startup: {name} showed no window within {timeout:g} s")
                    try:
                        stamp = events.get(timeout=min(left, 0.5))
                    except queue.Empty:
                        if proc.poll() is not None:
                            raise SystemExit(f"startup: {name} exited with {proc.returncode} before showing a window")
                        continue
                    if stamp is None:
                        raise SystemExit("startup: xev stopped")
                    if has_viewable_window(proc.pid):
                        mapped = stamp
                time.sleep(settle)
                if proc.poll() is not None:
                    raise SystemExit(f"startup: {name} exited with {proc.returncode} after showing its window")
                memory = {}
                with open(f"/proc/{proc.pid}/status") as status:
                    for line in status:
                        key = line.split(":")[0]
                        if key in ("VmHWM", "VmRSS"):
                            memory[key] = int(line.split()[1])  # kB
                if len(memory) != 2:
                    raise SystemExit(f"startup: no VmHWM or VmRSS for {name}")
            finally:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
                children.remove(proc)
        return (mapped - t0) / 1e6, memory["VmHWM"] / 1024.0, memory["VmRSS"] / 1024.0

    for name, path in programs:
        one_run(name, path, "warmup")

    results = {name: ([], [], []) for name, _ in programs}
    for i in range(runs):
        order = programs if i % 2 == 0 else programs[::-1]
        for name, path in order:
            for figures, value in zip(results[name], one_run(name, path, str(i))):
                figures.append(value)
        log("run %d/%d: %s" % (i + 1, runs, ", ".join(
            "%s %.0f ms %.1f MiB" % (n, results[n][0][-1], results[n][1][-1]) for n, _ in programs)))

    for name, _ in programs:
        times, hwms, rsss = results[name]
        log("%s: time min %.0f / median %.0f / max %.0f ms; VmHWM min %.1f / median %.1f / max %.1f MiB;"
            " VmRSS median %.1f MiB"
            % (name, min(times), statistics.median(times), max(times),
               min(hwms), statistics.median(hwms), max(hwms), statistics.median(rsss)))
        print(name, statistics.median(times), statistics.median(hwms), statistics.median(rsss))

try:
    main()
finally:
    for child in children:
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
