"""RGB pictures: what the X screen shows, parts of it, and PNG files of them.

The screen is read with XGetImage on the root window, which gives what the screen really
shows; a tool that rebuilds the picture window by window draws the cut-out parts of a
shaped window (the overlay's see-through pixels) black. Standard library only:
libX11 through ctypes."""

import ctypes
import os
import struct
import zlib

Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(-1)


class Picture:
    """An RGB image: a screenshot or a part of one."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, left, top, width, height):
        rows = bytearray()
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows += self.rgb[start:start + width * 3]
        return Picture(width, height, rows)

    def save_png(self, path):
        stride = self.width * 3
        raw = b"".join(b"\x00" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# The colours of the program's icon: a red ring and a green ring on a black ground.
PROGRAM_ICON_COLOURS = {"red", "green", "black"}


def icon_colours(icon):
    """Which of the program's icon colours the icon (width, height, ARGB pixels, as
    Session.x_icon reads them) shows, counting opaque pixels only."""
    seen = set()
    for argb in icon[2]:
        a, r, g, b = argb >> 24, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255
        if a < 128:
            continue
        if r > 160 and g < 80 and b < 80:
            seen.add("red")
        elif g > 160 and r < 80 and b < 80:
            seen.add("green")
        elif r < 40 and g < 40 and b < 40:
            seen.add("black")
    return seen


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [(name, ctypes.c_int) for name in ("width", "height", "xoffset", "format")] + \
               [("data", ctypes.c_void_p)] + \
               [(name, ctypes.c_int) for name in ("byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad",
                                                  "depth", "bytes_per_line", "bits_per_pixel")] + \
               [(name, ctypes.c_ulong) for name in ("red_mask", "green_mask", "blue_mask")]


def _xlib():
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultScreen.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XDisplayWidth.argtypes = lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XGetImage.restype = ctypes.POINTER(_XImage)
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    return lib


_X = None


def read_root(display):
    """The whole screen of the display (":N") as it shows now."""
    global _X
    _X = _X or _xlib()
    connection = _X.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        screen = _X.XDefaultScreen(connection)
        width, height = _X.XDisplayWidth(connection, screen), _X.XDisplayHeight(connection, screen)
        image = _X.XGetImage(connection, _X.XDefaultRootWindow(connection), 0, 0, width, height, ALL_PLANES,
                             Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage on the root window failed")
        try:
            return _to_rgb(image.contents)
        finally:
            _X.XDestroyImage(image)
    finally:
        _X.XCloseDisplay(connection)


def _to_rgb(image):
    masks = (image.red_mask, image.green_mask, image.blue_mask)
    if image.bits_per_pixel != 32 or masks != (0xFF0000, 0xFF00, 0xFF):
        raise ValueError(f"unexpected screen layout: {image.bits_per_pixel} bits a pixel, masks {masks}")
    data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    pixels = b"".join(data[y * image.bytes_per_line:y * image.bytes_per_line + image.width * 4]
                      for y in range(image.height))
    # Red, green and blue byte of each pixel, least significant byte first (0) or last.
    red, green, blue = (2, 1, 0) if image.byte_order == 0 else (1, 2, 3)
    rgb = bytearray(image.width * image.height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[red::4], pixels[green::4], pixels[blue::4]
    return Picture(image.width, image.height, rgb)
