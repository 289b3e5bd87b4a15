"""Runs KORVAT, waits for its main window and asks it to close as the title
bar's close button would (WM_DELETE_WINDOW), then checks the exit and the
database the program created.

    close_window.py <program> [database, by default dataast.sdb here]

SMOKE_RUNNER names a program to start it with (wine64 for korvat.exe),
SMOKE_ARGUMENT one argument to give it, SMOKE_TIMEOUT the seconds to wait
for the window (30)."""
import ctypes
import os
import sqlite3
import subprocess
import sys
import time

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", Window), ("message_type", Atom), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = Window
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                         ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
x.XInternAtom.restype = Atom
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XFree.argtypes = [ctypes.c_void_p]
# A window may go while the tree is walked (Wine makes and drops many): such
# an error is no failure, where Xlib's own handler would end the script.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda dpy, event: 0)
x.XSetErrorHandler.argtypes = [ErrorHandler]
x.XSetErrorHandler(ignore_errors)


def windows(dpy, w):
    root, parent = Window(), Window()
    children = ctypes.POINTER(Window)()
    n = ctypes.c_uint()
    if not x.XQueryTree(dpy, w, ctypes.byref(root), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(n)):
        return
    kids = [children[i] for i in range(n.value)]
    if children:
        x.XFree(children)
    for kid in kids:
        yield kid
        yield from windows(dpy, kid)


def title(dpy, w):
    name = ctypes.c_char_p()
    if x.XFetchName(dpy, w, ctypes.byref(name)) and name.value is not None:
        return name.value.decode("utf-8", "replace")
    return ""


def main():
    runner = os.environ.get("SMOKE_RUNNER")
    argument = os.environ.get("SMOKE_ARGUMENT")
    proc = subprocess.Popen(([runner] if runner else []) + [sys.argv[1]] +
                            ([argument] if argument else []))
    dpy = x.XOpenDisplay(None)
    if not dpy:
        sys.exit("smoke: no X display")
    main_window = None
    deadline = time.time() + float(os.environ.get("SMOKE_TIMEOUT", "30"))
    while time.time() < deadline and proc.poll() is None:
        for w in windows(dpy, x.XDefaultRootWindow(dpy)):
            # The caption changes from KORVAT once the database is loaded.
            if title(dpy, w).startswith("KORVAT - "):
                main_window = w
                break
        if main_window:
            break
        time.sleep(0.2)
    if not main_window:
        proc.kill()
        sys.exit("smoke: the main window with its loaded caption did not appear")

    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = main_window
    event.xclient.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x.XSendEvent(dpy, main_window, 0, 0, ctypes.byref(event))
    x.XFlush(dpy)
    try:
        code = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        sys.exit("smoke: the program did not end after its window was closed")
    if code != 0:
        sys.exit(f"smoke: the program ended with code {code}")

    database = sys.argv[2] if len(sys.argv) > 2 else "dataast.sdb"
    if not os.path.isfile(database):
        sys.exit(f"smoke: no database {database}")
    db = sqlite3.connect(database)
    columns = [row[1] for row in db.execute("pragma table_info(aset)")]
    if columns[:1] != ["noidx"] or len(columns) != 9:
        sys.exit(f"smoke: unexpected table aset {columns}")
    print("smoke: main window shown, closed cleanly, database created")


main()
