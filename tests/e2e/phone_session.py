"""The guided session from a phone, the same for the native program and the Windows program under
Wine: the program started with --share, its star following a telescope in code (guided_session.py),
and headless Chromium as the phone, opening the page by the address the program printed (on
loopback). Learn screws, each instruction read from the page, each turn made on the telescope and
Done pressed on the page only, until the page says "collimated". The QR code in the window decodes
to that address; the page is photographed in its night view; once Share to phone is unchecked in
the window, nothing listens."""

import base64
import os
import random
import re
import shutil
import socket
import subprocess
import tempfile
import time

from guided_session import MAX_INSTRUCTIONS, SEEING_INTERVAL, STEP_TIMEOUT, Telescope
from harness import wait_until
from live_measurement import WINDOW_TIMEOUT
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ADDRESS = re.compile(r"http://[0-9.]+:(\d+)/([A-Za-z0-9_-]{22})/")
# The Share to phone check box in the Collimation window's client area, shown with More.
SHARE_BOX = (272 + 8 + 6, 340 + 8)
PHONE = (412, 860)  # a phone's page in CSS pixels
# Chromium as a fresh phone would be: no profile, no traffic of its own, no GPU.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync"]
PAGE_STATE = """const i = document.getElementById('instruction');
return {state: document.getElementById('state').textContent, screw: Number(i.dataset.screw || 0),
        turns: Number(i.dataset.turns || 0), done: !document.getElementById('done').disabled,
        night: document.body.classList.contains('night'), ground: getComputedStyle(document.body).backgroundColor};"""


def listening(port):
    with socket.socket() as s:
        s.settimeout(2)
        return s.connect_ex(("127.0.0.1", port)) == 0


class PhoneSession:
    """Mixed into a platform's test class (before unittest.TestCase) whose session runs the program
    with --share and a DonutWindow `donut` beneath the circles, and which gives `platform` (a name
    for the screenshots), `printed` (the program's output so far) and click_share_box()."""

    @classmethod
    def take_address(cls):
        printed = wait_until(lambda: ADDRESS.search(cls.printed()), WINDOW_TIMEOUT, "the address printed")
        cls.address, cls.port = printed.group(0), int(printed.group(1))
        cls.page_address = f"http://127.0.0.1:{cls.port}/{printed.group(2)}/"

    def setUp(self):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        # A phone's screen: a desktop window is never as narrow.
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": {"width": PHONE[0], "height": PHONE[1], "pixelRatio": 1}})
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
        path = os.path.abspath(f"phone-{self.platform}-{name}.png")
        # The whole page, should it be taller than the phone's screen.
        size = self.browser.execute_cdp_cmd("Page.getLayoutMetrics", {})["cssContentSize"]
        shot = self.browser.execute_cdp_cmd("Page.captureScreenshot", {
            "captureBeyondViewport": True, "clip": {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}})
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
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
        subprocess.run(["import", "-window", "root", shot], env=self.session.env, check=True, timeout=30)
        decoded = subprocess.run(["zbarimg", "-q", "--raw", shot], capture_output=True, text=True, timeout=30).stdout
        self.assertEqual(decoded.strip(), self.address)

    def test_3_nothing_listens_once_share_to_phone_is_off(self):
        self.assertTrue(listening(self.port))
        self.click_share_box()
        wait_until(lambda: not listening(self.port), WINDOW_TIMEOUT, "the server to stop listening")
        self.click_share_box()
        wait_until(lambda: listening(self.port), WINDOW_TIMEOUT, "sharing on again")
        self.click_share_box()
        wait_until(lambda: not listening(self.port), WINDOW_TIMEOUT, "the server to stop listening again")
