#!/usr/bin/env python3
"""The installer's speed and size figures against fair yardsticks.

Run by bench/run.sh (see there). Every timed comparison runs in rounds whose
order alternates (A B, then B A, ...), takes the ratio within each round and
reports the median over the rounds, so a machine that speeds up or slows
down during the bench moves both sides of a ratio alike.
"""
import argparse
import datetime
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
src = os.path.dirname(here)


def winpath(p):
    return "Z:" + p.replace("/", "\\")


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.bin = os.path.join(self.build, "bin")
        self.work = os.path.join(self.build, "bench", "work")
        self.out = os.path.join(self.work, "out")
        os.makedirs(os.path.join(self.work, "served"), exist_ok=True)
        os.makedirs(self.out, exist_ok=True)
        self.wine = os.path.join(src, "cmake", "wine-run.sh")
        self.base = "http://127.0.0.1:%d" % args.port
        self.lines = []

    def say(self, text=""):
        print(text, flush=True)
        self.lines.append(text)

    # ---- helpers -------------------------------------------------------------------
    def run(self, cmd, env=None):
        return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, env=env).stdout

    def clean(self):
        for f in os.listdir(self.out):
            p = os.path.join(self.out, f)
            if os.path.isfile(p):
                os.unlink(p)

    def curl_exe(self, url):
        """curl.exe's own transfer time (time_total) into a file, under Wine."""
        target = winpath(os.path.join(self.out, "curl.bin"))
        t = float(self.run([self.wine, self.curl_tool, "-s", "-o", target, "-w", "%{time_total}", url]).strip())
        self.clean()
        return t

    def downloader(self, kind, url):
        package = winpath(os.path.join(self.out, "pkg%d.exe" % kind))
        text = self.run([self.wine, os.path.join(self.build, "bench", "DownloadBench.exe"), "download", str(kind), url, package])
        m = re.search(r"seconds ([\d.]+) code (\d+)", text)
        if not m or m.group(2) != "1003":
            raise SystemExit("DownloadType %d did not complete: %s" % (kind, text.strip()))
        self.clean()
        return float(m.group(1))

    def native_curl(self, url):
        t = float(self.run(["curl", "-s", "-o", os.path.join(self.out, "native.bin"), "-w", "%{time_total}", url]))
        self.clean()
        return t

    def aria(self, url):
        t = time.monotonic()
        subprocess.run(["aria2c", "-q", "-x2", "-s2", "--allow-overwrite=true", "--file-allocation=none",
                        "--auto-file-renaming=false", "-d", self.out, "-o", "aria.bin", url], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t = time.monotonic() - t
        self.clean()
        return t

    def rounds(self, label, a, b, count=None):
        """Median of A, B and of the ratio A/B over alternating rounds."""
        ta, tb, ratios = [], [], []
        for i in range(count or self.args.rounds):
            if i % 2 == 0:
                x = a(); y = b()
            else:
                y = b(); x = a()
            ta.append(x); tb.append(y); ratios.append(x / y)
        return statistics.median(ta), statistics.median(tb), statistics.median(ratios), ratios

    def report(self, label_a, label_b, result, mib=None):
        ma, mb, r, ratios = result
        rate = lambda t: ("  %7.1f MiB/s" % (mib / t)) if mib else ""
        self.say("  %-40s %8.3f s%s" % (label_a, ma, rate(ma)))
        self.say("  %-40s %8.3f s%s" % (label_b, mb, rate(mb)))
        self.say("  %-40s %8.2f   (rounds: %s)" % ("ratio, median", r, " ".join("%.2f" % x for x in ratios)))

    # ---- parts ---------------------------------------------------------------------
    def downloads(self):
        size = self.args.mib * 1048576
        name = "blob-%d.bin" % size
        md5 = self.run(["curl", "-s", "%s/_md5?name=%s" % (self.base, name)]).strip()
        final = "%s/files/%s/%s" % (self.base, md5, name)
        self.package_file = os.path.join(self.work, "served", name)
        mib = self.args.mib
        self.say("Downloads of a %d MiB package over loopback, each type against curl.exe (the same libcurl, "
                 "under the same Wine), %d alternating rounds:" % (mib, self.args.rounds))
        for kind, label in ((1, "DownloadType 1 (one connection)"), (3, "DownloadType 3 (two connections)"),
                            (2, "DownloadType 2 (system URL service)")):
            url = "%s/software/%s" % (self.base, name)
            self.report(label, "curl.exe", self.rounds(label, lambda: self.downloader(kind, url),
                                                       lambda: self.curl_exe(final)), mib)
        self.say("  %-40s %8.3f s  %7.1f MiB/s" % ("native curl (for scale)", self.native_curl(final),
                                                  mib / self.native_curl(final)))
        q = "?rate=%d" % self.args.rate
        self.say("With a per-connection limit of %.0f MB/s on the server:" % (self.args.rate / 1e6))
        url = "%s/software/%s%s" % (self.base, name, q)
        r3 = self.rounds("t3", lambda: self.downloader(3, url), lambda: self.aria(final + q))
        self.report("DownloadType 3", "aria2c -x2 -s2", r3, mib)
        r1 = self.rounds("t1", lambda: self.downloader(1, url), lambda: self.downloader(3, url))
        self.report("DownloadType 1", "DownloadType 3", r1, mib)

    def md5(self):
        path = self.package_file
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL)  # in the page cache for both

        def ours():
            text = self.run([self.wine, os.path.join(self.build, "bench", "DownloadBench.exe"), "md5", winpath(path)])
            return float(re.search(r"seconds ([\d.]+)", text).group(1))

        def md5sum():
            t = time.monotonic()
            subprocess.run(["md5sum", path], check=True, stdout=subprocess.DEVNULL)
            return time.monotonic() - t

        self.say("MD5 of the %d MiB package (from the page cache):" % self.args.mib)
        self.report("Utils::FileMd5 (32-bit, under Wine)", "md5sum (native)", self.rounds("md5", ours, md5sum),
                    self.args.mib)

    # ---- start and memory -----------------------------------------------------
    def wine_pid(self, exe, proc):
        """The Linux process that runs exe under Wine (started by proc): its first argument is the
        program's full path, so another copy of the program run from elsewhere (another worktree's
        tests) is never taken for it."""
        for _ in range(200):
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open("/proc/%s/cmdline" % pid, "rb") as f:
                        argv0 = f.read().split(b"\0")[0].decode(errors="replace")
                except OSError:
                    continue
                if argv0 == exe:
                    return int(pid)
            if proc.poll() is not None:
                return None
            time.sleep(0.01)
        return None

    @staticmethod
    def memory(pid):
        """(VmHWM, RssAnon) in MiB of a running process."""
        values = {}
        try:
            with open("/proc/%d/status" % pid) as f:
                for line in f:
                    key, _, rest = line.partition(":")
                    if key in ("VmHWM", "RssAnon"):
                        values[key] = int(rest.split()[0]) / 1024.0
        except OSError:
            pass
        return values.get("VmHWM", 0.0), values.get("RssAnon", 0.0)

    @staticmethod
    def fresh_server():
        """Nothing of a run may linger (the installer runs once per session), and a server started
        without this display would show the windows elsewhere: the prefix's server is ended and
        started again here, so every start finds one."""
        subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # -k returns before the server has gone; a socket still there would keep the prefix script from
        # starting a new one, and the measured program would then boot the prefix itself.
        subprocess.run(["wineserver", "-w"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["bash", os.path.join(src, "cmake", "wine-prefix.sh")], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        Bench.settle()

    @staticmethod
    def settle(quiet=0.02, limit=10.0):
        """Waits until the services a new Wine server starts (device drivers, plug and play, the
        desktop) have done their start, so that no run shares the CPU with them: until Wine's
        processes use less than `quiet` of a CPU over 200 ms."""
        tick = os.sysconf("SC_CLK_TCK")

        def wine_cpu():
            total = 0
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open("/proc/%s/stat" % pid) as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                    with open("/proc/%s/cmdline" % pid, "rb") as f:
                        argv0 = f.read().split(b"\0")[0].decode(errors="replace").lower()
                except OSError:
                    continue
                if "wine" in argv0 or argv0.endswith(".exe") or argv0.startswith("c:\\"):
                    total += int(fields[11]) + int(fields[12])  # utime + stime
            return total / tick

        deadline = time.monotonic() + limit
        before = wine_cpu()
        while time.monotonic() < deadline:
            time.sleep(0.2)
            now = wine_cpu()
            if now - before < quiet * 0.2:
                return
            before = now

    def window_up(self, exe, title, settle=3.0):
        """Seconds from the start to the program's first paint, then its memory after settle seconds,
        and the phases the program marked itself (QV_START_TRACE: milliseconds since its creation).
        The first paint is the line the program appends to its trace file; the file is looked at every
        2 ms (a search for the window by a program started every few milliseconds would take the CPU
        from the measured program). The window must then be found shown."""
        env = dict(os.environ)
        trace = os.path.join(self.work, "start-trace.txt")
        if os.path.exists(trace):
            os.unlink(trace)
        env["QV_START_TRACE"] = winpath(trace)
        t0 = time.monotonic()
        proc = subprocess.Popen([self.wine, exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        painted = None
        try:
            while time.monotonic() - t0 < 60 and proc.poll() is None:
                try:
                    with open(trace, "rb") as f:
                        if b" first paint" in f.read():
                            painted = time.monotonic() - t0
                            break
                except OSError:
                    pass
                time.sleep(0.002)
            shown = False
            for _ in range(100):
                shown = bool(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.strip())
                if shown:
                    break
                time.sleep(0.05)
            pid = self.wine_pid(exe, proc)
            time.sleep(settle)
            hwm, anon = self.memory(pid) if pid else (0.0, 0.0)
        finally:
            subprocess.run(["xdotool", "search", "--name", "^%s$" % title, "windowclose"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
            if proc.poll() is None:
                proc.kill()
            self.fresh_server()
        if painted is None or not shown:
            raise SystemExit("%s showed no painted window" % exe)
        phases = []
        if os.path.exists(trace):
            for line in open(trace, encoding="ascii", errors="replace").read().splitlines():
                ms, _, name = line.partition(" ")
                if name and not any(n == name for n, _ in phases):  # the first of each (prompts paint later)
                    phases.append((name, float(ms)))
        return painted, hwm, anon, phases

    def start(self):
        setup = os.path.join(self.bin, "QuelvoxSetup.exe")
        bare = os.path.join(self.build, "bench", "BareWindow.exe")
        self.say("Start to the first paint (from starting wine to the program's mark), the installer against a bare Win32 window, %d "
                 "alternating rounds; memory 3 s later:" % self.args.start_rounds)
        mem = {}
        marks = {}
        times = {}
        self.fresh_server()

        def run(exe, title, key):
            t, hwm, anon, phases = self.window_up(exe, title)
            mem.setdefault(key, []).append((hwm, anon))
            marks.setdefault(key, []).append(phases)
            times.setdefault(key, []).append(t)
            return t

        r = self.rounds("start", lambda: run(setup, "Sonavex", "setup"), lambda: run(bare, "BareWindow", "bare"),
                        self.args.start_rounds)
        self.report("QuelvoxSetup.exe, welcome page", "bare window", r)
        # What comes before each process exists (starting wine, its loader, the server's new process).
        for key, label in (("setup", "QuelvoxSetup.exe"), ("bare", "bare window")):
            before = [t * 1000.0 - ms for t, ms in zip(times[key], self.first_paints(marks, key))]
            if before:
                self.say("  %-40s %8.1f ms before its process was created (rounds: %s)" %
                         (label, statistics.median(before), " ".join("%.0f" % x for x in before)))
        for key, label in (("setup", "QuelvoxSetup.exe idle"), ("bare", "bare window")):
            hwm = statistics.median(m[0] for m in mem[key])
            anon = statistics.median(m[1] for m in mem[key])
            self.say("  %-40s VmHWM %6.1f MiB  RssAnon %6.1f MiB" % (label, hwm, anon))
        self.start_phases(marks)

    @staticmethod
    def first_paints(marks, key):
        """Each run's first paint as the program marked it (every measured run has one)."""
        return [dict(p)["first paint"] for p in marks.get(key, [])]

    def start_phases(self, marks):
        """The first paint as each program marks it, and the installer's phases, medians over the rounds."""
        ours, bare = self.first_paints(marks, "setup"), self.first_paints(marks, "bare")
        if not ours or not bare:
            return
        self.say("First paint from inside each process (milliseconds since its creation, QV_START_TRACE), medians:")
        pairs = [a / b for a, b in zip(ours, bare)]
        self.say("  %-40s %8.1f ms   (rounds: %s)" % ("QuelvoxSetup.exe", statistics.median(ours),
                                                       " ".join("%.0f" % x for x in ours)))
        self.say("  %-40s %8.1f ms   (rounds: %s)" % ("bare window", statistics.median(bare),
                                                       " ".join("%.0f" % x for x in bare)))
        self.say("  %-40s %8.2f   (rounds: %s)" % ("ratio, median", statistics.median(pairs),
                                                   " ".join("%.2f" % x for x in pairs)))
        self.say("  phases of QuelvoxSetup.exe (each: milliseconds since the one before):")
        names = [n for n, _ in marks["setup"][0]]
        for i, name in enumerate(names):
            spans = []
            for phases in marks["setup"]:
                d = dict(phases)
                before = d.get(names[i - 1], 0.0) if i else 0.0
                if name in d:
                    spans.append(d[name] - before)
            if spans:
                self.say("    %-38s %8.1f" % (name, statistics.median(spans)))

    def pipeline_memory(self):
        """Peak memory of the download pipeline during a whole download of the package."""
        size = self.args.mib * 1048576
        name = "blob-%d.bin" % size
        url = "%s/software/%s" % (self.base, name)
        rows = []
        for kind in (1, 3):
            folder = os.path.join(self.out, "pipe%d" % kind)
            os.makedirs(folder, exist_ok=True)
            proc = subprocess.Popen([self.wine, os.path.join(self.bin, "QuelvoxPipeline.exe"),
                                     "-isenableapptelemetry=false", "-downloadurl=" + url,
                                     "-downloadtype=%d" % kind, "-instdir=" + winpath(folder)],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            pid = self.wine_pid(os.path.join(self.bin, "QuelvoxPipeline.exe"), proc)
            hwm = anon = 0.0
            while proc.poll() is None and pid:
                h, a = self.memory(pid)
                hwm, anon = max(hwm, h), max(anon, a)
                time.sleep(0.05)
            proc.wait()
            shutil.rmtree(folder, ignore_errors=True)
            rows.append((kind, hwm, anon))
        self.say("Peak memory of QuelvoxPipeline.exe through a %d MiB download:" % self.args.mib)
        for kind, hwm, anon in rows:
            self.say("  %-40s VmHWM %6.1f MiB  RssAnon %6.1f MiB" % ("DownloadType %d" % kind, hwm, anon))

    def size(self):
        exe = os.path.join(self.bin, "QuelvoxSetup.exe")
        self.say("QuelvoxSetup.exe: %d bytes (%.2f MB)" % (os.path.getsize(exe), os.path.getsize(exe) / 1e6))
        mapfile = os.path.join(self.build, "app", "QuelvoxSetup.map")
        if os.path.exists(mapfile):
            text = subprocess.run([sys.executable, os.path.join(here, "exe_parts.py"), mapfile], check=True,
                                  stdout=subprocess.PIPE, text=True).stdout
            for line in text.splitlines():
                self.say("  " + line)

    def main(self):
        self.curl_tool = self.args.curl_exe
        stamp = datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M UTC")
        load = os.getloadavg()[0]
        self.say("bench/run.sh, %s, load average %.1f on %d cores" % (stamp, load, os.cpu_count()))
        server = os.path.join(src, "tools", "download_server", "download_server.py")
        pid = os.path.join(self.work, "server.pid")
        subprocess.run([sys.executable, server, "--port", str(self.args.port), "--root",
                        os.path.join(self.work, "served"), "--pidfile", pid, "--logfile",
                        os.path.join(self.work, "server.log"), "--daemon"], check=True)
        try:
            if "download" in self.args.parts:
                self.downloads()
            if "md5" in self.args.parts:
                if not hasattr(self, "package_file"):
                    size = self.args.mib * 1048576
                    name = "blob-%d.bin" % size
                    self.run(["curl", "-s", "%s/_md5?name=%s" % (self.base, name)])
                    self.package_file = os.path.join(self.work, "served", name)
                self.md5()
            if "memory" in self.args.parts:
                self.pipeline_memory()
            if "start" in self.args.parts and os.environ.get("DISPLAY"):
                self.start()
            if "size" in self.args.parts:
                self.size()
        finally:
            subprocess.run([sys.executable, server, "--stop", pid])
        if self.args.output:
            with open(self.args.output, "w") as f:
                f.write("\n".join(self.lines) + "\n")


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(src, "build", "win32"))
    ap.add_argument("--curl-exe", required=True)
    ap.add_argument("--port", type=int, default=18310)
    ap.add_argument("--rounds", type=int, default=5)
    # A start under Wine spreads by 100-300 ms from run to run: more rounds, each a few seconds.
    ap.add_argument("--start-rounds", type=int, default=15)
    ap.add_argument("--mib", type=int, default=256)
    ap.add_argument("--rate", type=int, default=16000000)
    ap.add_argument("--parts", default="download,md5,memory,start,size")
    ap.add_argument("--output")
    Bench(ap.parse_args()).main()
