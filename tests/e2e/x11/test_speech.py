"""Speak end to end: the native program started with --measure --speak in the test configuration
that writes each utterance to a WAV file (RERUZERE_SPEECH_WAV) instead of playing it, its star
following a telescope in code (guided_session.py). Each new instruction gives one utterance of
audible sound, with its words; a state that stays gives none."""

import glob
import math
import os
import re
import struct
import sys
import time
import unittest
import wave

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_collimation import PANEL_CORNER, SCREEN, client_rect, collimation_window, donut_on_sky  # noqa: E402
import x11_session  # noqa: E402
from guided_session import GOAL_ENTRY, SEEING_INTERVAL, GuidedSession, Telescope  # noqa: E402
from harness import wait_until  # noqa: E402
from live_measurement import WINDOW_TIMEOUT  # noqa: E402

TURN = re.compile(r"Screw (one|two|three), (one|three|five|seven|a|two) (sixteenths?|eighths?|quarters?|half) turn "
                  r"(clockwise|anticlockwise)$")
STEADY = 4  # s of a state that stays, in which nothing may be said


def utterances(folder):
    """[(words, seconds, RMS of the samples)] of every utterance written so far, in order."""
    said = []
    for path in sorted(glob.glob(os.path.join(folder, "*.wav"))):
        with wave.open(path) as wav:
            frames = wav.readframes(wav.getnframes())
            seconds = wav.getnframes() / wav.getframerate()
        samples = struct.unpack(f"<{len(frames) // 2}h", frames)
        rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))
        with open(path[:-4] + ".txt") as text:
            said.append((text.read().strip(), seconds, rms))
    return said


class Speech(x11_session.ProgramPerClass, unittest.TestCase):
    screen = SCREEN
    follow = GuidedSession.follow  # the star twinkling until the log says so; not its session's test

    @classmethod
    def prepare_session(cls):
        donut_on_sky(cls)
        session = cls.session
        cls.log = os.path.join(session.dir, "session.csv")
        cls.spoken = os.path.join(session.dir, "spoken")
        os.mkdir(cls.spoken)
        session.start_program(args=["--measure", "--speak", "--log", cls.log], settle=False,
                              env=dict(session.env, RERUZERE_SPEECH_WAV=cls.spoken))
        session.x_command("xdotool", "windowmove", str(session.panel()["id"]), *(str(v) for v in PANEL_CORNER))
        wait_until(lambda: session.panel()["rect"][:2] == PANEL_CORNER, WINDOW_TIMEOUT, "the panel to move")
        window = wait_until(lambda: collimation_window(session), WINDOW_TIMEOUT, "the Collimation window")
        left, top = client_rect(session, window)[:2]
        session.quick_click(left + GOAL_ENTRY[0], top + GOAL_ENTRY[1])

    def twinkle(self, telescope, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.donut.move_shadow(*telescope.look())
            time.sleep(SEEING_INTERVAL)

    def test_each_new_instruction_is_said_once_and_a_steady_state_not_at_all(self):
        telescope = Telescope()
        self.follow(telescope, lambda line: line["state"] == "measuring", "reading")
        self.twinkle(telescope, STEADY)
        self.assertEqual(utterances(self.spoken), [], "nothing is said while the window only measures")
        self.session.key("alt+l")
        for instruction in (1, 2, 3):
            line = self.follow(telescope, lambda line: line["screw"], f"learning turn {instruction}")
            self.twinkle(telescope, STEADY)  # the turn asked for stays until Done
            said = utterances(self.spoken)
            self.assertEqual(len(said), instruction, f"utterances after instruction {instruction}: {said}")
            words, seconds, rms = said[-1]
            self.assertRegex(words, TURN)
            self.assertIn(["one", "two", "three"][int(line["screw"]) - 1], words.split(",")[0].lower())
            self.assertGreater(seconds, 0.5, words)
            self.assertGreater(rms, 300, f"{words!r} is silent")
            telescope.turn(int(line["screw"]), float(line["turns"]))
            self.session.key("Return")
            self.follow(telescope, lambda line: not line["screw"], "Done taken")
        print("said:", "; ".join(words for words, _, _ in utterances(self.spoken)), flush=True)


if __name__ == "__main__":
    x11_session.main()
