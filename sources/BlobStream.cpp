/*
 * Runs a small state machine over the stream, one character at a time. Feed collects each tag up
 * to its '>', EndTag then decides what the text after it means, and Decode turns a BLOB's text
 * into bytes. What is unfinished stays in the parser's members, so a chunk may end anywhere, even
 * inside a tag or a base64 group. Events receive a reference to the one Blob that the next BLOB
 * overwrites, so a receiver must copy what it keeps.
 */
#include "sources/BlobStream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace rz::sources {
namespace {

// Bounds what a tag that never ends can pile up in memory, since tag_ grows across chunks.
constexpr size_t kLongestTag = 64 * 1024;

// The value of each base64 character; -1 for the others, which are skipped (line breaks).
constexpr std::array<int8_t, 256> kBase64 = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 'A' gives 0, 'a' 26, '0' 52 and '/' 63. The cast keeps a char with its top bit set from
    // becoming a negative index.
    for (size_t i = 0; i < alphabet.size(); ++i) t[uint8_t(alphabet[i])] = int8_t(i);
    return t;
}();

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Makes a single pass and does not look at its output again, so "&amp;lt;" becomes "&lt;" and not
// "<". Other entities stay as written.
std::string Unescape(std::string_view v) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < v.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (v.substr(i, entity.size()) == entity) {
                out += c, i += entity.size(), replaced = true;
                break;
            }
        }
        if (!replaced) out += v[i++];
    }
    return out;
}

// The element's name, and its attributes one by one.
struct TagText {
    std::string_view text;
    size_t at = 0;

    // Call it before Next, which goes on from where the name ends. A leading slash is part of the
    // name, as in "/oneBLOB", while a later one ends it.
    std::string_view Name() {
        while (at < text.size() && !IsSpace(text[at]) && !(text[at] == '/' && at > 0)) ++at;
        return text.substr(0, at);
    }
    bool Next(std::string_view& name, std::string_view& value) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        const size_t eq = text.find('=', at);
        if (eq == std::string_view::npos) return false;
        size_t open = eq + 1;
        while (open < text.size() && IsSpace(text[open])) ++open;
        if (open == text.size() || (text[open] != '"' && text[open] != '\'')) return false;
        // Closes at the same kind of quote that opened, so the value may hold the other kind.
        const size_t close = text.find(text[open], open + 1);
        if (close == std::string_view::npos) return false;
        name = text.substr(at, eq - at);
        while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
        value = text.substr(open + 1, close - open - 1);
        at = close + 1;
        return true;
    }
};

}  // namespace

bool BlobParser::Feed(std::span<const char> chunk, BlobEvents& events, std::string& error) {
    for (const char c : chunk) {
        switch (mode_) {
        case Mode::Text:
        case Mode::Skip:
        case Mode::Base64:
            if (c == '<') {
                // Remembers which text the tag interrupted, so that EndTag can tell the end of a
                // decoded BLOB from that of a refused one.
                after_ = mode_, mode_ = Mode::Tag, quote_ = 0;
                tag_.clear();
            } else if (mode_ == Mode::Base64) {
                Decode(c);
                if (blob_.bytes.size() > limit_) {
                    // More than the server announced, and more than we take.
                    blob_.announced = std::max<uint64_t>(blob_.announced, blob_.bytes.size());
                    blob_.bytes.clear();
                    events.Refused(blob_);
                    mode_ = Mode::Skip;
                }
            }
            break;
        case Mode::Tag:
            // Inside quotes a '>' belongs to the value and does not end the tag.
            if (quote_ != 0) {
                if (c == quote_) quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                EndTag(events);
                break;
            }
            if (tag_.size() == kLongestTag) return error = "a tag of more than 64 KiB: not an INDI server", false;
            tag_ += c;
            break;
        }
    }
    return true;
}

void BlobParser::EndTag(BlobEvents& events) {
    TagText tag{tag_};
    const std::string_view name = tag.Name();
    // An element closed in its own tag has no text and no end tag to come, so it starts no BLOB.
    const bool closed = !tag_.empty() && tag_.back() == '/';
    std::string_view key, value;
    mode_ = Mode::Text;
    if (name == "setBLOBVector") {
        vectorDevice_.clear(), vectorName_.clear();
        while (tag.Next(key, value)) {
            if (key == "device") vectorDevice_ = Unescape(value);
            if (key == "name") vectorName_ = Unescape(value);
        }
    } else if (name == "oneBLOB" && !closed) {
        blob_.device = vectorDevice_, blob_.property = vectorName_;
        blob_.format.clear(), blob_.announced = 0, blob_.bytes.clear();
        while (tag.Next(key, value)) {
            if (key == "format") blob_.format = Unescape(value);
            // A size that is not a number, or too big for 64 bits, leaves 0 here; the check in
            // Feed then counts the decoded bytes instead.
            if (key == "size") std::from_chars(value.data(), value.data() + value.size(), blob_.announced);
        }
        quad_ = 0, held_ = 0, padded_ = false;
        if (blob_.announced > limit_) {
            events.Refused(blob_);
            mode_ = Mode::Skip;
        } else {
            // The size is known to be within the limit here, so the server cannot make this
            // reserve more.
            blob_.bytes.reserve(size_t(blob_.announced));
            mode_ = Mode::Base64;
        }
    } else if (name == "/oneBLOB" && after_ == Mode::Base64) {
        // A last group of two or three characters without its padding.
        if (held_ >= 2) blob_.bytes.push_back(uint8_t(quad_ >> (6 * held_ - 8)));
        // Three characters hold 18 bits: two bytes and two spare bits. "TWE" has the values 19, 22
        // and 4, so quad_ is 79236; shifted by 10 it gives 77, and by 2 its low byte is 97: "Ma".
        if (held_ == 3) blob_.bytes.push_back(uint8_t(quad_ >> 2));
        events.Received(blob_);
    }
}

void BlobParser::Decode(char c) {
    if (c == '=') padded_ = true;
    const int v = kBase64[uint8_t(c)];
    // Once a '=' is seen, the rest of this BLOB's text is ignored; oneBLOB clears the flag for the
    // next.
    if (v < 0 || padded_) return;
    quad_ = quad_ << 6 | uint32_t(v);
    if (++held_ < 4) return;
    blob_.bytes.push_back(uint8_t(quad_ >> 16));
    blob_.bytes.push_back(uint8_t(quad_ >> 8));
    blob_.bytes.push_back(uint8_t(quad_));
    quad_ = 0, held_ = 0;
}

}  // namespace rz::sources
