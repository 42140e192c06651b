"""Pointer and keyboard input through xdotool, shared by the Wine and the native sessions.
Mixed into a session class that runs a command on its display with x_command(*args)."""


class XInput:

    def move(self, x, y):
        # --sync waits for the pointer to move, so it would wait its whole time-out when the
        # pointer is already there.
        if self.pointer() != (x, y):
            self.x_command("xdotool", "mousemove", "--sync", str(x), str(y))

    def pointer(self):
        fields = dict(line.split("=", 1)
                      for line in self.x_command("xdotool", "getmouselocation", "--shell").decode().split())
        return int(fields["X"]), int(fields["Y"])

    def quick_click(self, x, y):
        """Press and release in one X request pair, quicker than any timer tick."""
        self.move(x, y)
        self.x_command("xdotool", "click", "1")

    def press(self, x, y):
        self.move(x, y)
        self.x_command("xdotool", "mousedown", "1")

    def release(self):
        self.x_command("xdotool", "mouseup", "1")

    def key(self, name):
        self.x_command("xdotool", "key", name)

    def type_text(self, text):
        self.x_command("xdotool", "type", "--delay", "20", text)
