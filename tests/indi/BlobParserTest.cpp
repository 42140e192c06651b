// The BLOB reader on INDI's XML as servers write it: cut anywhere into chunks, it decodes the same
// bytes; a BLOB above the limit, announced or not, is refused and its bytes are not kept.
#include <gtest/gtest.h>

#include "sources/BlobStream.h"

namespace rz::sources {
namespace {

// Keeps a copy of each BLOB, since the parser hands them over by const reference during Feed and
// the checks run after it.
struct Seen : BlobEvents {
    std::vector<Blob> received, refused;
    void Received(const Blob& b) override { received.push_back(b); }
    void Refused(const Blob& b) override { refused.push_back(b); }
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A BLOB as indiserver sends it; "QUJDREVGRw==" is "ABCDEFG".
const std::string kStream =
    "<setBLOBVector device=\"CCD &amp; Co\" name=\"CCD1\" state=\"Ok\" timeout=\"60\" timestamp=\"2024-01-01T00:00:00\">\n"
    "  <oneBLOB name='CCD1' size='7' format='.fits'>\nQUJD\nREVG\nRw==\n  </oneBLOB>\n</setBLOBVector>\n"
    "<setBLOBVector device=\"Cam\" name=\"CCD2\"><oneBLOB name=\"CCD2\" size=\"2\" format=\".fits\">SGk</oneBLOB></setBLOBVector>";

// Chunks of one byte put a cut between every two characters, so also inside "&amp;", a tag name,
// an attribute and a group of base64; the last size feeds the stream whole.
TEST(BlobParserTest, DecodesTheSameWhereverTheStreamIsCut) {
    for (const size_t chunk : {size_t(1), size_t(3), size_t(7), kStream.size()}) {
        SCOPED_TRACE(chunk);
        BlobParser parser(1024);
        Seen seen;
        std::string error;
        for (size_t at = 0; at < kStream.size(); at += chunk)
            ASSERT_TRUE(parser.Feed(std::span(kStream).subspan(at, std::min(chunk, kStream.size() - at)), seen, error));
        // Stops here on a wrong count, because the checks below index both BLOBs.
        ASSERT_EQ(seen.received.size(), 2u);
        EXPECT_TRUE(seen.refused.empty());
        EXPECT_EQ(seen.received[0].device, "CCD & Co");
        EXPECT_EQ(seen.received[0].property, "CCD1");
        EXPECT_EQ(seen.received[0].format, ".fits");
        EXPECT_EQ(seen.received[0].announced, 7u);
        // The line breaks between the base64 groups carry no data: 3 + 3 + 1 bytes make the 7
        // announced.
        EXPECT_EQ(seen.received[0].bytes, Bytes("ABCDEFG"));
        // Without its padding.
        EXPECT_EQ(seen.received[1].bytes, Bytes("Hi"));
        EXPECT_EQ(seen.received[1].property, "CCD2");
    }
}

TEST(BlobParserTest, RefusesABlobAboveTheLimitWhetherAnnouncedOrNot) {
    const struct {
        const char* name;
        std::string size;
    } cases[] = {{"announced", "100"}, {"announced small, sent large", "4"}, {"not announced", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty size leaves the attribute out altogether instead of writing size="".
        const std::string size = c.size.empty() ? "" : " size=\"" + c.size + "\"";
        const std::string stream = "<setBLOBVector device=\"Cam\" name=\"CCD1\"><oneBLOB name=\"CCD1\"" + size +
                                   " format=\".fits\">" + std::string(80, 'A') +
                                   "</oneBLOB></setBLOBVector>"
                                   // and the next BLOB, within the limit, is read
                                   "<setBLOBVector device=\"Cam\" name=\"CCD1\"><oneBLOB name=\"CCD1\" size=\"3\" format=\".fits\">QUJD</oneBLOB></setBLOBVector>";
        // The 80 characters of base64 decode to 60 bytes, above this limit of 16; the 3 bytes of
        // the second BLOB are below it.
        BlobParser parser(16);
        Seen seen;
        std::string error;
        // A refused BLOB is an event, not a failure of the stream, so Feed still returns true.
        ASSERT_TRUE(parser.Feed(stream, seen, error));
        ASSERT_EQ(seen.refused.size(), 1u);
        // Where the sender announced 4 bytes or nothing, this holds only if the count reported
        // comes from the data that arrived.
        EXPECT_GT(seen.refused[0].announced, 16u);
        EXPECT_TRUE(seen.refused[0].bytes.empty());
        ASSERT_EQ(seen.received.size(), 1u);
        EXPECT_EQ(seen.received[0].bytes, Bytes("ABC"));
    }
}

TEST(BlobParserTest, AStreamThatIsNotXmlEndsTheConnection) {
    BlobParser parser(16);
    Seen seen;
    std::string error;
    // The tag never closes, and its 100000 characters exceed the 65536 that the message names.
    EXPECT_FALSE(parser.Feed("<" + std::string(100000, 'x'), seen, error));
    EXPECT_EQ(error, "a tag of more than 64 KiB: not an INDI server");
}

}  // namespace
}  // namespace rz::sources
