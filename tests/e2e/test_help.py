"""The Help button as a user meets it: each click starts the help viewer from the Windows
folder on the help file beside the program; without a viewer an error box names the file
and the panel works on after it; an hh.exe lying in the program's folder or the current
folder is never the one started; and Wine's own viewer opens the help file.

The stand-in viewer (fake_hh/fake_hh.cpp) is built beside the probe."""

import copy
import os
import re
import shutil
import signal
import struct
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from overlay_geometry import RED, SCREENS, circles  # noqa: E402

HELP_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "help")

SCREEN = (1920, 1080)
# The program runs from a folder with a blank in its name: the viewer's command line
# carries the folder unquoted.
PROGRAM_FOLDER = "Star Tools"
HELP_TITLE = "Reruzere Help"
WS_DISABLED = 0x08000000

# Points in the panel's client area: the middle of the Help button and of UpDown1's upper
# arrow, which grows the outer circle.
HELP_BUTTON = (549 + 69 // 2, 4 + 24 // 2)
OUTER_GROW = (96 + 17 // 2, 112 + 38 // 4)


def help_file_name(exe):
    return os.path.basename(exe)[:-4] + ".chm"


def log_of(viewer):
    """Where a stand-in viewer at that path logs its starts."""
    return os.path.splitext(viewer)[0] + ".log"


def read_lines(path):
    try:
        with open(path) as log:
            return log.read().splitlines()
    except FileNotFoundError:
        return []


class HelpSession(harness.Session):
    """A session whose program runs from a copy of its own, beside the help file, in a
    folder named PROGRAM_FOLDER; the harness starts it in the session's folder. Both folders
    hold a planted stand-in viewer, where a search for a bare "hh.exe" looks before the
    Windows folder, so that a start of either shows in its log."""

    def __init__(self, viewer, folder=PROGRAM_FOLDER):
        """viewer: "stand-in", "wine" or None, what the Windows folder's hh.exe is; folder: the
        name of the program's folder."""
        super().__init__(harness.config, *SCREEN)
        try:
            source = harness.config.exe
            self.folder = os.path.join(self.dir, folder)
            os.makedirs(self.folder)
            self.config = copy.copy(harness.config)
            self.config.exe = os.path.join(self.folder, os.path.basename(source))
            shutil.copy2(source, self.config.exe)
            shutil.copy2(os.path.join(os.path.dirname(source), help_file_name(source)), self.folder)

            self.stand_in = os.path.join(os.path.dirname(harness.config.probe), "fake_hh.exe")
            self.planted = [os.path.join(folder, "hh.exe") for folder in (self.folder, self.dir)]
            for path in self.planted:
                shutil.copy2(self.stand_in, path)

            windows = os.path.join(self.prefix, "drive_c", "windows")
            self.viewer = os.path.join(windows, "hh.exe")
            # The prefix's big files are hard links into the template: Wine's viewer is set
            # aside by renaming, and nothing is ever written in place.
            self.wine_viewer = os.path.join(windows, "hh-wine.exe")
            os.rename(self.viewer, self.wine_viewer)
            if viewer:
                shutil.copy2({"stand-in": self.stand_in, "wine": self.wine_viewer}[viewer], self.viewer)

            self.start_program(windows=2)
            visible = self.visible_windows()
            self.panel_hwnd = harness.panel_window(visible)["hwnd"]
            self.own = {harness.overlay_window(visible)["hwnd"], self.panel_hwnd}
        except BaseException:
            self.stop()
            raise

    def command_line(self):
        """What the viewer should be started with."""
        return "hh.exe " + harness.windows_path(self.folder) + "\\" + help_file_name(self.config.exe)

    def viewer_log(self):
        """The command lines the Windows folder's stand-in viewer was started with."""
        with open(log_of(self.viewer), encoding="utf-8") as log:
            return log.read().splitlines()

    def planted_started(self):
        """The planted viewers that were started."""
        return [path for path in self.planted if read_lines(log_of(path))]

    def panel(self):
        return next(w for w in self.windows()["windows"] if w["hwnd"] == self.panel_hwnd)

    def click_panel(self, client_point):
        panel = self.panel()
        self.raise_window(panel)
        self.click(panel["client"][0] + client_point[0], panel["client"][1] + client_point[1])

    def new_windows(self):
        """The program's visible top-level windows other than the overlay and the panel."""
        return [w for w in self.visible_windows() if w["hwnd"] not in self.own]

    def outer_circle_height(self):
        """The outer circle's height on screen, along the column through its centre (left
        of the panel, and reaching above and below where a message box stands)."""
        left, top, side = SCREENS[SCREEN]["overlay"]
        x = round(circles(SCREEN)[0][0])
        shot = self.screenshot()
        rows = [y for y in range(top, min(top + side, SCREEN[1])) if shot.pixel(x, y) == RED]
        return rows[-1] - rows[0] + 1 if rows else 0

    def viewer_pids(self):
        """Unix PIDs of the prefix's processes that run an hh.exe, whichever copy."""
        pids = []
        for pid in self.prefix_processes():
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    program = cmdline.read().split(b"\0")[0]
            except OSError:
                continue
            # Wine shows a process's Windows command line as its Unix one.
            if re.split(rb"[\\/]", program)[-1].lower() == b"hh.exe":
                pids.append(pid)
        return pids

    def end_viewers(self):
        """Ends the viewers the program started, by PID."""
        for pid in self.viewer_pids():
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        harness.wait_until(lambda: not self.viewer_pids(), harness.EXIT_TIMEOUT, "the viewers to end")


class ViewerSessionTest(harness.SessionPerClass, unittest.TestCase):
    """One session for the class, with the viewer named by `viewer` (or none) in the Windows
    folder."""

    viewer = None
    folder = PROGRAM_FOLDER

    @classmethod
    def new_session(cls):
        return HelpSession(cls.viewer, cls.folder)

    def assertNothingPlantedStarted(self):
        self.assertEqual(self.session.planted_started(), [])


class WithStandInViewer(ViewerSessionTest):
    """The Windows folder holds a stand-in viewer that logs its command line and ends."""

    viewer = "stand-in"

    def test_each_click_starts_one_viewer_on_the_help_file(self):
        session = self.session
        log = log_of(session.viewer)
        for count in range(1, 4):
            session.click_panel(HELP_BUTTON)
            harness.wait_until(lambda: len(read_lines(log)) >= count or session.planted_started(),
                               harness.START_TIMEOUT, f"viewer start {count}")
            self.assertNothingPlantedStarted()
        # Input is handled in order: once a later click has shown its effect, every Help
        # click has been handled, and a viewer it started exists, so it is awaited below.
        height = session.outer_circle_height()
        session.click_panel(OUTER_GROW)
        harness.wait_for_change(session.outer_circle_height, height, "the outer circle to grow")
        harness.wait_until(lambda: not session.viewer_pids(), harness.EXIT_TIMEOUT, "the stand-in viewers to end")

        self.assertEqual(read_lines(log), [session.command_line()] * 3)
        self.assertNothingPlantedStarted()


class FromAFolderTheAnsiCodePageCannotSpell(ViewerSessionTest):
    """The program in a folder whose name needs Unicode: the viewer gets the path unchanged."""

    viewer = "stand-in"
    folder = "Télescope Ωmega"

    def test_help_starts_the_viewer_with_the_folders_own_name(self):
        session = self.session
        session.click_panel(HELP_BUTTON)
        harness.wait_until(lambda: os.path.exists(log_of(session.viewer)) or session.planted_started(),
                           harness.START_TIMEOUT, "the viewer to start")
        harness.wait_until(lambda: not session.viewer_pids(), harness.EXIT_TIMEOUT, "the stand-in viewer to end")
        self.assertEqual(session.viewer_log(), [session.command_line()])
        self.assertNothingPlantedStarted()


class WithoutViewer(ViewerSessionTest):
    """No hh.exe in the Windows folder; the planted ones are where a search would find them."""

    DISMISSALS = {
        "Enter key": lambda session, box, ok: session.key("Return"),
        "click on OK": lambda session, box, ok: session.click(
            box["client"][0] + (ok["rect"][0] + ok["rect"][2]) // 2,
            box["client"][1] + (ok["rect"][1] + ok["rect"][3]) // 2),
    }

    def close_boxes(self):
        """Closes a box that a failed check left open, so the next case starts without it."""
        for box in self.session.new_windows():
            self.session.close(box)
        harness.wait_until(lambda: not self.session.new_windows(), harness.SETTLE_TIMEOUT, "the box to close")

    def test_error_box_names_the_help_file_and_the_panel_works_on(self):
        for way, dismiss in self.DISMISSALS.items():
            with self.subTest(dismissed_by=way):
                try:
                    self.check_error_box(dismiss)
                finally:
                    self.close_boxes()

    def check_error_box(self, dismiss):
        session = self.session
        session.click_panel(HELP_BUTTON)
        boxes = harness.wait_until(lambda: session.new_windows() or session.planted_started(),
                                   harness.START_TIMEOUT, "an error box")
        self.assertNothingPlantedStarted()
        self.assertEqual([(w["caption"], w["class"]) for w in boxes], [("Error", "#32770")])
        box = boxes[0]
        children = session.probe("children", str(box["hwnd"]))["children"]
        texts = [c["text"] for c in children if c["class"] == "Static" and c["text"]]
        self.assertEqual(texts, ["Problem locating << " + help_file_name(session.config.exe) + " >>"])
        buttons = [c for c in children if c["class"] == "Button"]
        self.assertEqual([b["text"] for b in buttons], ["OK"])
        self.assertEqual(len([c for c in children if c["icon"]]), 1, "the box should show an icon")
        # Its caption shows the program's icon, which Wine hands on to X.
        icon = session.x_icon(box["xwindow"])
        self.assertIsNotNone(icon, "the box should carry the program's icon")
        self.assertEqual(harness.pictures.icon_colours(icon), harness.pictures.PROGRAM_ICON_COLOURS)
        # Modal: the panel takes no input while the box is up.
        self.assertTrue(session.panel()["style"] & WS_DISABLED, "the panel should be disabled under the box")

        dismiss(session, box, buttons[0])
        harness.wait_until(lambda: not session.new_windows(), harness.SETTLE_TIMEOUT, "the box to close")
        self.assertFalse(session.panel()["style"] & WS_DISABLED)
        session.settle()
        height = session.outer_circle_height()
        session.click_panel(OUTER_GROW)
        self.assertGreater(harness.wait_for_change(session.outer_circle_height, height, "the outer circle to grow"),
                           height)
        self.assertNothingPlantedStarted()


class WithWineViewer(ViewerSessionTest):
    """Wine's own viewer in the Windows folder. Its page pane may stay blank without Wine's
    HTML engine; its window is made from what the help file says."""

    viewer = "wine"

    def tearDown(self):
        self.session.end_viewers()

    def test_click_opens_the_help_file(self):
        session = self.session

        def help_windows():
            return [w for w in session.probe("windows", "hh.exe")["windows"]
                    if w["visible"] and w["caption"] == HELP_TITLE]

        session.click_panel(HELP_BUTTON)
        harness.wait_until(lambda: help_windows() or session.planted_started(), harness.START_TIMEOUT,
                           f"a viewer window captioned {HELP_TITLE}")
        self.assertNothingPlantedStarted()
        self.assertEqual(len(help_windows()), 1)
        self.assertEqual(len(session.viewer_pids()), 1)


# ----------------------------------------------------------------------------- the file


def read_chm(path):
    """The directory of a compiled help file, {name: (section, offset, length)}, and the
    file's bytes with where section 0's content starts."""

    def encint(data, at):
        value = 0
        while True:
            byte = data[at]
            at += 1
            value = (value << 7) | (byte & 0x7F)
            if byte < 0x80:
                return value, at

    with open(path, "rb") as chm:
        data = chm.read()
    signature, version = struct.unpack_from("<4sI", data, 0)
    if signature != b"ITSF" or version != 3:
        raise ValueError(f"{path}: not a version 3 ITSF file: {signature!r} {version}")
    directory_at, directory_size, content_at = struct.unpack_from("<QQQ", data, 0x48)
    directory = data[directory_at:directory_at + directory_size]
    if directory[:4] != b"ITSP":
        raise ValueError(f"{path}: no ITSP directory header")
    header_size, = struct.unpack_from("<I", directory, 0x08)
    chunk_size, = struct.unpack_from("<I", directory, 0x10)
    chunk_count, = struct.unpack_from("<I", directory, 0x2C)
    entries = {}
    for index in range(chunk_count):
        chunk = directory[header_size + index * chunk_size:header_size + (index + 1) * chunk_size]
        if chunk[:4] != b"PMGL":  # index chunks only repeat names
            continue
        at, end = 0x14, chunk_size - struct.unpack_from("<I", chunk, 4)[0]
        while at < end:
            size, at = encint(chunk, at)
            name, at = chunk[at:at + size].decode("utf-8"), at + size
            section, at = encint(chunk, at)
            offset, at = encint(chunk, at)
            length, at = encint(chunk, at)
            entries[name] = (section, offset, length)
    return entries, data, content_at


def system_records(entries, data, content_at):
    """The #SYSTEM file's text records {code: text}: 0 contents file, 1 index, 2 default topic,
    3 title. It is stored uncompressed, in section 0. The other records are binary (the
    compiler's time stamp among them), so they are skipped rather than decoded."""
    section, offset, length = entries["/#SYSTEM"]
    if section != 0:
        raise ValueError("#SYSTEM is not in section 0")
    system = data[content_at + offset:content_at + offset + length]
    records, at = {}, 4
    while at + 4 <= len(system):
        code, size = struct.unpack_from("<HH", system, at)
        if code <= 3:
            records[code] = system[at + 4:at + 4 + size].split(b"\0")[0].decode("cp1252")
        at += 4 + size
    return records


class HelpFile(unittest.TestCase):
    """The help file built beside the program holds the title and the pages the viewer needs."""

    @classmethod
    def setUpClass(cls):
        exe = harness.config.exe
        cls.entries, data, content_at = read_chm(os.path.join(os.path.dirname(exe), help_file_name(exe)))
        cls.system = system_records(cls.entries, data, content_at)

    def missing(self, names):
        return [name for name in names if "/" + name not in self.entries]

    def test_title_and_start_files_are_named_and_present(self):
        self.assertEqual(self.system.get(3), HELP_TITLE)
        # The contents file, the index and the default topic.
        names = [self.system.get(code) for code in (0, 1, 2)]
        self.assertNotIn(None, names)
        self.assertEqual(self.missing(names), [])

    def test_every_contents_entry_has_its_page(self):
        with open(os.path.join(HELP_SOURCES, self.system[0]), encoding="cp1252") as contents:
            pages = {link.split("#")[0] for link in re.findall(r'name="Local" value="([^"]+)"', contents.read())}
        self.assertTrue(pages)
        self.assertEqual(self.missing(sorted(pages)), [])


if __name__ == "__main__":
    harness.main()
