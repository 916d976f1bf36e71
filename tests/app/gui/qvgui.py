"""Drives the real installer window under Wine and X for the end-to-end
tests and the demo: servers on 127.0.0.1, a clean machine state in the Wine
prefix, clicks with xdotool at the skin's control rectangles, screenshots,
and what the installer writes on the debugger channel (WINEDEBUG warn+seh
shows OutputDebugString text on standard error)."""

import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import urllib.request

# Centres of the controls in client coordinates (the skin's rectangles).
CLICK = {
    "defaultInstallBtn": (300, 250),
    "customeBtn": (530, 370),
    "closebtn": (574, 24),
    "minbtn": (526, 24),
    "backBtn": (42, 26),
    "installDirEdit": (299, 207),
    "createDSCb": (134, 254),
    "createQSCb": (292, 254),
    "customeInstallBtn": (300, 337),
    "openProduceBtn": (300, 319),
}
# Prompt buttons per skin: (okBtn, cancelBtn, closebtn)
PROMPT_BUTTONS = {
    "ExitTipWnd.xml": {"okBtn": (205, 146), "cancelBtn": (301, 146), "closebtn": (336, 20)},
    "NetworkTipWnd.xml": {"okBtn": (306, 145), "cancelBtn": (220, 145), "closebtn": (336, 15)},
    "InstalledPathTipWnd.xml": {"okBtn": (301, 144), "cancelBtn": (181, 144), "closebtn": (376, 15)},
    "MessageBox1Wnd.xml": {"closebtn": (340, 15)},
    "MessageBox2Wnd.xml": {"closebtn": (336, 15)},
    "ProxyAuthWnd.xml": {"okBtn": (292, 194), "cancelBtn": (206, 194), "closebtn": (336, 15),
                         "userEdit": (216, 91), "passEdit": (216, 131)},
}

REG_KEY = r"HKCU\Software\OrvanSoft\Quelvox"
# Window titles of the prompts, Chinese and English.
PROMPT_TITLES = "(消息框|Message)"


class Timeout(Exception):
    pass


def wait_for(pred, timeout, what, interval=0.25):
    end = time.time() + timeout
    while True:
        v = pred()
        if v:
            return v
        if time.time() > end:
            raise Timeout("timed out waiting for " + what)
        time.sleep(interval)


class Machine:
    """The Wine prefix seen as the user's machine."""

    def __init__(self, source_dir, prefix, display):
        self.source_dir = source_dir
        self.prefix = prefix
        self.display = display
        self.runner = os.path.join(source_dir, "cmake", "wine-run.sh")
        # The user's language as Wine sees it: the installer's window follows it.
        self.lang = os.environ.get("QV_TEST_LANG", "zh_CN.UTF-8")

    def env(self, **extra):
        e = dict(os.environ)
        e["QV_WINEPREFIX"] = self.prefix
        e["WINEPREFIX"] = self.prefix
        e["DISPLAY"] = self.display
        e["WINEDEBUG"] = "-all,warn+seh"  # the debugger channel on standard error
        e["LANG"] = e["LC_ALL"] = self.lang
        e.update(extra)
        return e

    def wine(self, *args, timeout=60, **extra):
        return subprocess.run([self.runner] + list(args), env=self.env(WINEDEBUG="-all", **extra),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)

    def c_drive(self):
        return os.path.join(self.prefix, "drive_c")

    def unix_path(self, win):
        """C:\\x\\y -> prefix/drive_c/x/y (drive C only; Z: is the Unix root)."""
        if win[:2].upper() == "Z:":
            return win[2:].replace("\\", "/")
        assert win[:2].upper() == "C:", win
        return os.path.join(self.c_drive(), win[3:].replace("\\", "/"))

    def user_dir(self):
        users = os.path.join(self.c_drive(), "users")
        for u in sorted(os.listdir(users)):
            if u not in ("Public",) and os.path.isdir(os.path.join(users, u, "AppData")):
                return os.path.join(users, u)
        raise RuntimeError("no user folder in the prefix")

    def reg_query(self, name):
        r = self.wine("reg", "query", REG_KEY, "/v", name)
        for line in r.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == name:
                return parts[2] if len(parts) == 3 else ""
        return None

    def reg_values(self):
        """The product key's values, read whole: "reg export" writes UTF-16, so
        a folder the console's code page cannot show arrives intact."""
        out = os.path.join(self.prefix, "drive_c", "qv_reg_export.reg")
        if os.path.exists(out):
            os.remove(out)
        self.wine("reg", "export", REG_KEY, "C:\\qv_reg_export.reg", "/y")
        values = {}
        if not os.path.exists(out):
            return values
        text = open(out, "rb").read().decode("utf-16")
        os.remove(out)
        for line in text.splitlines():
            m = re.match(r'^"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"$', line)
            if m:
                unescape = lambda v: re.sub(r"\\(.)", r"\1", v)
                values[unescape(m.group(1))] = unescape(m.group(2))
        return values

    def reg_set(self, name, value):
        self.wine("reg", "add", REG_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f")

    def set_dpi(self, dpi):
        """The screen's DPI for the programs started next (Wine reads it at start)."""
        self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        self.wine("wineserver", "-k")
        self.wine("wineserver", "-w")

    def reset(self):
        """No earlier installation: key, install folders and settings files gone,
        and nothing left running in this prefix from an earlier run."""
        self.wine("wineserver", "-k")
        self.wine("wineserver", "-w")
        wait_for(lambda: not subprocess.run(["xdotool", "search", "--name", "^(Sonavex|" + PROMPT_TITLES + ")$"], env=self.env(),
                                            stdout=subprocess.PIPE).stdout.strip(), 10, "old windows gone")
        self.wine("reg", "delete", REG_KEY, "/f")
        for p in [os.path.join(self.c_drive(), "Program Files", "Quelvox"),
                  os.path.join(self.user_dir(), "AppData", "Roaming", "OrvanData"),
                  os.path.join(self.user_dir(), "AppData", "Roaming", "quarnel")]:
            shutil.rmtree(p, ignore_errors=True)
        # Records an earlier run could not deliver would arrive with this run's.
        for staged in glob.glob(os.path.join(self.user_dir(), "AppData", "Local", "OVLocal", "*", "*_OVSRecords.txt")):
            os.remove(staged)


class Server:
    def __init__(self, argv, log, port):
        self.log = open(log, "ab")
        self.proc = subprocess.Popen(argv, stdout=self.log, stderr=self.log)
        self.port = port
        wait_for(self._up, 15, "server on port %d" % port)

    def _up(self):
        if self.proc.poll() is not None:
            raise RuntimeError("server exited: %s" % self.proc.args)
        import socket
        s = socket.socket()
        try:
            s.connect(("127.0.0.1", self.port))
            return True
        except OSError:
            return False
        finally:
            s.close()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()


def start_download_server(source_dir, port, package, workdir):
    os.makedirs(workdir, exist_ok=True)
    return Server([sys.executable, os.path.join(source_dir, "tools", "download_server", "download_server.py"),
                   "--port", str(port), "--root", workdir, "--alias", "273=" + package],
                  os.path.join(workdir, "download_server.log"), port)


def start_proxy(source_dir, port, workdir, *extra):
    """The loopback forward proxy of tools/proxy (extra: e.g. "--auth", "u:p")."""
    os.makedirs(workdir, exist_ok=True)
    return Server([sys.executable, os.path.join(source_dir, "tools", "proxy", "forward_proxy.py"),
                   "--port", str(port)] + list(extra), os.path.join(workdir, "proxy.log"), port)


def proxy_journal(port):
    """The proxy's request lines ("METHOD TARGET AUTH")."""
    import urllib.request
    direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))  # never through http_proxy
    with direct.open("http://127.0.0.1:%d/_log" % port, timeout=10) as r:
        return r.read().decode("utf-8").splitlines()


def start_collector(source_dir, port, workdir):
    script = os.path.join(source_dir, "tools", "collector", "collector.py")
    if not os.path.exists(script):
        return None
    out = os.path.join(workdir, "collected.jsonl")
    return Server([sys.executable, script, "--port", str(port), "--out", out],
                  os.path.join(workdir, "collector.log"), port)


class Installer:
    """One run of QuelvoxSetup.exe."""

    def __init__(self, machine, exe, args=(), workdir=".", name="run"):
        self.machine = machine
        self.errlog = os.path.join(workdir, name + ".stderr")
        self.err = open(self.errlog, "wb")
        self.proc = subprocess.Popen([machine.runner, exe] + list(args), env=machine.env(),
                                     stdout=subprocess.DEVNULL, stderr=self.err)
        self.wid = None
        self.scale = 1.0  # the screen's DPI / 96: the skin's places scale with it

    # ---- debugger channel -------------------------------------------------
    def log(self):
        with open(self.errlog, "rb") as f:
            return f.read().decode("latin-1")

    def lines(self, tag):
        out = []
        for line in self.log().splitlines():
            if ":OutputDebugString" not in line:
                continue
            m = re.search(r"\b" + tag + r" ([A-Za-z0-9_.\-]+)", line)
            if m:
                out.append(m.group(1))
        return out

    def wait_log(self, tag, value, timeout=30, count=1):
        return wait_for(lambda: self.lines(tag).count(value) >= count, timeout,
                        "%s %s (x%d) in the installer's log" % (tag, value, count))

    def pages(self):
        return [int(p) for p in self.lines("PAGE")]

    def prompts(self):
        return self.lines("PROMPT")

    def wait_prompt(self, skin, timeout=30, count=1):
        self.wait_log("PROMPT", skin, timeout, count)
        return self.find_window(PROMPT_TITLES, timeout)

    # ---- windows ---------------------------------------------------------
    def _search(self, name):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"],
                           env=self.machine.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ids = r.stdout.decode().split()
        return ids[-1] if ids else None

    def find_window(self, name="Sonavex", timeout=40):
        wid = wait_for(lambda: self._search(name), timeout, "window " + name)
        if name == "Sonavex":
            self.wid = wid
        time.sleep(0.8)  # first paint
        return wid

    def geometry(self, wid):
        r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=self.machine.env(),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        g = dict(l.split("=", 1) for l in r.stdout.decode().split() if "=" in l)
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def click(self, wid, x, y):
        wx, wy, _, _ = self.geometry(wid)
        env = self.machine.env()
        subprocess.run(["xdotool", "mousemove", str(wx + x), str(wy + y)], env=env)
        time.sleep(0.25)
        subprocess.run(["xdotool", "mousedown", "1"], env=env)
        time.sleep(0.1)
        subprocess.run(["xdotool", "mouseup", "1"], env=env)
        time.sleep(0.3)

    def click_main(self, control):
        if self.wid is None:
            self.find_window()
        x, y = CLICK[control]
        self.click(self.wid, int(x * self.scale), int(y * self.scale))

    def double_click_main(self, control):
        """Two quick clicks, as an impatient user gives them."""
        if self.wid is None:
            self.find_window()
        wx, wy, _, _ = self.geometry(self.wid)
        x, y = CLICK[control]
        env = self.machine.env()
        subprocess.run(["xdotool", "mousemove", str(wx + x), str(wy + y)], env=env)
        time.sleep(0.25)
        subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "40", "1"], env=env)
        time.sleep(0.3)

    def wake_main(self):
        """Under Xvfb the main window takes a moment after a prompt closed
        before it takes clicks again."""
        time.sleep(3)

    def click_prompt(self, skin, button, timeout=30, count=1):
        wid = self.wait_prompt(skin, timeout, count)
        self.click(wid, *PROMPT_BUTTONS[skin][button])
        return wid

    def key(self, wid, *keys):
        env = self.machine.env()
        subprocess.run(["xdotool", "windowactivate", "--sync", wid], env=env, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "key", "--window", wid] + list(keys), env=env)
        time.sleep(0.5)

    def press(self, *keys):
        """Keys as the user types them, to the window that has the keyboard."""
        subprocess.run(["xdotool", "key", "--delay", "120"] + list(keys), env=self.machine.env())
        time.sleep(0.6)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.machine.env())

    def shot(self, path, wid=None):
        """Screenshot of the window with its shadow margin (or the whole screen)."""
        env = self.machine.env()
        if wid:
            x, y, w, h = self.geometry(wid)
            m = 8
            crop = "%dx%d+%d+%d" % (w + 2 * m, h + 2 * m, max(0, x - m), max(0, y - m))
            subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", path], env=env)
        else:
            subprocess.run(["import", "-window", "root", path], env=env)
        return path

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout("installer did not exit")

    def alive(self):
        return self.proc.poll() is None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.err.close()


class Msaa:
    """The screen-reader client (tests/app/msaa/MsaaProbe.exe) run in the
    installer's Wine prefix."""

    def __init__(self, machine, exe):
        self.machine = machine
        self.exe = exe

    def tree(self, title):
        r = self.machine.wine(self.exe, "tree", title, timeout=60)
        if r.returncode != 0:
            raise AssertionError("MsaaProbe tree %s: exit %d %s" % (title, r.returncode, r.stderr[-300:]))
        window, children = None, []
        for line in r.stdout.decode("utf-8").splitlines():
            f = line.split("\t")
            if f[0] == "window":
                window = {"role": int(f[1], 16), "state": int(f[2], 16), "name": f[3]}
            elif f[0] == "child":
                l, t, w, h = (int(v) for v in f[4].split(","))
                children.append({"id": int(f[1]), "role": int(f[2], 16), "state": int(f[3], 16),
                                 "rect": (l, t, l + w, t + h), "name": f[5], "value": f[6], "action": f[7]})
        return window, children

    def do(self, title, name):
        r = self.machine.wine(self.exe, "do", title, name, timeout=60)
        return r.returncode == 0

    def watch(self, title, seconds, out):
        """Starts recording the window's events into out; returns the process."""
        f = open(out, "wb")
        env = self.machine.env(WINEDEBUG="-all")
        return subprocess.Popen([self.machine.runner, self.exe, "events", title, str(seconds)], env=env,
                                stdout=f, stderr=subprocess.DEVNULL)


# MSAA roles and states the tests read.
ROLE_STATICTEXT, ROLE_TEXT, ROLE_PUSHBUTTON, ROLE_CHECKBUTTON, ROLE_PROGRESSBAR = 0x29, 0x2A, 0x2B, 0x2C, 0x30
STATE_UNAVAILABLE, STATE_FOCUSED, STATE_CHECKED, STATE_INVISIBLE, STATE_FOCUSABLE = 0x1, 0x4, 0x10, 0x8000, 0x100000


def collected_events(workdir):
    path = os.path.join(workdir, "collected.jsonl")
    events = []
    if not os.path.exists(path):
        return events
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            try:
                rec = json.loads(line)
            except ValueError:
                continue
            if isinstance(rec, list):
                events.extend(rec)
            else:
                events.append(rec)
    return events
