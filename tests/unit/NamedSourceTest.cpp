#include <gtest/gtest.h>

#include "sources/NamedSource.h"

using rz::sources::ParseSource;
using rz::sources::SourceKind;

TEST(NamedSource, NamesACameraByItsAddressAndAnythingElseAsAFolder) {
    struct Row {
        const char* text;
        bool valid;
        SourceKind kind;
        const char* host;
        uint16_t port;
        const char* device;
        const char* folder;
    };
    // A missing port becomes 7624, and 0, 65536 or trailing letters make the whole text invalid.
    // Folder rows still expect 7624, the port an address has when none was given. In rows that are
    // not valid, the columns after the flag are never compared.
    const Row rows[] = {
        {"indi://pi.local", true, SourceKind::Indi, "pi.local", 7624, "", ""},
        {"indi://pi.local:7625/CCD Simulator", true, SourceKind::Indi, "pi.local", 7625, "CCD Simulator", ""},
        {"indi://127.0.0.1/ZWO CCD ASI120MM", true, SourceKind::Indi, "127.0.0.1", 7624, "ZWO CCD ASI120MM", ""},
        {"indi://", false, SourceKind::Screen, "", 0, "", ""},
        {"indi://:7624", false, SourceKind::Screen, "", 0, "", ""},
        {"indi://pi.local:0", false, SourceKind::Screen, "", 0, "", ""},
        {"indi://pi.local:65536", false, SourceKind::Screen, "", 0, "", ""},
        {"indi://pi.local:76x", false, SourceKind::Screen, "", 0, "", ""},
        {"", false, SourceKind::Screen, "", 0, "", ""},
        {"/home/me/Captures", true, SourceKind::Folder, "", 7624, "", "/home/me/Captures"},
        {"C:\\Captures\\indi:frames", true, SourceKind::Folder, "", 7624, "", "C:\\Captures\\indi:frames"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto named = ParseSource(row.text);
        // This must stop the test on a mismatch, as the lines below dereference the result.
        ASSERT_EQ(named.has_value(), row.valid);
        if (!row.valid) continue;
        EXPECT_EQ(named->kind, row.kind);
        EXPECT_EQ(named->indi.host, row.host);
        EXPECT_EQ(named->indi.port, row.port);
        EXPECT_EQ(named->indi.device, row.device);
        EXPECT_EQ(named->folder, row.folder);
    }
}

TEST(NamedSource, DescribesTheCameraOnItsServer) {
    const auto a = rz::sources::ParseIndiAddress("pi.local");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Describe(""), "pi.local:7624");
    // The device named here comes from the argument, as the parsed address has none.
    EXPECT_EQ(a->Describe("CCD Simulator"), "CCD Simulator on pi.local:7624");
    EXPECT_EQ(a->Text(), "pi.local:7624");
    EXPECT_EQ(rz::sources::ParseIndiAddress("pi.local:7625/CCD Simulator")->Text(), "pi.local:7625/CCD Simulator");
}
