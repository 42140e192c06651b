/*
 * Holds the phone's page as one constant text and hands it out unchanged. In the page, each
 * event's JSON goes to show(), which sets the words and buttons and loads the PNG; the image's
 * onload then calls draw(), so the circles are drawn with the picture they belong to. Without a
 * picture, show() calls draw() itself, which leaves the canvas black. A pressed button posts its
 * own name and stays disabled until the next state sets it again. The addresses "events", "done",
 * "repeat" and "learn" are relative, so they resolve beneath the address the page was opened at.
 */
#include "PhonePage.h"

namespace {

// The events (PhoneShare.cpp) carry the state as JSON; the page draws the picture and the drawing
// over it on a canvas, in red on black in the night view (the default, which keeps the eyes
// adapted to the dark) and in the window's colours in the day view.
constexpr char kPage[] = R"PAGE(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Collimation</title>
<style>
body { margin: 0; padding: 2vw; font-family: sans-serif; background: #fff; color: #000; }
body.night { background: #000; color: #e00; }
canvas { display: block; width: min(92vw, 42vh); height: min(92vw, 42vh); margin: 0 auto; background: #000; }
#offset { font-size: 4.5vw; text-align: center; margin-top: 1vw; }
#state { font-size: 8vw; font-weight: bold; text-align: center; text-transform: capitalize; }
#instruction { font-size: 6vw; text-align: center; min-height: 3.6em; }
.row { display: flex; gap: 3vw; margin-top: 3vw; }
button { flex: 1; font-size: 7vw; padding: 3.5vw 0; border-radius: 3vw; border: 0.6vw solid currentColor;
         background: #ddd; color: #000; }
body.night button { background: #300; color: #f22; }
button:disabled { opacity: 0.3; }
body.night input { accent-color: #c00; }
#foot { display: flex; justify-content: space-between; font-size: 4.5vw; margin-top: 3vw; }
</style></head>
<body class="night">
<canvas id="picture" width="256" height="256"></canvas>
<div id="offset"></div>
<div id="state">Connecting</div>
<div id="instruction"></div>
<div class="row"><button id="done" disabled>Done</button><button id="repeat" disabled>Repeat</button></div>
<div class="row"><button id="learn" disabled>Learn screws</button></div>
<div id="foot"><label><input type="checkbox" id="night" checked> Night view</label><span id="link"></span></div>
<script>
"use strict";
const $ = (id) => document.getElementById(id);
const canvas = $("picture"), pen = canvas.getContext("2d");
let shown = null;
const picture = new Image();
picture.onload = draw;

// In the night view the picture is a dimmer red than the drawing over it, so the circles show.
function colour(rgb, night, second) {
  if (night) return second ? "#ff8080" : "#ff3030";
  return "#" + rgb.toString(16).padStart(6, "0");
}

function draw() {
  const night = document.body.classList.contains("night");
  pen.globalCompositeOperation = "source-over";
  pen.fillStyle = "#000";
  pen.fillRect(0, 0, canvas.width, canvas.height);
  if (!shown || !shown.picture) return;
  pen.drawImage(picture, shown.picture.x, shown.picture.y);
  if (night) {
    pen.globalCompositeOperation = "multiply";
    pen.fillStyle = "#a00000";
    pen.fillRect(0, 0, canvas.width, canvas.height);
    pen.globalCompositeOperation = "source-over";
  }
  pen.lineWidth = 1.5;
  shown.circles.forEach((c, i) => {
    pen.strokeStyle = colour(c.colour, night, i > 0);
    pen.setLineDash(night && i > 0 ? [4, 3] : []);
    pen.beginPath();
    pen.arc(c.x, c.y, c.r, 0, 2 * Math.PI);
    pen.stroke();
  });
  pen.setLineDash([]);
  shown.strokes.forEach((s) => {
    pen.strokeStyle = colour(s.colour, night, false);
    pen.beginPath();
    pen.moveTo(s.x1, s.y1);
    pen.lineTo(s.x2, s.y2);
    pen.stroke();
  });
}

function show(state) {
  shown = state;
  $("offset").textContent = state.offset;
  $("state").textContent = state.state;
  const instruction = $("instruction");
  instruction.textContent = state.instruction;
  instruction.dataset.screw = state.screw;
  instruction.dataset.turns = state.turns;
  ["done", "repeat", "learn"].forEach((name) => { $(name).disabled = !state.enabled[name]; });
  if (state.picture) picture.src = "data:image/png;base64," + state.picture.png;
  else draw();
}

["done", "repeat", "learn"].forEach((name) => {
  $(name).addEventListener("click", () => {
    $(name).disabled = true;
    fetch(name, { method: "POST", cache: "no-store" }).catch(() => {});
  });
});
$("night").addEventListener("change", (e) => {
  document.body.classList.toggle("night", e.target.checked);
  draw();
});

const events = new EventSource("events");
events.onmessage = (message) => { show(JSON.parse(message.data)); $("link").textContent = ""; };
events.onerror = () => { $("link").textContent = "Reconnecting…"; };
</script>
</body></html>
)PAGE";

}  // namespace

// The view points into a constant that lives as long as the program, and its length is found from
// the ending zero. The script reads the keys PhoneState writes, so the two must change together,
// and its canvas is 256 by 256 like the window's picture box, so positions need no scaling.
// Colours arrive as numbers and are padded to six digits: 255 becomes #0000ff. At night the
// picture is multiplied by #a00000, so grey 200 becomes red 200 * 160 / 255, about 125, while the
// circles drawn afterwards keep their full brightness.
std::string_view PhonePage() { return kPage; }
