#pragma once
// "Share to phone": the window's guidance on the phone page (PhonePage.cpp), served by the share
// server while the user has it on. What a page is sent is made only while one follows, twice a
// second; what the page's buttons ask for the window takes at its next reading.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Views.h"
#include "measure/Drawing.h"
#include "measure/GuidanceMath.h"
#include "share/ShareServer.h"
#include "toolkit/Canvas.h"

// What the window shows that the page shows too.
struct PhoneView {
    std::string state;        // "guiding", "collimated"...
    std::string instruction;  // the guidance's text
    std::string offset;       // "Offset 1.4 px (2.6 % of the radius) at 4 o'clock", or why none
    rz::measure::Turn turn;   // the turn asked for; screw 0 when none
    bool done = false, repeat = false, learn = false;  // which buttons may be pressed
};

class PhoneShare {
public:
    // Readings between two of what a page is sent: at ten a second, two a second.
    static constexpr int64_t kTicksPerUpdate = 5;

    // Starts serving at port (the first free from the default one where 0). Empty, or the
    // sentence why not.
    std::string Start(int32_t port);
    void Stop();
    bool On() const { return server_ != nullptr; }
    // "http://192.168.1.5:8720/TOKEN/"; empty while off.
    const std::string& Address() const { return address_; }
    // The address as a QR code, black modules on white with its quiet zone, in box.
    void PaintCode(tk::TCanvas& canvas, const tk::Rect& box) const;

    // Whether a page follows now, so that what it is sent is worth making.
    bool Followed() const { return server_ && server_->Clients() > 0; }
    void Send(const PhoneView& view, const ShownPicture& shown, const rz::measure::Drawing& drawing);
    std::vector<rz::share::Command> TakeCommands() { return server_ ? server_->TakeCommands() : std::vector<rz::share::Command>{}; }

private:
    std::unique_ptr<rz::share::ShareServer> server_;
    std::string address_;
    int32_t codeSize_ = 0;
    std::vector<bool> code_;  // codeSize_ x codeSize_ modules, row by row, dark where true
};

// The state a page is sent, as one line of JSON: the view, the picture as a PNG (base64) with its
// place in the window's picture box, and the drawing over it in that box's pixels.
std::string PhoneState(const PhoneView& view, const ShownPicture& shown, const rz::measure::Drawing& drawing);
