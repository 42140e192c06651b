"""Watches an X display for top-level windows being mapped, to time a program's start-up up to the
moment its windows are on screen. Talks to libX11 through ctypes (standard library only): the
root window's SubstructureNotify events report every map of a top-level window as it happens."""

import ctypes
import select
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class _MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", _MapEvent), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33


class _Attributes(ctypes.Structure):
    # Only the leading geometry fields are read; the rest of XWindowAttributes is room.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("rest", ctypes.c_byte * 256)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class MapWatcher:
    """Reports the maps of top-level windows on one display, with the time each was seen."""

    def __init__(self, display):
        self._x = x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        for name in ("XFlush", "XPending", "XConnectionNumber", "XCloseDisplay"):
            getattr(x, name).argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Attributes)]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
        # A window can be gone by the time its size is asked for; Xlib's default handler
        # would end this process for that.
        self._on_error = _ERROR_HANDLER(lambda display, error: 0)
        x.XSetErrorHandler(self._on_error)
        self._display = x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open X display {display}")
        x.XSelectInput(self._display, x.XDefaultRootWindow(self._display), SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self._display)
        self._fd = x.XConnectionNumber(self._display)

    def close(self):
        self._x.XCloseDisplay(self._display)

    def _maps(self, timeout):
        """(time, width, height, window) of each map seen within timeout seconds, as they come."""
        deadline = time.monotonic() + timeout
        event = _Event()
        while True:
            while self._x.XPending(self._display):
                self._x.XNextEvent(self._display, ctypes.byref(event))
                seen = time.monotonic()
                if event.type == MAP_NOTIFY:
                    attributes = _Attributes()
                    if self._x.XGetWindowAttributes(self._display, event.xmap.window, ctypes.byref(attributes)):
                        yield seen, attributes.width, attributes.height, event.xmap.window
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return
            select.select([self._fd], [], [], remaining)

    def request_close(self, window):
        """Asks a window to close as a window manager does: WM_DELETE_WINDOW."""
        event = _Event()
        message = event.xclient
        message.type, message.window, message.format = CLIENT_MESSAGE, window, 32
        message.message_type = self._x.XInternAtom(self._display, b"WM_PROTOCOLS", 0)
        message.data[0] = self._x.XInternAtom(self._display, b"WM_DELETE_WINDOW", 0)
        self._x.XSendEvent(self._display, window, 0, 0, ctypes.byref(event))
        self._x.XFlush(self._display)

    def drain(self):
        """Forgets the maps seen so far."""
        for _ in self._maps(0):
            pass

    def wait_for(self, sizes, timeout):
        """Waits until one window of each of the given sizes (width, height) has been mapped
        and returns the time the last of them was seen; self.windows then maps each size to
        its window."""
        missing = list(sizes)
        self.windows = {}
        for seen, width, height, window in self._maps(timeout):
            if (width, height) in missing:
                missing.remove((width, height))
                self.windows[(width, height)] = window
                if not missing:
                    return seen
        raise TimeoutError(f"windows of sizes {missing} were not mapped within {timeout} s")
