#!/usr/bin/env python3
"""A picture of KWin's screen, for the end-to-end scenarios.

KWin writes the picture's pixels into a pipe that the caller hands over with
the call, and says in its answer how they are laid out.

    kwin_picture.py FILE.png
"""

import os
import subprocess
import sys

from gi.repository import Gio, GLib

# QImage's 32-bit formats, as KWin names them, and their bytes in memory on
# a little-endian machine.
LAYOUTS = {4: "bgra", 5: "bgra", 6: "bgra", 17: "rgba", 18: "rgba"}


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    # The list holds a copy of the pipe's end: KWin's end of writing is then
    # the only one left open, and its closing ends the picture.
    handed = Gio.UnixFDList()
    handed.append(write_end)
    os.close(write_end)
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        "CaptureWorkspace", GLib.Variant("(a{sv}h)", ({}, 0)), GLib.VariantType("(a{sv})"),
        Gio.DBusCallFlags.NONE, 10000, handed, None)
    del handed
    with os.fdopen(read_end, "rb") as pipe:
        pixels = pipe.read()
    info = reply.unpack()[0]
    width, height, stride = info["width"], info["height"], info["stride"]
    layout = LAYOUTS.get(info["format"])
    if layout is None or len(pixels) < stride * height:
        sys.exit(f"an unknown picture: {info}, {len(pixels)} bytes")
    rows = b"".join(pixels[y * stride:y * stride + width * 4] for y in range(height))
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", f"{layout}:-",
                    sys.argv[1]], input=rows, check=True)


if __name__ == "__main__":
    main()
