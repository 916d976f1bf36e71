"""The process side shared by the test servers in tools/: starting in the
background with a pid file, stopping from that pid file, serving until
SIGTERM.

Each server binds its socket before `detach`, so whoever started it can
connect as soon as the starting command has returned."""

import os
import signal
import time


def add_arguments(ap):
    """--pidfile, --logfile, --daemon and --stop, the same for every server."""
    ap.add_argument("--pidfile")
    ap.add_argument("--logfile")
    ap.add_argument("--daemon", action="store_true")
    ap.add_argument("--stop", metavar="PIDFILE")


def stop(pidfile):
    """Ends the server whose pid the file holds (waiting up to 5 s) and
    removes the file. Nothing to stop is not an error."""
    try:
        with open(pidfile) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    for _ in range(50):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            break
        time.sleep(0.1)
    try:
        os.unlink(pidfile)
    except OSError:
        pass
    return 0


def _write_pid(pidfile, pid):
    with open(pidfile, "w") as f:
        f.write("%d\n" % pid)


def detach(args):
    """With --daemon: forks, the parent writes the child's pid and exits, the
    child leaves the session and writes to --logfile (or nowhere). Without:
    writes this process's pid if a pid file is asked for."""
    if not args.daemon:
        if args.pidfile:
            _write_pid(args.pidfile, os.getpid())
        return
    child = os.fork()
    if child > 0:
        if args.pidfile:
            _write_pid(args.pidfile, child)
        os._exit(0)
    os.setsid()
    devnull = os.open(os.devnull, os.O_RDWR)
    out = os.open(args.logfile, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644) if args.logfile else devnull
    os.dup2(devnull, 0)
    os.dup2(out, 1)
    os.dup2(out, 2)


def serve_until_term(server):
    """Serves until SIGTERM or Ctrl+C, then closes the listener."""
    def on_term(*_):
        raise KeyboardInterrupt()
    signal.signal(signal.SIGTERM, on_term)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0
