#!/usr/bin/env python3
"""An INDI camera driver for the INDI source's tests: it sends the frame the test asks for through
its SEND switch: a frame of 100 MiB, a FITS file cut short, a BLOB that is no FITS file, a frame in
another format, or the good FITS file named by RZ_BAD_CAMERA_FITS (which tells no pixel size: the
camera's CCD_INFO and CCD_BINNING do). indiserver runs it and speaks to
it on its standard input and output."""
import base64
import os
import sys
import xml.etree.ElementTree as ET

DEVICE = "Bad Camera"
KINDS = ["HUGE", "TRUNCATED", "TEXT", "JPEG", "GOOD"]


def send(text):
    sys.stdout.write(text)
    sys.stdout.flush()


def define():
    switches = "".join(f'<defSwitch name="{k}">Off</defSwitch>' for k in KINDS)
    send(f'<defTextVector device="{DEVICE}" name="DRIVER_INFO" label="Driver" group="General" state="Idle" perm="ro" timeout="0">'
         f'<defText name="DRIVER_NAME">{DEVICE}</defText><defText name="DRIVER_EXEC">bad_camera.py</defText>'
         f'<defText name="DRIVER_VERSION">1.0</defText><defText name="DRIVER_INTERFACE">2</defText></defTextVector>\n'
         f'<defSwitchVector device="{DEVICE}" name="SEND" label="Send" group="Main" state="Idle" perm="rw" rule="AtMostOne" timeout="0">'
         f'{switches}</defSwitchVector>\n'
         f'<defNumberVector device="{DEVICE}" name="CCD_INFO" label="CCD Information" group="Image Info" state="Idle" perm="ro" timeout="60">'
         f'<defNumber name="CCD_PIXEL_SIZE" label="Pixel size" format="%5.2f" min="1" max="40" step="0">5.2</defNumber>'
         f'<defNumber name="CCD_PIXEL_SIZE_X" label="Pixel size X" format="%5.2f" min="1" max="40" step="0">5.2</defNumber>'
         f'</defNumberVector>\n'
         f'<defNumberVector device="{DEVICE}" name="CCD_BINNING" label="Binning" group="Image Settings" state="Idle" perm="rw" timeout="60">'
         f'<defNumber name="HOR_BIN" label="X" format="%2.0f" min="1" max="4" step="1">2</defNumber>'
         f'<defNumber name="VER_BIN" label="Y" format="%2.0f" min="1" max="4" step="1">2</defNumber></defNumberVector>\n'
         f'<defBLOBVector device="{DEVICE}" name="CCD1" label="Image" group="Main" state="Idle" perm="ro" timeout="60">'
         f'<defBLOB name="CCD1" label="Image"/></defBLOBVector>\n')


def frame(kind):
    with open(os.environ["RZ_BAD_CAMERA_FITS"], "rb") as f:
        good = f.read()
    payload, fmt = {
        "HUGE": (bytes(100 << 20), ".fits"),
        "TRUNCATED": (good[: len(good) // 2], ".fits"),
        "TEXT": (b"this is no FITS file\n" * 200, ".fits"),
        "JPEG": (b"\xff\xd8\xff\xe0" + bytes(1000), ".jpg"),
        "GOOD": (good, ".fits"),
    }[kind]
    send(f'<setBLOBVector device="{DEVICE}" name="CCD1" state="Ok">'
         f'<oneBLOB name="CCD1" size="{len(payload)}" format="{fmt}">\n')
    encoded = base64.b64encode(payload)
    for start in range(0, len(encoded), 1 << 20):
        sys.stdout.write(encoded[start:start + (1 << 20)].decode())
    send("\n</oneBLOB></setBLOBVector>\n")


def main():
    parser = ET.XMLPullParser(events=("end",))
    parser.feed("<stream>")
    while True:
        chunk = os.read(0, 65536)
        if not chunk:
            return
        parser.feed(chunk)
        for _, element in parser.read_events():
            if element.tag == "getProperties":
                define()
            elif element.tag == "newSwitchVector" and element.get("name") == "SEND":
                for one in element:
                    if (one.text or "").strip() == "On":
                        frame(one.get("name"))


if __name__ == "__main__":
    main()
