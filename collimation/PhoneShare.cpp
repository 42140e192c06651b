/*
 * Serves the guidance to phones and turns what the window shows into the JSON their page reads.
 * Start opens the server and keeps its address both as text and as the modules of a QR code, which
 * PaintCode draws without encoding again; Stop clears all of these together. Send passes each new
 * state through PhoneState to the server, and does nothing while sharing is off.
 */
#include "PhoneShare.h"

#include <qrcodegen.hpp>

#include <cstdio>

#include "PhonePage.h"
#include "stb/PngWrite.h"

namespace {

constexpr int32_t kQuietZone = 2;  // modules of white around the code, which readers need

void AppendJson(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (uint8_t(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else out += c;
    }
    out += '"';
}

// Two decimals are fine enough for pixels and keep the message short: 12.3456 is sent as 12.35.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four digits of six; missing bytes count as zero and
        // their digits become '='. The single byte 0x4D gives 19, 16 and two fillers: "TQ==".
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += kDigits[n >> 18 & 63];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// The shown picture is grey (ShowInBox): one channel is a third of the bytes to compress and send.
std::string PicturePng(const tk::Bitmap& pixels) {
    std::vector<uint8_t> grey(pixels.Pixels.size());
    // The cast keeps the lowest byte, which in a grey pixel equals the other channels: 0xC8C8C8
    // gives 200.
    for (size_t i = 0; i < pixels.Pixels.size(); ++i) grey[i] = uint8_t(pixels.Pixels[i]);
    return Base64(WritePngGrey(grey.data(), pixels.Width, pixels.Height));
}

}  // namespace

std::string PhoneShare::Start(int32_t port) {
    std::string error;
    server_ = rz::share::ShareServer::Start(std::string(PhonePage()), port, error);
    // On failure the address and code are not touched, and On() is false.
    if (!server_) return "Cannot share: " + error + ".";
    address_ = server_->Address(rz::share::LanHost());
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(address_.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
    codeSize_ = code.getSize();
    code_.assign(size_t(codeSize_) * size_t(codeSize_), false);
    for (int32_t y = 0; y < codeSize_; ++y)
        for (int32_t x = 0; x < codeSize_; ++x) code_[size_t(y) * size_t(codeSize_) + size_t(x)] = code.getModule(x, y);
    return "";
}

void PhoneShare::Stop() {
    server_.reset();
    address_.clear();
    code_.clear();
    codeSize_ = 0;
}

void PhoneShare::PaintCode(tk::TCanvas& canvas, const tk::Rect& box) const {
    if (!codeSize_) return;
    const int32_t modules = codeSize_ + 2 * kQuietZone;
    // A whole number of pixels per module keeps the squares equal. In a box of 90, a code of 29
    // modules is 33 with its margins, so the scale is 2 and the 66 pixels are centred 12 from each
    // side. In a box too small for one pixel per module, the code runs over the edges.
    const int32_t scale = std::max(1, std::min(box.Width(), box.Height()) / modules);
    const int32_t left = box.Left + (box.Width() - modules * scale) / 2, top = box.Top + (box.Height() - modules * scale) / 2;
    canvas.FillRect({left, top, left + modules * scale, top + modules * scale}, tk::clWhite);
    for (int32_t y = 0; y < codeSize_; ++y)
        for (int32_t x = 0; x < codeSize_; ++x)
            if (code_[size_t(y) * size_t(codeSize_) + size_t(x)]) {
                const int32_t mx = left + (x + kQuietZone) * scale, my = top + (y + kQuietZone) * scale;
                canvas.FillRect({mx, my, mx + scale, my + scale}, tk::clBlack);
            }
}

void PhoneShare::Send(const PhoneView& view, const ShownPicture& shown, const rz::measure::Drawing& drawing) {
    if (server_) server_->Publish(PhoneState(view, shown, drawing));
}

std::string PhoneState(const PhoneView& view, const ShownPicture& shown, const rz::measure::Drawing& drawing) {
    std::string out = "{\"state\":";
    AppendJson(out, view.state);
    out += ",\"instruction\":";
    AppendJson(out, view.instruction);
    out += ",\"offset\":";
    AppendJson(out, view.offset);
    out += ",\"screw\":" + std::to_string(view.turn.screw) + ",\"turns\":" + Number(view.turn.turns);
    // Starting from a std::string makes + join text; two plain literals cannot be added. The page
    // looks these keys up by its buttons' ids.
    out += std::string(",\"enabled\":{\"done\":") + (view.done ? "true" : "false") +
           ",\"repeat\":" + (view.repeat ? "true" : "false") + ",\"learn\":" + (view.learn ? "true" : "false") + "}";
    out += ",\"picture\":";
    if (shown.Pixels.Pixels.empty()) {
        out += "null";
    } else {
        // Base64 has no quotes or backslashes, so it needs no escaping.
        out += "{\"x\":" + std::to_string(shown.At.X) + ",\"y\":" + std::to_string(shown.At.Y) + ",\"png\":\"" +
               PicturePng(shown.Pixels) + "\"}";
    }
    // Moves the drawing into the same box pixels as the picture's x and y, so the two line up on
    // the page.
    const rz::measure::Drawing boxed = InBox(shown, drawing);
    out += ",\"circles\":[";
    for (size_t i = 0; i < boxed.circles.size(); ++i) {
        const rz::measure::DrawnCircle& c = boxed.circles[i];
        out += (i ? ",{\"x\":" : "{\"x\":") + Number(c.centre.x) + ",\"y\":" + Number(c.centre.y) + ",\"r\":" + Number(c.r) +
               ",\"colour\":" + std::to_string(c.colour) + "}";
    }
    out += "],\"strokes\":[";
    for (size_t i = 0; i < boxed.strokes.size(); ++i) {
        const rz::measure::Stroke& s = boxed.strokes[i];
        out += (i ? ",{\"x1\":" : "{\"x1\":") + Number(s.from.x) + ",\"y1\":" + Number(s.from.y) + ",\"x2\":" +
               Number(s.to.x) + ",\"y2\":" + Number(s.to.y) + ",\"colour\":" + std::to_string(s.colour) + "}";
    }
    // The text holds no line break, since AppendJson escapes them; in an event stream a line break
    // would end the data line.
    return out + "]}";
}
