"""The guided session from a phone: the native program started with --share, its star following a
telescope in code (guided_session.py), and headless Chromium as the phone, opening the page by
the address the program printed (on loopback). Learn screws, each instruction read from the page,
each turn made on the telescope and Done pressed on the page only, until the page says
"collimated". The QR code in the window decodes to that address; the page is photographed in its
night view; once Share to phone is unchecked in the window, nothing listens."""

import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_collimation import PANEL_CORNER, SCREEN, client_rect, collimation_window, donut_on_sky  # noqa: E402
import x11_session  # noqa: E402
from guided_session import MAX_INSTRUCTIONS, SEEING_INTERVAL, STEP_TIMEOUT, Telescope  # noqa: E402
from harness import wait_until  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

ADDRESS = re.compile(r"http://[0-9.]+:(\d+)/([A-Za-z0-9_-]{22})/")
# The Share to phone check box in the Collimation window's client area, shown with More.
SHARE_BOX = (272 + 8 + 6, 340 + 8)
PHONE = (412, 860)  # a phone's page in CSS pixels
# Chromium as a fresh phone would be: no profile, no traffic of its own, no GPU.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", f"--window-size={PHONE[0]},{PHONE[1]}"]
PAGE_STATE = """const i = document.getElementById('instruction');
return {state: document.getElementById('state').textContent, screw: Number(i.dataset.screw || 0),
        turns: Number(i.dataset.turns || 0), done: !document.getElementById('done').disabled,
        night: document.body.classList.contains('night'), ground: getComputedStyle(document.body).backgroundColor};"""


def listening(port):
    with socket.socket() as s:
        s.settimeout(2)
        return s.connect_ex(("127.0.0.1", port)) == 0


class Phone(x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN

    @classmethod
    def prepare_session(cls):
        donut_on_sky(cls)
        session = cls.session
        session.start_program(args=["--share"], settle=False)
        session.x_command("xdotool", "windowmove", str(session.panel()["id"]), *(str(v) for v in PANEL_CORNER))
        wait_until(lambda: session.panel()["rect"][:2] == PANEL_CORNER, WINDOW_TIMEOUT, "the panel to move")
        cls.window = wait_until(lambda: collimation_window(session), WINDOW_TIMEOUT, "the Collimation window")
        printed = wait_until(lambda: ADDRESS.search(session.read_log("program")), WINDOW_TIMEOUT, "the address printed")
        cls.address, cls.port = printed.group(0), int(printed.group(1))
        cls.page_address = f"http://127.0.0.1:{cls.port}/{printed.group(2)}/"

    def setUp(self):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        self.profile = tempfile.mkdtemp(prefix="rz-phone-")
        for flag in CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"] + (["--no-sandbox"] if os.geteuid() == 0 else []):
            options.add_argument(flag)
        self.browser = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        self.browser.set_page_load_timeout(20)

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def page(self):
        return self.browser.execute_script(PAGE_STATE)

    def press(self, name):
        self.browser.find_element("id", name).click()

    def follow(self, telescope, done, what):
        """Lets the star twinkle until done(the page's state) is true; returns that state."""
        deadline = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < deadline:
            self.donut.move_shadow(*telescope.look())
            state = self.page()
            if done(state):
                return state
            time.sleep(SEEING_INTERVAL)
        self.fail(f"no {what} within {STEP_TIMEOUT} s: the page says {state['state']!r}")

    def shot(self, name):
        """The page as the phone shows it, kept beside the tests' output to be looked at."""
        path = os.path.abspath(f"phone-{name}.png")
        self.browser.save_screenshot(path)
        print(f"page photographed: {path}", flush=True)

    def test_1_guides_to_collimation_with_done_pressed_on_the_page(self):
        self.browser.get(self.page_address)
        telescope = Telescope()
        user = random.Random(5)
        state = self.follow(telescope, lambda s: s["state"] == "measuring", "reading")
        self.assertTrue(state["night"], "the page opens in its night view")
        self.assertEqual(state["ground"], "rgb(0, 0, 0)")
        self.shot("measuring")
        self.press("learn")
        learning_turns = instructions = 0
        while True:
            state = self.follow(telescope, lambda s: (s["screw"] and s["done"]) or s["state"] == "collimated",
                                "instruction or collimation")
            if state["state"] == "collimated":
                break
            if state["state"] == "learning":
                learning_turns += 1
            else:
                self.assertEqual(state["state"], "guiding")
                instructions += 1
                self.assertLessEqual(instructions, MAX_INSTRUCTIONS, "not collimated within the instructions allowed")
                if instructions == 1:
                    self.shot("guiding")
            telescope.turn(state["screw"], state["turns"] * (1 + user.uniform(-0.25, 0.25)))
            self.press("done")
            self.follow(telescope, lambda s: not s["screw"], "Done taken")
        self.shot("collimated")
        print(f"collimated from the page after {learning_turns} learning turns and {instructions} instructions",
              flush=True)
        self.assertGreaterEqual(learning_turns, 3)
        self.assertGreaterEqual(instructions, 1)

    def test_2_the_windows_code_reads_as_the_address_printed(self):
        shot = os.path.join(self.session.dir, "window.png")
        self.session.x_command("import", "-window", "root", shot)
        decoded = subprocess.run(["zbarimg", "-q", "--raw", shot], capture_output=True, text=True, timeout=30).stdout
        self.assertEqual(decoded.strip(), self.address)

    def test_3_nothing_listens_once_share_to_phone_is_off(self):
        self.assertTrue(listening(self.port))
        left, top = client_rect(self.session, self.window)[:2]
        self.session.quick_click(left + SHARE_BOX[0], top + SHARE_BOX[1])
        wait_until(lambda: not listening(self.port), WINDOW_TIMEOUT, "the server to stop listening")
        self.session.quick_click(left + SHARE_BOX[0], top + SHARE_BOX[1])
        wait_until(lambda: listening(self.port), WINDOW_TIMEOUT, "sharing on again")
        self.session.quick_click(left + SHARE_BOX[0], top + SHARE_BOX[1])
        wait_until(lambda: not listening(self.port), WINDOW_TIMEOUT, "the server to stop listening again")


if __name__ == "__main__":
    x11_session.main()
