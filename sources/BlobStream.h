#pragma once
// The BLOBs of an INDI server's XML stream, read a chunk at a time as the bytes arrive. The client
// library holds a whole BLOB's text in memory before it hands it over, whatever its size; this
// reader decodes each BLOB as it comes and drops one above its limit without keeping its bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rz::sources {

struct Blob {
    std::string device, property, format;
    // The size the server announced, and the bytes decoded (empty when refused).
    uint64_t announced = 0;
    std::vector<uint8_t> bytes;
};

class BlobEvents {
public:
    virtual ~BlobEvents() = default;
    virtual void Received(const Blob& blob) = 0;
    // A BLOB larger than the limit: its bytes are skipped as they arrive.
    virtual void Refused(const Blob& blob) = 0;
};

class BlobParser {
public:
    explicit BlobParser(size_t limit) : limit_(limit) {}
    // False, with the cause in `error`, when the stream is not INDI's XML (a tag without end); the
    // connection is then best closed.
    bool Feed(std::span<const char> chunk, BlobEvents& events, std::string& error);

private:
    enum class Mode { Text, Tag, Base64, Skip };
    void EndTag(BlobEvents& events);
    void Decode(char c);

    size_t limit_;
    Mode mode_ = Mode::Text;
    Mode after_ = Mode::Text;  // where a tag started: inside a BLOB's text or not
    std::string tag_;
    char quote_ = 0;
    std::string vectorDevice_, vectorName_;
    Blob blob_;
    uint32_t quad_ = 0;  // base64: the bits of the characters not yet written out
    int held_ = 0;
    bool padded_ = false;
};

}  // namespace rz::sources
