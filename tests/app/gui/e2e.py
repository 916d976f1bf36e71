#!/usr/bin/env python3
"""End-to-end scenarios of the installer: the real QuelvoxSetup.exe under
Wine on an X display, the project's download server and collector on
127.0.0.1, the stand-in setup package, clicks with xdotool, and checks of
what the user and the machine see afterwards.

  e2e.py SCENARIO     (QV_BUILD_DIR, QV_SOURCE_DIR, QV_WINEPREFIX, DISPLAY set)
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qvgui  # noqa: E402

BUILD = os.environ["QV_BUILD_DIR"]
SOURCE = os.environ["QV_SOURCE_DIR"]
PREFIX = os.environ.get("QV_WINEPREFIX", os.path.join(BUILD, "wineprefix"))
EXE = os.path.join(BUILD, "bin", "QuelvoxSetup.exe")
PACKAGE = os.path.join(BUILD, "tools", "setup_package", "setup_package.exe")
PRODUCT = os.path.join(BUILD, "tools", "setup_package", "product", "Quelvox.exe")
UNINSTALLER = os.path.join(BUILD, "tools", "uninstaller", "uninstaller.exe")
MSAA_PROBE = os.path.join(BUILD, "bin", "MsaaProbe.exe")
DL_PORT = int(os.environ.get("QV_E2E_DL_PORT", "18340"))
COLLECT_PORT = int(os.environ.get("QV_E2E_COLLECT_PORT", "18274"))  # the collection endpoint built into the installer (QV_COLLECT_URL)
PROXY_PORT = int(os.environ.get("QV_E2E_PROXY_PORT", "18347"))
PROXY_SECRET = "qv-Gui-Secret-5120"
DEFAULT_DIR = r"C:\Program Files\Quelvox"


def win_path(unix):
    return "Z:" + unix.replace("/", "\\")


class Case:
    def __init__(self, name):
        self.name = name
        self.work = os.path.join(BUILD, "tests", "app", "e2e", name)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.machine = qvgui.Machine(SOURCE, PREFIX, os.environ["DISPLAY"])
        self.machine.reset()
        self.servers = []
        self.runs = []
        self.env = {}

    def url(self, faults=""):
        return "-downloadurl=http://127.0.0.1:%d/software/273%s" % (DL_PORT, ("?" + faults) if faults else "")

    def download_server(self):
        s = qvgui.start_download_server(SOURCE, DL_PORT, PACKAGE, os.path.join(self.work, "srv"))
        self.servers.append(s)
        return s

    def collector(self):
        s = qvgui.start_collector(SOURCE, COLLECT_PORT, self.work)
        self.servers.append(s)
        return s

    def scenario(self, text, var="QV_SETUP_SCENARIO"):
        path = os.path.join(self.work, var.lower() + ".txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        os.environ[var] = win_path(path)
        return path

    def run(self, *args, name=None):
        r = qvgui.Installer(self.machine, EXE, list(args), self.work, name or "run%d" % len(self.runs))
        self.runs.append(r)
        return r

    def shot(self, run, label, wid=None):
        return run.shot(os.path.join(self.work, label + ".png"), wid or run.wid)

    def close(self):
        for r in self.runs:
            r.kill()
        for s in self.servers:
            s.stop()


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


def ini(path):
    out = {}
    section = None
    data = open(path, "rb").read()
    for enc in ("utf-16", "utf-8", "cp1252"):
        try:
            text = data.decode(enc) if not enc == "utf-16" or data[:2] in (b"\xff\xfe", b"\xfe\xff") else None
        except UnicodeDecodeError:
            text = None
        if text is not None:
            break
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line.strip("[]")
        elif "=" in line:
            k, v = line.split("=", 1)
            out[(section, k)] = v
    return out


def install_and_wait(c, run, click="defaultInstallBtn"):
    run.find_window()
    run.click_main(click)
    run.wait_log("PAGE", "2", 20)
    run.wait_log("PAGE", "3", 120)


# --------------------------------------------------------------------------
def default_installation(c):
    c.download_server()
    col = c.collector()
    cmd = os.path.join(c.work, "cmdline.txt")
    c.scenario("cmdline %s\ndefault\n" % win_path(cmd))
    run = c.run(c.url())
    run.find_window()
    check(run.pages() == [], "starts on the welcome page without a prompt")
    c.shot(run, "welcome")
    run.click_main("defaultInstallBtn")
    run.wait_log("PAGE", "2", 20)
    time.sleep(0.5)
    c.shot(run, "progress")
    run.wait_log("PAGE", "3", 120)
    time.sleep(1)
    c.shot(run, "finished")
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "InstallPath is the default folder")
    check(c.machine.reg_query("UnInstallEp") == DEFAULT_DIR + r"\uninst.ep", "UnInstallEp recorded")
    folder = c.machine.unix_path(DEFAULT_DIR)
    check(os.path.exists(os.path.join(folder, "Quelvox.exe")), "stand-in product installed")
    check(not os.path.exists(os.path.join(folder, "__Package_Quelvox.exe")), "package deleted")
    s = ini(os.path.join(folder, "set.ini"))
    check(s.get(("Install", "APPStore")) == "QuelvoxSetup.exe", "set.ini APPStore")
    check(s.get(("Install", "AppName")) == "Quelvox", "set.ini AppName")
    check(len(s.get(("Install", "DeviceID"), "")) == 32, "set.ini DeviceID is a GUID")
    tele = s.get(("Install", "OVTelemetryIni"), "")
    check(tele.endswith(r"\OrvanData\Quelvox\OVTelemetry.ini"), "set.ini names OVTelemetry.ini")
    t = ini(c.machine.unix_path(tele))
    check(len(t.get(("Init", "UpdateTime"), "")) == 19, "OVTelemetry.ini UpdateTime")
    cl = open(cmd, encoding="utf-8").read()
    check("-dsc=true" in cl and "-ssc=true" in cl, "both shortcuts asked for")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit code 0 after 立即体验")
    # The window's run leaves the same log file as an unattended one.
    temp = c.machine.wine("cmd", "/c", "echo %TEMP%").stdout.decode("utf-8", "replace").strip()
    with open(os.path.join(c.machine.unix_path(temp), "Quelvox_install.log"), "rb") as f:
        log = f.read().decode("utf-8")
    this_run = log[log.rfind("mode: "):]
    check(this_run.startswith("mode: window") and "PAGE 3" in this_run and "NOTICE 2003" in this_run
          and "EXIT 0" in this_run, "the window's run wrote its header and lines to the log file")
    if col:
        def events():
            return qvgui.collected_events(c.work)
        def named(name, key):
            return [e for e in events() if e.get("properties", {}).get(key) == name]
        qvgui.wait_for(lambda: named("安装成功", "ov_task_name"), 20, "安装成功 at the collector")
        # Every task, click and view the installer reports, each with the AB
        # group of the context; once per run, except the download's own tasks,
        # which a retried transfer may repeat.
        expected = [("下载器启动", "ov_task_name", True), ("开始下载大包", "ov_task_name", False),
                    ("大包下载完毕", "ov_task_name", False), ("安装成功", "ov_task_name", True),
                    ("立即安装", "ov_name", True), ("安装中", "ov_name", True), ("立即体验", "ov_name", True)]
        for name, key, once in expected:
            got = named(name, key)
            check(len(got) == 1 if once else len(got) >= 1, "event %s collected (got %d)" % (name, len(got)))
            check(all(e["properties"].get("ovc_ab") == "IN" for e in got), "event %s carries ovc_ab IN" % name)


def second_instance(c):
    c.download_server()
    first = c.run(c.url(), name="first")
    first.find_window()
    second = c.run(c.url(), name="second")
    code = second.wait_exit(40)
    check(code in (-1, 255), "second instance exits with -1 (got %d)" % code)
    check(first.alive(), "first instance keeps running")
    first.click_main("closebtn")
    first.click_prompt("ExitTipWnd.xml", "okBtn")
    check(first.wait_exit(20) == 0, "first instance closes with 0 after 是")


def _wine_pid(exe):
    """The Wine process running exe: its command line starts with the program's path."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                argv0 = f.read().split(b"\0")[0].decode("utf-8", "replace")
        except OSError:
            continue
        if argv0 == exe:
            return int(pid)
    return None


# Loaded at their first use (app/delay_loaded.txt) and not by the start up
# to the first paint: certificates and trust, the system URL service,
# accessibility.
LATE_LIBRARIES = ("crypt32.dll", "bcrypt.dll", "wintrust.dll", "urlmon.dll", "oleacc.dll")


def start_phases(c):
    # QV_START_TRACE: the start writes its phases in order; the HTTP library
    # is set up only after the first paint, the libraries the system folder
    # serves anyway are not preloaded, and each library loaded at its first
    # use marks its load ("load ws2_32.dll"): none before the library search
    # is restricted to the system folder, the late ones not before the paint.
    c.download_server()
    trace = os.path.join(c.work, "start.txt")
    os.environ["QV_START_TRACE"] = win_path(trace)
    run = c.run(c.url())
    run.find_window()

    def phases():
        if not os.path.exists(trace):
            return []
        rows = [l.split(" ", 1) for l in open(trace, encoding="ascii").read().splitlines() if " " in l]
        return [(float(ms), name) for ms, name in rows]

    qvgui.wait_for(lambda: "http library" in [n for _, n in phases()], 20, "the HTTP library set up")
    marks = phases()
    got = [(ms, n) for ms, n in marks if not n.startswith("load ")]
    names = [n for _, n in got]
    order = [n for _, n in marks]
    loads_before = lambda phase: [n[5:] for n in order[:order.index(phase)] if n.startswith("load ")]
    check(loads_before("library search") == [], "nothing loaded at first use before the library search (%s)" % order)
    early = [dll for dll in loads_before("first paint") if dll in LATE_LIBRARIES]
    check(early == [], "no certificate, trust, URL-service or accessibility library before the first paint (%s)" % early)
    # The administrator check behind the default folder (on the custom page) follows the paint too.
    admin = [dll for dll in loads_before("first paint") if dll in ("wtsapi32.dll", "netapi32.dll")]
    check(admin == [], "the administrator check's libraries not before the first paint (%s)" % admin)
    expected = ["entry", "library search", "log file", "settings", "tracker", "language", "native window",
                "skin archive",
                "skin markup", "fonts and window attributes", "skin built", "window ready", "show", "first paint",
                "http library"]
    check(names[:len(expected)] == expected, "the start's phases in order (got %s)" % names)
    times = [ms for ms, _ in got[:len(expected)]]
    check(times == sorted(times) and times[0] > 0, "each phase ends after the one before (%s)" % times)
    pid = _wine_pid(EXE)
    check(pid is not None, "the installer's Wine process found")
    with open("/proc/%d/maps" % pid) as f:
        maps = f.read().lower()
    for dll in ("d3d8.dll", "wined3d.dll", "ieframe.dll", "windowscodecs.dll") + LATE_LIBRARIES:
        check(dll not in maps, "%s not loaded" % dll)
    check("secur32.dll" in maps, "the HTTP library's security packages loaded after the paint")
    run.click_main("defaultInstallBtn")
    run.wait_log("PAGE", "2", 20)
    run.wait_log("PAGE", "3", 120)
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "the installation runs with the later set-up")
    # The installation bound them at their first use: sockets for the
    # download, the package's signature check.
    loaded = [n[5:] for _, n in phases() if n.startswith("load ")]
    with open("/proc/%d/maps" % pid) as f:
        maps = f.read().lower()
    for dll in ("ws2_32.dll", "wintrust.dll", "crypt32.dll"):
        check(dll in loaded and dll in maps, "%s loaded at its first use (loads: %s)" % (dll, loaded))


def download_failure_retry(c, *switches):
    # No server at first: the download fails, the network prompt offers a retry.
    c.scenario("default\n")
    run = c.run(c.url(), *switches)
    run.find_window()
    run.click_main("defaultInstallBtn")
    wid = run.wait_prompt("NetworkTipWnd.xml", 90)
    c.shot(run, "network-prompt", wid)
    check(c.machine.reg_query("InstallPath") is None, "nothing recorded after the failure")
    c.download_server()
    run.click(wid, *qvgui.PROMPT_BUTTONS["NetworkTipWnd.xml"]["okBtn"])
    run.wait_log("PAGE", "3", 120)
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "retry installs")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")


def download_failure_retry_system_service(c):
    # The system service's downloader runs once: the retry must not wait on it.
    download_failure_retry(c, "-downloadtype=2")


def refused_package_retry(c):
    # The server hands out a package changed after signing (its MD5 matches
    # what is served): the installer refuses it, deletes it and offers the
    # network prompt; the retry gets the good package and installs it.
    served = os.path.join(c.work, "served.exe")
    shutil.copyfile(os.path.join(BUILD, "tests", "download", "trust", "tampered.exe"), served)
    s = qvgui.start_download_server(SOURCE, DL_PORT, served, os.path.join(c.work, "srv"))
    c.servers.append(s)
    col = c.collector()
    c.scenario("default\n")
    # digest=short: the retry reuses the learnt final address, so the good
    # package must not be held to the tampered one's digest.
    run = c.run(c.url("digest=short"))
    run.find_window()
    run.click_main("defaultInstallBtn")
    wid = run.wait_prompt("NetworkTipWnd.xml", 90)
    c.shot(run, "refused-prompt", wid)
    check("DL_FAIL_SIGNATURE_BROKEN" in run.lines("PACKAGE_REFUSED"), "the diagnostic line names the refusal")
    folder = c.machine.unix_path(DEFAULT_DIR)
    check(not os.path.exists(os.path.join(folder, "__Package_Quelvox.exe")), "refused package deleted")
    check(not os.path.exists(os.path.join(folder, "Quelvox.exe")), "refused package never ran")
    check(c.machine.reg_query("InstallPath") is None, "nothing recorded after the refusal")
    shutil.copyfile(PACKAGE, served + ".new")
    os.replace(served + ".new", served)
    run.click(wid, *qvgui.PROMPT_BUTTONS["NetworkTipWnd.xml"]["okBtn"])
    run.wait_log("PAGE", "3", 120)
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "the retry installs the good package")
    check(os.path.exists(os.path.join(folder, "Quelvox.exe")), "stand-in product installed")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")
    if col:
        # The usage event of the failed download carries the refusal.
        def reasons():
            return [e["properties"].get("ov_reason", "") for e in qvgui.collected_events(c.work)
                    if e.get("properties", {}).get("ov_task_name") == "下载失败原因"]
        qvgui.wait_for(lambda: any(r.startswith("1.code=7002；2.msg=DL_FAIL_SIGNATURE_BROKEN；")
                                   for r in reasons()), 20, "the refusal's reason at the collector")


def install_failure(c):
    c.download_server()
    c.scenario("line Encode=UTF8\nline Progress=0.3\nsleep 300\nline Error=磁盘写入失败\n")
    run = c.run(c.url())
    run.find_window()
    run.click_main("defaultInstallBtn")
    wid = run.wait_prompt("MessageBox2Wnd.xml", 120)
    time.sleep(0.5)
    c.shot(run, "install-failed-prompt", wid)
    run.click(wid, *qvgui.PROMPT_BUTTONS["MessageBox2Wnd.xml"]["closebtn"])
    qvgui.wait_for(lambda: run.pages()[-1:] == [0], 10, "back on the welcome page")
    time.sleep(0.5)
    c.shot(run, "welcome-after-failure")
    check(c.machine.reg_query("InstallPath") is None, "no install record after a failed install")
    check(run.alive(), "installer stays open")
    # WM_CLOSE outside the progress page closes without the exit prompt.
    run.key(run.wid, "alt+F4")
    check(run.wait_exit(20) == 0, "Alt+F4 on the welcome page closes")


def _existing(c, uninst=True):
    folder = c.machine.unix_path(DEFAULT_DIR)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(PRODUCT, os.path.join(folder, "Quelvox.exe"))
    if uninst:
        shutil.copy(UNINSTALLER, os.path.join(folder, "uninst.ep"))
    c.machine.reg_set("InstallPath", DEFAULT_DIR)
    return folder


def existing_installation(c):
    c.download_server()
    _existing(c)
    # 1. closing the prompt ends the installer without installing
    run = c.run(c.url(), name="close")
    wid = run.wait_prompt("InstalledPathTipWnd.xml", 40)
    time.sleep(0.5)
    run.shot(os.path.join(c.work, "installed-prompt.png"), wid)
    run.click(wid, *qvgui.PROMPT_BUTTONS["InstalledPathTipWnd.xml"]["closebtn"])
    check(run.wait_exit(20) == 0, "closing the already-installed prompt ends the installer")
    check(2 in [int(x) for x in run.lines("PROMPT_RESULT")], "prompt result 2")
    # 2. 打开软件 starts the installed product and closes
    os.environ["QV_PRODUCT_CLOSE_MS"] = "4000"
    run = c.run(c.url(), name="open")
    run.click_prompt("InstalledPathTipWnd.xml", "cancelBtn", 40)
    check(run.wait_exit(20) == 0, "打开软件 closes the installer")
    qvgui.wait_for(lambda: subprocess.run(["pgrep", "-f", "Quelvox.exe"], stdout=subprocess.DEVNULL).returncode == 0,
                   15, "product started")
    print("ok: the installed product was started")
    # 3. running product: the running prompt, then the window closes
    run = c.run(c.url(), name="running")
    wid = run.wait_prompt("MessageBox1Wnd.xml", 40)
    check("InstalledPathTipWnd.xml" not in run.prompts(), "no already-installed prompt while the product runs")
    time.sleep(0.5)
    run.shot(os.path.join(c.work, "running-prompt.png"), wid)
    run.click(wid, *qvgui.PROMPT_BUTTONS["MessageBox1Wnd.xml"]["closebtn"])
    check(run.wait_exit(20) == 0, "running product: installer closes")
    qvgui.wait_for(lambda: subprocess.run(["pgrep", "-f", "Quelvox.exe"], stdout=subprocess.DEVNULL).returncode != 0,
                   20, "product ended")
    # 4. 安装最新版本 uninstalls the old version and installs into the existing folder; the
    # prompt comes before the window's first paint, and the package still gets the
    # administrator flags (read when an installation starts, not only with the default folder).
    cmd = os.path.join(c.work, "update-cmdline.txt")
    c.scenario("cmdline %s\ndefault\n" % win_path(cmd))
    run = c.run(c.url(), name="update")
    run.click_prompt("InstalledPathTipWnd.xml", "okBtn", 40)
    run.wait_log("PAGE", "3", 150)
    check(0 not in run.pages()[:1], "update goes straight to the progress page")
    cl = open(cmd, encoding="utf-8").read()
    # Wine runs every program with an administrator's token (its console user is no administrator account).
    check("-authorizationact=true" in cl, "administrator flags passed (%s)" % cl)
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "updated in the existing folder")
    check("5003" in run.lines("NOTICE"), "the old version was uninstalled first")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")


def failed_uninstall(c):
    c.download_server()
    _existing(c)
    c.scenario("line Encode=UTF8\nline Progress=0.2\nline State=Fail\n", var="QV_UNINST_SCENARIO")
    run = c.run(c.url())
    run.click_prompt("InstalledPathTipWnd.xml", "okBtn", 40)
    wid = run.wait_prompt("MessageBox1Wnd.xml", 60)
    time.sleep(0.5)
    c.shot(run, "uninstall-failed", wid)
    run.click(wid, *qvgui.PROMPT_BUTTONS["MessageBox1Wnd.xml"]["closebtn"])
    check(run.wait_exit(20) == 0, "uninstall failure with an earlier installation closes the installer")


def late_uninstall_error(c):
    # The uninstaller reports success, then an error: the installation goes on.
    c.download_server()
    _existing(c)
    c.scenario("default\n")
    c.scenario("work\nline Encode=UTF8\nline State=Success\nsleep 300\nline Error=late complaint\n",
               var="QV_UNINST_SCENARIO")
    run = c.run(c.url())
    run.click_prompt("InstalledPathTipWnd.xml", "okBtn", 40)
    run.wait_log("PAGE", "3", 150)
    notices = run.lines("NOTICE")
    check(notices.index("5003") < notices.index("5005"), "success, then the late error")
    check(run.prompts() == ["InstalledPathTipWnd.xml"], "no running-product prompt")
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "the new version is installed")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")


def progress_page_keys(c):
    c.download_server()
    c.scenario("default\n")
    run = c.run(c.url("rate=200000"))  # a slow download keeps the progress page up
    run.find_window()
    run.click_main("defaultInstallBtn")
    run.wait_log("PAGE", "2", 20)
    run.key(run.wid, "Escape")
    run.key(run.wid, "alt+F4")
    time.sleep(1)
    check(run.alive(), "Escape and Alt+F4 do not end the installer on the progress page")
    check(run.pages()[-1] == 2, "still on the progress page")
    check(run.prompts() == [], "no prompt either")
    run.wait_log("PAGE", "3", 150)
    run.click_main("closebtn")  # finished page: closes at once
    check(run.wait_exit(20) == 0, "closebtn on the finished page closes")


def custom_installation(c):
    c.download_server()
    cmd = os.path.join(c.work, "cmdline.txt")
    c.scenario("cmdline %s\ndefault\n" % win_path(cmd))
    run = c.run(c.url())
    run.find_window()
    run.click_main("customeBtn")
    run.wait_log("PAGE", "1")
    env = c.machine.env()
    # A relative folder is refused as an invalid path; the page stays.
    run.click_main("installDirEdit")
    subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=env)
    run.type_text("Apps")
    run.click_main("customeInstallBtn")
    wid = run.wait_prompt("MessageBox2Wnd.xml", 30)
    time.sleep(0.5)
    run.click(wid, *qvgui.PROMPT_BUTTONS["MessageBox2Wnd.xml"]["closebtn"])
    # Typing before the prompt has gone would reach the focused install button.
    run.wait_log("PROMPT_RESULT", "2", 20)
    time.sleep(0.5)
    check(run.prompts() == ["MessageBox2Wnd.xml"], "one invalid-path prompt")
    check(run.pages()[-1] == 1 and "1001" not in run.lines("NOTICE"), "relative folder refused, page stays")
    run.click_main("installDirEdit")
    subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=env)
    run.type_text(r"C:\My Apps")
    run.click_main("createQSCb")
    time.sleep(0.3)
    c.shot(run, "custom")
    run.click_main("customeInstallBtn")
    run.wait_log("PAGE", "3", 120)
    target = r"C:\My Apps\Quelvox"
    check(c.machine.reg_query("InstallPath") == target, "installed into the folder with blanks")
    folder = c.machine.unix_path(target)
    check(os.path.exists(os.path.join(folder, "desktop_shortcut.txt")), "desktop shortcut made")
    check(not os.path.exists(os.path.join(folder, "quicklaunch_shortcut.txt")), "quick-launch shortcut left out")
    cl = open(cmd, encoding="utf-8").read()
    check("-ssc=false" in cl and "-dsc=true" in cl, "package got -dsc=true -ssc=false")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")
    shutil.rmtree(os.path.join(c.machine.c_drive(), "My Apps"), ignore_errors=True)


def non_ansi_folder(c):
    """Custom folders the system's ANSI code page cannot spell: Chinese on a
    Western system (code page 1252) and kana with accented Latin on a Chinese
    one (936), with one connection and with two (its part file and record in
    the folder). The package, the records and the uninstall entry keep every
    character."""
    c.download_server()
    cases = (("en_US.UTF-8", "C:\\软件 测试\\深层 目录", "-downloadtype=1"),
             ("zh_CN.UTF-8", "C:\\ünïcødé かな\\アプリ フォルダ", "-downloadtype=3"))
    for lang, parent, download_type in cases:
        c.machine.reset()
        c.machine.lang = lang
        tag = lang[:2]
        cmd = os.path.join(c.work, "cmdline-%s.txt" % tag)
        c.scenario("cmdline %s\ndefault\n" % win_path(cmd))
        run = c.run(c.url(), "-lang=zh", download_type, name="run-" + tag)
        run.find_window()
        run.click_main("customeBtn")
        run.wait_log("PAGE", "1")
        # A trailing backslash (the folder is joined with exactly one): xdotool
        # gives its spare key back after the last character, which could lose a
        # last character typed through that key. Letters the keyboard map lacks
        # are typed through keys remapped for the moment, which under load now
        # and then loses or doubles one: the box is read back through MSAA and
        # typed again until it holds the folder (the typing is not under test).
        msaa = qvgui.Msaa(c.machine, MSAA_PROBE)
        typed = parent + "\\"
        for attempt in range(3):
            run.click_main("installDirEdit")
            subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=c.machine.env())
            run.type_text(typed)
            time.sleep(0.3)
            _, kids = msaa.tree("Sonavex")
            held = [k["value"] for k in kids if k["role"] == qvgui.ROLE_TEXT]
            if held == [typed]:
                break
            print("note: %s: the folder box held %r, typed again" % (lang, held), flush=True)
        c.shot(run, "custom-" + tag)
        run.click_main("customeInstallBtn")
        run.wait_log("PAGE", "3", 120)
        target = parent + "\\Quelvox"
        reg = c.machine.reg_values()
        check(reg.get("InstallPath") == target, "%s: InstallPath is %s (%r read)" % (lang, target, reg.get("InstallPath")))
        check(reg.get("UnInstallEp") == target + "\\uninst.ep", "%s: the uninstall entry names the folder whole" % lang)
        folder = c.machine.unix_path(target)
        for f in ("Quelvox.exe", "uninst.ep", "desktop_shortcut.txt", "set.ini"):
            check(os.path.exists(os.path.join(folder, f)), "%s: %s in the folder" % (lang, f))
        check(not os.path.exists(os.path.join(folder, "__Package_Quelvox.exe")), "%s: package deleted" % lang)
        leftovers = [n for n in os.listdir(folder) if n.endswith((".mtpart", ".mtrec"))]
        check(not leftovers, "%s: no part files left" % lang)
        ini_values = ini(os.path.join(folder, "set.ini"))
        check(ini_values.get(("Install", "AppName")) == "Quelvox", "%s: set.ini written" % lang)
        tele = ini_values.get(("Install", "OVTelemetryIni"), "")
        check(len(ini(c.machine.unix_path(tele)).get(("Init", "UpdateTime"), "")) == 19, "%s: OVTelemetry.ini" % lang)
        cl = open(cmd, encoding="utf-8").read()
        check(target in cl, "%s: the package got the folder whole" % lang)
        run.click_main("openProduceBtn")
        check(run.wait_exit(30) == 0, "%s: exit 0" % lang)
        shutil.rmtree(c.machine.unix_path(parent[:parent.index("\\", 3)]), ignore_errors=True)


def telemetry_off(c):
    c.download_server()
    c.collector()
    c.scenario("default\n")
    run = c.run(c.url(), "-isenableapptelemetry=false")
    install_and_wait(c, run)
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")
    time.sleep(3)
    check(qvgui.collected_events(c.work) == [], "no event sent with analytics off")


class Skip(Exception):
    pass


def package_directives(c):
    # The package's own message shows over the progress page without leaving
    # it; AutoStartup starts the product at success; FinsihCloseDetention
    # closes the finished window by itself.
    c.download_server()
    c.scenario("line Encode=UTF8\nline Progress=0.2\nline Message=请先关闭浏览器\nsleep 10000\nwork\n"
               "line InstPath=${DIR}\nline ExePath=${DIR}\\\\Quelvox.exe\nline UninstEp=${DIR}\\\\uninst.ep\n"
               "line StartupStyle=AutoStartup\nline TopShowDetention=0\nline FinsihCloseDetention=1500\n"
               "line Progress=1\nline State=Success\n")
    os.environ["QV_PRODUCT_CLOSE_MS"] = "4000"
    run = c.run(c.url())
    run.find_window()
    run.click_main("defaultInstallBtn")
    wid = run.wait_prompt("MessageBox1Wnd.xml", 120)
    check(run.pages()[-1] == 2, "the package message leaves the progress page up")
    time.sleep(0.5)
    c.shot(run, "package-message", wid)
    run.click(wid, *qvgui.PROMPT_BUTTONS["MessageBox1Wnd.xml"]["closebtn"])
    run.wait_log("PAGE", "3", 60)
    qvgui.wait_for(lambda: subprocess.run(["pgrep", "-f", "Quelvox.exe"], stdout=subprocess.DEVNULL).returncode == 0,
                   15, "product started at success")
    print("ok: AutoStartup started the product")
    check(run.wait_exit(20) == 0, "the close delay ends the installer by itself")
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "installed")
    qvgui.wait_for(lambda: subprocess.run(["pgrep", "-f", "Quelvox.exe"], stdout=subprocess.DEVNULL).returncode != 0,
                   20, "product ended")


def double_click_install(c):
    # With the network check on, a second click on 立即安装 can come before
    # the first check has answered: the installation must still run once.
    c.download_server()
    c.scenario("default\n")
    run = c.run(c.url(), "-ischecknet=true")
    run.find_window()
    run.double_click_main("defaultInstallBtn")
    qvgui.wait_for(lambda: run.pages()[-1:] == [2] or run.prompts(), 60, "progress page or a prompt")
    if run.prompts():
        raise Skip("the network check of this machine reports no internet")
    run.wait_log("PAGE", "3", 150)
    notices = run.lines("NOTICE")
    check(notices.count("1001") == 1, "the download started once (got %d)" % notices.count("1001"))
    check(notices.count("2003") == 1, "the package ran once")
    print("info: second go %s" % ("seen and ignored" if "INSTALL_GO_IGNORED" in run.log() else "not raced"))
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "installed")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")


def low_disk(c):
    # A 64 MiB drive Q: in the prefix; needs the right to mount a tmpfs.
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
        run = c.run(c.url())
        run.find_window()
        run.click_main("customeBtn")
        run.wait_log("PAGE", "1")
        run.click_main("installDirEdit")
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=c.machine.env())
        run.type_text("Q:\\")
        run.click_main("customeInstallBtn")
        wid = run.wait_prompt("MessageBox2Wnd.xml", 20)
        time.sleep(0.5)
        c.shot(run, "low-disk-prompt", wid)
        run.click(wid, *qvgui.PROMPT_BUTTONS["MessageBox2Wnd.xml"]["closebtn"])
        time.sleep(0.5)
        check(run.pages() == [1], "the custom page stays")
        run.click_main("customeInstallBtn")  # the button works again
        wid = run.wait_prompt("MessageBox2Wnd.xml", 20, count=2)
        run.click(wid, *qvgui.PROMPT_BUTTONS["MessageBox2Wnd.xml"]["closebtn"])
        check(run.pages() == [1], "still no installation")
        run.kill()
    finally:
        if os.path.lexists(link):
            os.remove(link)
        subprocess.run(["umount", "-l", small], stderr=subprocess.DEVNULL)


def keyboard_installation(c):
    """The whole installation without the mouse: Tab to the custom page, a
    folder typed in, a shortcut unticked, Return to install and Return on
    the finish button."""
    c.download_server()
    cmd = os.path.join(c.work, "cmdline.txt")
    c.scenario("cmdline %s\ndefault\n" % win_path(cmd))
    run = c.run(c.url())
    run.find_window()
    subprocess.run(["xdotool", "windowactivate", "--sync", run.wid], env=c.machine.env(), stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    c.shot(run, "kb-welcome-no-ring")
    run.press("Tab")  # from the install button to the custom-install link
    c.shot(run, "kb-welcome-ring")
    run.press("Return")
    run.wait_log("PAGE", "1", 10)
    # The custom page opens on its install button; back to the folder box.
    run.press("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    run.press("ctrl+a", "BackSpace")
    run.type_text(r"C:\Keyboard Apps")
    run.press("Tab", "Tab", "space")  # past the folder button to the desktop shortcut: unticked
    c.shot(run, "kb-custom")
    run.press("Return")  # from a check box Return presses the page's install button
    run.wait_log("PAGE", "2", 20)
    run.wait_log("PAGE", "3", 120)
    time.sleep(1)
    c.shot(run, "kb-finished")
    target = r"C:\Keyboard Apps\Quelvox"
    check(c.machine.reg_query("InstallPath") == target, "installed into the typed folder")
    cl = open(cmd, encoding="utf-8").read()
    check("-dsc=false" in cl and "-ssc=true" in cl, "package got -dsc=false -ssc=true")
    run.press("Return")
    check(run.wait_exit(30) == 0, "Return on the finish button ends the installer")
    shutil.rmtree(os.path.join(c.machine.c_drive(), "Keyboard Apps"), ignore_errors=True)


def _named(children, name):
    got = [ch for ch in children if ch["name"] == name]
    check(len(got) == 1, "one element named %s (of %s)" % (name, [ch["name"] for ch in children]))
    return got[0]


def screen_reader(c):
    """A screen reader in another process reads each page's tree (names,
    roles, states, places, the progress value), presses controls through it
    and hears the focus, name and value events; in English as in Chinese."""
    c.download_server()
    c.scenario("sleep 3000\ndefault\n")
    msaa = qvgui.Msaa(c.machine, MSAA_PROBE)
    run = c.run(c.url("rate=400000"))
    run.find_window()
    wx, wy, _, _ = run.geometry(run.wid)
    window, kids = msaa.tree("Sonavex")
    check(window["name"] == "Sonavex", "the client object carries the window title")
    install = _named(kids, "立即安装")
    check(install["role"] == qvgui.ROLE_PUSHBUTTON and install["action"] == "Press", "立即安装 is a push button")
    check(install["state"] & qvgui.STATE_FOCUSED, "the main action has the focus when the window opens")
    check(install["rect"] == (wx + 183, wy + 225, wx + 417, wy + 275), "立即安装 at its screen rectangle")
    for name in ("自定义安装", "最小化", "关闭"):
        check(_named(kids, name)["role"] == qvgui.ROLE_PUSHBUTTON, "%s is a push button" % name)
    check(_named(kids, "Sonavex")["role"] == qvgui.ROLE_STATICTEXT, "the logo picture is named")
    check(not [k for k in kids if k["name"] in ("安装路径：", "已同意", "立即体验")], "hidden pages and controls are not in the tree")
    # Pressed through the tree: the custom page.
    check(msaa.do("Sonavex", "自定义安装"), "default action of 自定义安装")
    run.wait_log("PAGE", "1", 10)
    _, kids = msaa.tree("Sonavex")
    edits = [k for k in kids if k["role"] == qvgui.ROLE_TEXT]
    check(len(edits) == 1 and edits[0]["name"] == "安装路径：" and edits[0]["value"] == DEFAULT_DIR,
          "the folder box is an edit named by its label, holding the folder")
    ds = _named(kids, "创建桌面快捷方式")
    check(ds["role"] == qvgui.ROLE_CHECKBUTTON and ds["state"] & qvgui.STATE_CHECKED and ds["action"] == "Uncheck",
          "the desktop shortcut is a ticked check box")
    check(_named(kids, "返回")["role"] == qvgui.ROLE_PUSHBUTTON, "the picture-only back button is named")
    check(_named(kids, "立即安装")["state"] & qvgui.STATE_FOCUSED, "the custom page opens on its install button")
    check(msaa.do("Sonavex", "创建桌面快捷方式"), "untick through the tree")
    time.sleep(0.5)
    _, kids = msaa.tree("Sonavex")
    check(not _named(kids, "创建桌面快捷方式")["state"] & qvgui.STATE_CHECKED, "the desktop shortcut is unticked")
    events = os.path.join(c.work, "events.txt")
    watcher = msaa.watch("Sonavex", 40, events)
    qvgui.wait_for(lambda: os.path.exists(events) and b"watching" in open(events, "rb").read(), 20, "event watcher")
    check(msaa.do("Sonavex", "立即安装"), "install through the tree")
    run.wait_log("PAGE", "2", 20)
    time.sleep(2)
    _, kids = msaa.tree("Sonavex")
    bars = [k for k in kids if k["role"] == qvgui.ROLE_PROGRESSBAR]
    check(len(bars) == 1 and bars[0]["value"].endswith("%") and bars[0]["name"] == "安装进度",
          "the progress bar is named and gives its percent (%s)" % bars)
    labels = [k for k in kids if k["name"].startswith("正在安装中:")]
    check(len(labels) == 1, "the progress label is read")
    check(not [k for k in kids if k["name"] in ("最小化", "关闭")], "no title buttons on the progress page")
    run.wait_log("PAGE", "3", 120)
    time.sleep(1)
    _, kids = msaa.tree("Sonavex")
    check(_named(kids, "立即体验")["state"] & qvgui.STATE_FOCUSED, "the finished page opens on its button")
    watcher.terminate()
    watcher.wait()
    seen = open(events, "rb").read().decode("utf-8", "replace").splitlines()
    kinds = {line.split("\t")[1] for line in seen if line.startswith("event")}
    print("events:", sorted(kinds), len(seen))
    check("value" in kinds, "value-change events of the progress bar")
    check("name" in kinds, "name-change events of the progress label")
    check("focus" in kinds, "focus events")
    check(msaa.do("Sonavex", "立即体验"), "finish through the tree")
    check(run.wait_exit(30) == 0, "exit 0")
    # The exit prompt and the English tree.
    c.machine.reset()
    run = c.run(c.url(), "-lang=en", name="english")
    run.find_window()
    _, kids = msaa.tree("Sonavex")
    check(_named(kids, "Install now")["state"] & qvgui.STATE_FOCUSED, "English names: Install now")
    _named(kids, "Customize")
    _named(kids, "Close")
    run.click_main("closebtn")
    run.wait_prompt("ExitTipWnd.xml")
    _, kids = msaa.tree("Message")
    check(_named(kids, "Quit the setup?")["role"] == qvgui.ROLE_STATICTEXT, "the English question is read")
    check(_named(kids, "No")["state"] & qvgui.STATE_FOCUSED, "the exit prompt opens on No")
    _named(kids, "Yes")
    check(msaa.do("Message", "Yes"), "Yes through the tree")
    check(run.wait_exit(30) == 0, "Yes ends the installer")


def high_dpi(c):
    """At 144 and 192 DPI (LogPixels in the prefix) every page and prompt is
    drawn scaled: window sizes 1.5x and 2x, controls where the scaled skin
    puts them (clicks and the screen-reader tree agree), pictures made for the
    scale (looked at in the screenshots); then back to 96 DPI."""
    c.download_server()
    c.scenario("sleep 1500\ndefault\n")
    msaa = qvgui.Msaa(c.machine, MSAA_PROBE)
    try:
        for dpi, lang in ((144, "zh"), (192, "zh"), (192, "en")):
            c.machine.set_dpi(dpi)
            c.machine.reset()
            f = dpi / 96.0
            tag = "%d-%s" % (dpi, lang)
            run = c.run(c.url(), "-lang=" + lang, name="run" + tag)
            run.scale = f
            run.find_window()
            _, _, w, h = run.geometry(run.wid)
            check(abs(w - 600 * f) <= 1 and abs(h - 400 * f) <= 1, "main window %dx%d at %d DPI" % (w, h, dpi))
            wx, wy, _, _ = run.geometry(run.wid)
            _, kids = msaa.tree("Sonavex")
            main = [k for k in kids if k["state"] & qvgui.STATE_FOCUSED]
            check(len(main) == 1, "one focused control")
            l, t, r, b = main[0]["rect"]
            want = (183 * f, 225 * f, 417 * f, 275 * f)
            check(all(abs(g - (o + v)) <= 2 for g, o, v in zip((l, t, r, b), (wx, wy, wx, wy), want)),
                  "the install button's screen rectangle scales (%s)" % (main[0]["rect"],))
            c.shot(run, "welcome-" + tag)
            run.click_main("customeBtn")
            run.wait_log("PAGE", "1", 10)
            time.sleep(0.5)
            c.shot(run, "custom-" + tag)
            run.click_main("backBtn")
            run.wait_log("PAGE", "0", 10)
            run.click_main("closebtn")
            wid = run.wait_prompt("ExitTipWnd.xml")
            _, _, pw, ph = run.geometry(wid)
            check(abs(pw - 360 * f) <= 1 and abs(ph - 180 * f) <= 1, "exit prompt %dx%d at %d DPI" % (pw, ph, dpi))
            c.shot(run, "prompt-exit-" + tag, wid)
            x, y = qvgui.PROMPT_BUTTONS["ExitTipWnd.xml"]["cancelBtn"]
            run.click(wid, int(x * f), int(y * f))
            run.wake_main()
            run.click_main("defaultInstallBtn")
            run.wait_log("PAGE", "2", 20)
            time.sleep(0.8)
            c.shot(run, "progress-" + tag)
            run.wait_log("PAGE", "3", 120)
            time.sleep(1)
            c.shot(run, "finished-" + tag)
            run.click_main("openProduceBtn")
            check(run.wait_exit(30) == 0, "exit 0 at %d DPI" % dpi)
    finally:
        c.machine.set_dpi(96)


def english_installation(c):
    """An English user: the window follows the user's language (and -lang
    overrides it), while the collector still receives the Chinese names."""
    c.download_server()
    col = c.collector()
    c.scenario("default\n")
    c.machine.lang = "en_US.UTF-8"
    run = c.run(c.url())
    run.find_window()
    run.wait_log("LANG", "en", 10)
    c.shot(run, "welcome-en")
    run.click_main("closebtn")
    wid = run.click_prompt("ExitTipWnd.xml", "cancelBtn")
    check(run.alive(), "No in the English exit prompt keeps the installer open")
    run.wake_main()
    install_and_wait(c, run)
    time.sleep(1)
    c.shot(run, "finished-en")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit code 0 after the English finish button")
    if col:
        names = lambda: [e.get("properties", {}).get("ov_name") for e in qvgui.collected_events(c.work)] + \
                        [e.get("properties", {}).get("ov_task_name") for e in qvgui.collected_events(c.work)]
        qvgui.wait_for(lambda: "安装成功" in names(), 20, "安装成功 at the collector")
        for name in ("立即安装", "安装中", "立即体验", "下载器启动"):
            check(name in names(), "the English run reports %s by its Chinese name" % name)
    # The switch wins over the user's language, both ways.
    c.machine.reset()
    c.machine.lang = "zh_CN.UTF-8"
    run = c.run(c.url(), "-lang=en", name="switch_en")
    run.find_window()
    run.wait_log("LANG", "en", 10)
    run.kill()
    c.machine.reset()
    c.machine.lang = "en_US.UTF-8"
    run = c.run(c.url(), "-lang=zh", name="switch_zh")
    run.find_window()
    run.wait_log("LANG", "zh", 10)
    run.kill()
    c.machine.lang = "zh_CN.UTF-8"
    run = c.run(c.url(), name="chinese_user")
    run.find_window()
    run.wait_log("LANG", "zh", 10)
    run.kill()


def _behind_auth_proxy(c):
    """A download server reached only through a proxy that wants Basic
    credentials; the proxy comes from the user's environment."""
    c.download_server()
    c.servers.append(qvgui.start_proxy(SOURCE, PROXY_PORT, os.path.join(c.work, "proxy"),
                                       "--auth", "qvuser:" + PROXY_SECRET))
    os.environ["http_proxy"] = "http://127.0.0.1:%d" % PROXY_PORT
    c.scenario("default\n")


def _type_credentials(c, run, wid, user, password):
    buttons = qvgui.PROMPT_BUTTONS["ProxyAuthWnd.xml"]
    run.click(wid, *buttons["userEdit"])
    run.type_text(user)
    run.click(wid, *buttons["passEdit"])
    run.type_text(password)
    time.sleep(0.3)


def proxy_credentials(c):
    # The proxy refuses the Windows logon; the prompt asks, a wrong password
    # is refused and asked again, the right one installs. The password is
    # masked on screen and reaches no log line and no file.
    _behind_auth_proxy(c)
    run = c.run(c.url(), "-isenableapptelemetry=false")
    run.find_window()
    run.click_main("defaultInstallBtn")
    wid = run.wait_prompt("ProxyAuthWnd.xml", 60)
    c.shot(run, "proxy-prompt", wid)
    _type_credentials(c, run, wid, "qvuser", "wrong-password")
    c.shot(run, "proxy-prompt-typed", wid)
    run.click(wid, *qvgui.PROMPT_BUTTONS["ProxyAuthWnd.xml"]["okBtn"])
    wid = run.wait_prompt("ProxyAuthWnd.xml", 60, count=2)
    _type_credentials(c, run, wid, "qvuser", PROXY_SECRET)
    run.click(wid, *qvgui.PROMPT_BUTTONS["ProxyAuthWnd.xml"]["okBtn"])
    run.wait_log("PAGE", "3", 120)
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "installed through the proxy")
    journal = qvgui.proxy_journal(PROXY_PORT)
    check(any(l.startswith("GET http://127.0.0.1:%d/files/" % DL_PORT) and l.endswith(" Basic") for l in journal),
          "the package came through the proxy with Basic credentials")
    check(run.prompts().count("ProxyAuthWnd.xml") == 2, "asked twice")
    run.click_main("openProduceBtn")
    check(run.wait_exit(30) == 0, "exit 0")
    check(PROXY_SECRET not in run.log(), "the password is in no log line")
    holding = []
    for root in (c.machine.user_dir(), os.path.join(c.machine.c_drive(), "Program Files", "Quelvox")):
        for folder, _, files in os.walk(root):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    data = open(path, "rb").read(16 << 20)
                except OSError:
                    continue
                if PROXY_SECRET.encode() in data or PROXY_SECRET.encode("utf-16-le") in data:
                    holding.append(path)
    check(not holding, "the password is in no file %s" % holding)


def proxy_credentials_cancel(c):
    # Cancel ends the attempt like a network failure: the network prompt.
    _behind_auth_proxy(c)
    run = c.run(c.url(), "-isenableapptelemetry=false")
    run.find_window()
    run.click_main("defaultInstallBtn")
    wid = run.wait_prompt("ProxyAuthWnd.xml", 60)
    run.click(wid, *qvgui.PROMPT_BUTTONS["ProxyAuthWnd.xml"]["cancelBtn"])
    wid = run.wait_prompt("NetworkTipWnd.xml", 90)
    c.shot(run, "network-prompt-after-cancel", wid)
    check(run.prompts().count("ProxyAuthWnd.xml") == 1, "asked once")
    check(c.machine.reg_query("InstallPath") is None, "nothing installed")
    # "重新安装" asks again; the right credentials install.
    run.click(wid, *qvgui.PROMPT_BUTTONS["NetworkTipWnd.xml"]["okBtn"])
    wid = run.wait_prompt("ProxyAuthWnd.xml", 60, count=2)
    _type_credentials(c, run, wid, "qvuser", PROXY_SECRET)
    run.click(wid, *qvgui.PROMPT_BUTTONS["ProxyAuthWnd.xml"]["okBtn"])
    run.wait_log("PAGE", "3", 120)
    check(c.machine.reg_query("InstallPath") == DEFAULT_DIR, "the retry installs")


SCENARIOS = {f.__name__: f for f in (high_dpi, proxy_credentials, proxy_credentials_cancel, screen_reader, english_installation, keyboard_installation, default_installation,
                                     second_instance, download_failure_retry,
                                     download_failure_retry_system_service, refused_package_retry,
                                     install_failure, existing_installation, failed_uninstall,
                                     late_uninstall_error,
                                     progress_page_keys, custom_installation, non_ansi_folder, telemetry_off, low_disk,
                                     double_click_install, package_directives, start_phases)}


def main():
    name = sys.argv[1]
    os.environ.pop("QV_SETUP_SCENARIO", None)
    os.environ.pop("QV_UNINST_SCENARIO", None)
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
        for r in c.runs:
            if r.proc.poll() is None:
                try:
                    r.shot(os.path.join(c.work, "failure.png"))
                except Exception:
                    pass
            print("--- log of", r.errlog)
            print("\n".join(l for l in r.log().splitlines() if "PAGE" in l or "PROMPT" in l or "err:" in l)[-3000:])
        return 1
    finally:
        c.close()
        subprocess.run([c.machine.runner, "wineserver", "-k"], env=c.machine.env(), stderr=subprocess.DEVNULL) \
            if False else None


if __name__ == "__main__":
    sys.exit(main())
