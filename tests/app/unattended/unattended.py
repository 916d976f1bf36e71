#!/usr/bin/env python3
"""Unattended runs of the real QuelvoxSetup.exe (/S) under Wine, no window
and no display: the project's download server and collector on 127.0.0.1,
the stand-in setup package and uninstaller with their scenario files, and
checks of the exit code, the machine, the log file and the console lines.

  unattended.py SCENARIO    (QV_BUILD_DIR, QV_SOURCE_DIR, QV_WINEPREFIX set)

The exit codes come from app/ExitCodes.h, the header the installer is
built with, so that the test and the program cannot disagree.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import qvgui  # noqa: E402

BUILD = os.environ["QV_BUILD_DIR"]
SOURCE = os.environ["QV_SOURCE_DIR"]
PREFIX = os.environ["QV_WINEPREFIX"]
EXE = os.path.join(BUILD, "bin", "QuelvoxSetup.exe")
PACKAGE = os.path.join(BUILD, "tools", "setup_package", "setup_package.exe")
PRODUCT = os.path.join(BUILD, "tools", "setup_package", "product", "Quelvox.exe")
UNINSTALLER = os.path.join(BUILD, "tools", "uninstaller", "uninstaller.exe")
DL_PORT = 18350
DEAD_PORT = 18351  # nothing listens here
COLLECT_PORT = 18274  # the collection endpoint built into the installer
DEFAULT_DIR = r"C:\Program Files\Quelvox"


def exit_codes():
    """name -> value from app/ExitCodes.h."""
    text = open(os.path.join(SOURCE, "app", "ExitCodes.h"), encoding="utf-8").read()
    return {m.group(1): int(m.group(2)) for m in re.finditer(r"\b(kExit\w+)\s*=\s*(-?\d+)", text)}


CODES = exit_codes()


def win_path(unix):
    return "Z:" + unix.replace("/", "\\")


class Skip(Exception):
    pass


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


class Result:
    def __init__(self, code, stdout, stderr):
        self.code = code - 256 if code > 127 else code  # wine hands back the low byte
        self.stdout = stdout
        self.stderr = stderr


class Case:
    def __init__(self, name):
        self.name = name
        self.work = os.path.join(BUILD, "tests", "app", "unattended", name)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.machine = qvgui.Machine(SOURCE, PREFIX, os.environ.get("DISPLAY", ""))
        self.machine.reset()
        self.servers = []
        self.procs = []
        self.env = {"QV_SETUP_SCENARIO": "", "QV_UNINST_SCENARIO": ""}
        temp = self.machine.wine("cmd", "/c", "echo %TEMP%").stdout.decode("utf-8", "replace").strip()
        self.temp = self.machine.unix_path(temp)
        self.log_path = os.path.join(self.temp, "Quelvox_install.log")
        for p in (self.log_path, os.path.join(self.temp, "Quelvox_install.1.log")):
            if os.path.exists(p):
                os.remove(p)

    def url(self, port=DL_PORT):
        return "-downloadurl=http://127.0.0.1:%d/software/273" % port

    def download_server(self):
        s = qvgui.start_download_server(SOURCE, DL_PORT, PACKAGE, os.path.join(self.work, "srv"))
        self.servers.append(s)

    def collector(self):
        s = qvgui.start_collector(SOURCE, COLLECT_PORT, self.work)
        if s:
            self.servers.append(s)
        return s

    def scenario(self, text, var="QV_SETUP_SCENARIO"):
        path = os.path.join(self.work, var.lower() + ".txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.env[var] = win_path(path)
        return path

    def _env(self):
        e = self.machine.env(WINEDEBUG="-all")
        # The installer needs no display; the stand-in product does.
        if os.environ.get("DISPLAY"):
            e["DISPLAY"] = os.environ["DISPLAY"]
        else:
            e.pop("DISPLAY", None)
        for k, v in self.env.items():
            if v:
                e[k] = v
            else:
                e.pop(k, None)
        return e

    def start(self, *args, out=subprocess.DEVNULL, wrap=()):
        p = subprocess.Popen(list(wrap) + [self.machine.runner, EXE] + list(args), env=self._env(), stdout=out,
                             stderr=out)
        self.procs.append(p)
        return p

    def run(self, *args, timeout=180, wrap=()):
        # Output goes to a file, not a pipe: a product the run starts may
        # hold on to the handles it inherited long after the run has ended.
        out_path = os.path.join(self.work, "console%d.txt" % len(self.procs))
        with open(out_path, "wb") as out:
            p = self.start(*args, out=out, wrap=wrap)
            try:
                p.wait(timeout)
            except subprocess.TimeoutExpired:
                p.kill()
                raise AssertionError("the unattended run did not end within %d s" % timeout)
        text = open(out_path, "rb").read().decode("utf-8", "replace")
        # Wine's own complaints come on the same stream; the installer's lines are whole lines.
        r = Result(p.returncode, text, "")
        print("exit %d; console:\n%s" % (r.code, r.stdout.rstrip()))
        return r

    def log(self, path=None):
        path = path or self.log_path
        if not os.path.exists(path):
            return ""
        return open(path, "rb").read().decode("utf-8")

    def close(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
        for s in self.servers:
            s.stop()
        self.machine.wine("wineserver", "-k")


def product_running():
    """The stand-in product runs in this test's prefix (not another test's)."""
    pids = subprocess.run(["pgrep", "-f", r"Quelvox\.exe"], stdout=subprocess.PIPE).stdout.split()
    for pid in pids:
        try:
            # Its image is mapped from this prefix's drive.
            with open("/proc/%s/maps" % pid.decode(), "rb") as f:
                if (PREFIX + "/").encode() in f.read():
                    return True
        except OSError:
            pass
    return False


def expect_exit(r, name):
    check(r.code == CODES[name], "exit code %d (%s), got %d" % (CODES[name], name, r.code))
    check(re.search(r"^result %d: " % CODES[name], r.stdout, re.M), "console outcome line for %s" % name)


def _existing(c, uninst=True):
    folder = c.machine.unix_path(DEFAULT_DIR)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(PRODUCT, os.path.join(folder, "Quelvox.exe"))
    if uninst:
        shutil.copy(UNINSTALLER, os.path.join(folder, "uninst.ep"))
    c.machine.reg_set("InstallPath", DEFAULT_DIR)
    return folder


def installed_in(c, win_folder):
    check(c.machine.reg_query("InstallPath") == win_folder, "InstallPath is %s" % win_folder)
    check(c.machine.reg_query("UnInstallEp") == win_folder + r"\uninst.ep", "UnInstallEp recorded")
    folder = c.machine.unix_path(win_folder)
    check(os.path.exists(os.path.join(folder, "Quelvox.exe")), "stand-in product installed")
    check(not os.path.exists(os.path.join(folder, "__Package_Quelvox.exe")), "package deleted")
    s = qvgui_ini(os.path.join(folder, "set.ini"))
    check(s.get(("Install", "AppName")) == "Quelvox", "set.ini AppName")
    check(len(s.get(("Install", "DeviceID"), "")) == 32, "set.ini DeviceID")
    tele = s.get(("Install", "OVTelemetryIni"), "")
    check(tele.endswith(r"\OrvanData\Quelvox\OVTelemetry.ini") and os.path.exists(c.machine.unix_path(tele)),
          "OVTelemetry.ini written")
    return folder


def qvgui_ini(path):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
    from e2e import ini  # noqa: E402
    return ini(path)


# --------------------------------------------------------------------------
def default_folder(c):
    c.download_server()
    col = c.collector()
    cmd = os.path.join(c.work, "cmdline.txt")
    c.scenario("cmdline %s\ndefault\n" % win_path(cmd))
    r = c.run("/S", c.url())
    expect_exit(r, "kExitInstalled")
    installed_in(c, DEFAULT_DIR)
    cl = open(cmd, encoding="utf-8").read()
    check("-dsc=true" in cl and "-ssc=true" in cl, "both shortcuts by default")
    check(not product_running(), "the product is not started without -launch=true")
    for stage in ("checking the machine", "downloading the package", "installing"):
        check(re.search(r"^%s\r?$" % stage, r.stdout, re.M), "console stage line: " + stage)
    log = c.log()
    check("mode: unattended" in log and "installer 1.7.9" in log and "system: Windows " in log, "log header")
    check("command line: " in log and "/S -downloadurl=http://127.0.0.1:%d/software/273" % DL_PORT in log,
          "log header holds the command line")
    check("settings: DownloadUrl=http://127.0.0.1" in log, "log header holds the settings in force")
    for line in ("CONSOLE downloading the package", "NOTICE 2003", "UNATTENDED_EXIT 0", "EXIT 0"):
        check(line in log, "log line " + line)
    check(all(l.endswith("\r") or not l for l in log.split("\n")), "every log line ends with CR LF")
    check(re.search(r"<P\d{5,}><T\d{5,}><\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}>", log), "lines carry time and thread")
    if col:
        def named(name, key):
            return [e for e in qvgui.collected_events(c.work) if e.get("properties", {}).get(key) == name]
        qvgui.wait_for(lambda: named("安装成功", "ov_task_name"), 20, "安装成功 at the collector")
        for task in ("下载器启动", "开始下载大包", "大包下载完毕", "安装成功"):
            got = named(task, "ov_task_name")
            check(got and all(e["properties"].get("ovc_ab") == "IN" for e in got), "task %s collected" % task)
        for person_only in ("立即安装", "安装中", "立即体验"):
            check(not named(person_only, "ov_name"), "no %s event without a person" % person_only)


def custom_folder(c):
    c.download_server()
    cmd = os.path.join(c.work, "cmdline.txt")
    c.scenario("cmdline %s\ndefault\n" % win_path(cmd))
    own_log = os.path.join(c.work, "own log.txt")
    os.environ["QV_PRODUCT_CLOSE_MS"] = "8000"
    r = c.run("-silent", c.url(), r"-instdir=C:\Apps\Sona vex\\", "-desktopshortcut=false", "-quicklaunch=false",
              "-launch=true", "-log=" + win_path(own_log), "-proxypass=hunter2")
    expect_exit(r, "kExitInstalled")
    installed_in(c, r"C:\Apps\Sona vex")
    cl = open(cmd, encoding="utf-8").read()
    check("-dsc=false" in cl and "-ssc=false" in cl, "shortcut switches handed to the package")
    check(r"LAUNCH C:\Apps\Sona vex\Quelvox.exe" in c.log(own_log), "the product is started with -launch=true")
    if os.environ.get("DISPLAY"):
        qvgui.wait_for(product_running, 15, "the product runs")
    log = c.log(own_log)
    check("-proxypass=***" in log, "the password switch is masked in the log")
    check("hunter2" not in log and "hunter2" not in r.stdout, "the password appears nowhere")
    check(r"instdir=C:\Apps\Sona vex" in log and "launch=true" in log, "run options in the header")
    check(not os.path.exists(c.log_path), "-log replaces the default log file")
    qvgui.wait_for(lambda: not product_running(), 20, "product ended")
    r = c.run("/S", c.url(), r"-instdir=C:\Apps\Sona vex", "-launch=false")
    expect_exit(r, "kExitInstalled")
    check("LAUNCH" not in c.log(), "-launch=false starts nothing")


def update_existing(c):
    c.download_server()
    _existing(c)
    c.scenario("default\n")
    r = c.run("/S", c.url())
    expect_exit(r, "kExitInstalled")
    installed_in(c, DEFAULT_DIR)
    check("removing the old version" in r.stdout, "console stage: old version removed")
    check("NOTICE 5003" in c.log(), "the old uninstaller ran first")


def product_running_refusal(c):
    if not os.environ.get("DISPLAY"):
        raise Skip("the stand-in product needs a display")
    c.download_server()
    _existing(c)
    os.environ["QV_PRODUCT_CLOSE_MS"] = "60000"
    product = subprocess.Popen([c.machine.runner, c.machine.unix_path(DEFAULT_DIR + r"\Quelvox.exe")],
                               env=c._env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    c.procs.append(product)
    qvgui.wait_for(product_running, 20, "product started")
    time.sleep(1)
    r = c.run("/S", c.url(), timeout=60)
    expect_exit(r, "kExitProductRunning")
    check("downloading" not in r.stdout, "nothing downloaded")


def invalid_folder(c):
    c.download_server()
    # Not a full path, and a folder below a file: neither can be an install folder.
    for folder in (r"Apps\Quelvox", r"C:\windows\win.ini\Quelvox"):
        r = c.run("/S", c.url(), "-instdir=" + folder, timeout=60)
        expect_exit(r, "kExitInvalidFolder")
    check(c.machine.reg_query("InstallPath") is None, "nothing recorded")


def low_disk(c):
    small = os.path.join(c.work, "small")
    os.makedirs(small)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64m", "tmpfs", small],
                      stderr=subprocess.DEVNULL).returncode != 0:
        raise Skip("cannot mount a small drive here")
    link = os.path.join(PREFIX, "dosdevices", "q:")
    try:
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(small, link)
        c.download_server()
        r = c.run("/S", c.url(), r"-instdir=Q:\Quelvox", timeout=60)
        expect_exit(r, "kExitLowDisk")
    finally:
        if os.path.lexists(link):
            os.remove(link)
        subprocess.run(["umount", "-l", small], stderr=subprocess.DEVNULL)


def network_check(c):
    # A machine without a network: the run and its Wine server in a network
    # namespace of their own, with only the loopback (needs the right to
    # make one). Wine then reports no connectivity.
    if subprocess.run(["unshare", "-n", "true"], stderr=subprocess.DEVNULL).returncode != 0:
        raise Skip("cannot make a network namespace here")
    def stop_server():
        env = dict(os.environ, WINEPREFIX=PREFIX)
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)

    stop_server()  # the server and its services must start inside
    c.scenario("default\n")
    try:
        r = c.run("/S", c.url(DEAD_PORT), "-ischecknet=true", wrap=["unshare", "-n"])
    finally:
        stop_server()
    expect_exit(r, "kExitNoNetwork")
    check("checking the network" in r.stdout and "downloading" not in r.stdout, "stopped at the network check")
    check("GetConnectivity 0" in c.log(), "the check's own line in the log")


def download_failure(c):
    c.scenario("default\n")
    r = c.run("/S", c.url(DEAD_PORT))
    expect_exit(r, "kExitDownloadFailed")
    check(c.machine.reg_query("InstallPath") is None, "nothing recorded after the failure")


def refused_package(c):
    # A package changed after signing: refused before it runs.
    served = os.path.join(c.work, "served.exe")
    shutil.copyfile(os.path.join(BUILD, "tests", "download", "trust", "tampered.exe"), served)
    c.servers.append(qvgui.start_download_server(SOURCE, DL_PORT, served, os.path.join(c.work, "srv")))
    c.scenario("default\n")
    r = c.run("/S", c.url())
    expect_exit(r, "kExitPackageRefused")
    check("DL_FAIL_SIGNATURE_BROKEN" in r.stdout, "the console names the refusal")
    folder = c.machine.unix_path(DEFAULT_DIR)
    check(not os.path.exists(os.path.join(folder, "Quelvox.exe")), "the refused package never ran")
    check(c.machine.reg_query("InstallPath") is None, "nothing recorded")


def package_failure(c):
    c.download_server()
    c.scenario("line Encode=UTF8\nline Progress=0.3\nline Error=磁盘写入失败\nexit 2\n")
    r = c.run("/S", c.url())
    expect_exit(r, "kExitPackageFailed")
    check("磁盘写入失败" in r.stdout, "the package's reason on the console")
    check(c.machine.reg_query("InstallPath") is None, "no install record")


def uninstall_failure(c):
    c.download_server()
    _existing(c)
    c.scenario("line Encode=UTF8\nline Progress=0.2\nline State=Fail\nexit 1\n", var="QV_UNINST_SCENARIO")
    r = c.run("/S", c.url())
    expect_exit(r, "kExitUninstallFailed")
    check("downloading" not in r.stdout, "no download after the failed uninstall")


def second_instance(c):
    c.download_server()
    c.scenario("line Encode=UTF8\nline Progress=0.1\nsleep 15000\ndefault\n")
    first = c.start("/S", c.url())
    qvgui.wait_for(lambda: "CONSOLE installing" in c.log(), 60, "the first run installing")
    r = c.run("/S", c.url(), timeout=60)
    expect_exit(r, "kExitAnotherInstaller")
    check(first.poll() is None, "the first run goes on")
    first.kill()


def bad_switch(c):
    for args in (["/S", "-desktopshortcut=yes"], ["/S", "-instdr=C:\\x"], ["-silent", "/D=C:\\x"]):
        r = c.run(*args, timeout=60)
        expect_exit(r, "kExitBadSwitch")
        check(args[1] in r.stdout, "the console names the bad switch " + args[1])
    check("BAD_SWITCH" in c.log(), "the log names it too")


def console(c):
    # Started from a console (cmd.exe on a terminal, "start /wait" as an
    # administrator would): the lines go to that console, not to a handle.
    if not shutil.which("script"):
        raise Skip("no script(1) to give cmd.exe a terminal")
    exe = c.machine.wine("winepath", "-w", EXE).stdout.decode().strip()
    # Each word quoted for the shell; for cmd.exe the program path is quoted
    # too (it may hold blanks and parentheses), after start's empty title.
    cmd = " ".join(shlex.quote(w) for w in (c.machine.runner, "cmd", "/c", "start", "/wait", "", exe, "/S",
                                            "-desktopshortcut=maybe"))
    p = subprocess.run(["script", "-qec", cmd, "/dev/null"], env=c._env(), stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=120)
    out = p.stdout.decode("utf-8", "replace")
    print(out)
    check("result 2: bad switch (-desktopshortcut=maybe)" in out, "the outcome line on the console")
    check("CONSOLE_OUTPUT parent console" in c.log(), "the run wrote to its parent's console")


def rotation(c):
    os.makedirs(c.temp, exist_ok=True)
    with open(c.log_path, "wb") as f:
        f.write(b"an earlier run\r\n" + b"x" * (1024 * 1024) + b"\r\n")
    r = c.run("/S", "-bogus", timeout=60)
    expect_exit(r, "kExitBadSwitch")
    previous = os.path.join(c.temp, "Quelvox_install.1.log")
    check(open(previous, "rb").read().startswith(b"an earlier run"), "the full log became the previous file")
    log = c.log()
    check(len(log) < 64 * 1024 and "mode: unattended" in log, "a new log starts with this run's header")


SCENARIOS = {f.__name__: f for f in (default_folder, custom_folder, update_existing, product_running_refusal,
                                     invalid_folder, low_disk, network_check, download_failure, refused_package, package_failure,
                                     uninstall_failure, second_instance, bad_switch, console, rotation)}


def main():
    name = sys.argv[1]
    c = Case(name)
    try:
        SCENARIOS[name](c)
        print("PASS", name)
        return 0
    except Skip as e:
        print("SKIP %s: %s" % (name, e))
        return 77
    except (AssertionError, qvgui.Timeout) as e:
        print("FAIL %s: %s" % (name, e))
        print("--- log file\n" + c.log()[-6000:])
        return 1
    finally:
        c.close()


if __name__ == "__main__":
    sys.exit(main())
