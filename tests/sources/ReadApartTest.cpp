// A frame decoded in a child process comes back as the reader gave it; a reader that crashes or
// hangs ends the child only, and the frame is one that could not be read.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "sources/ReadApart.h"

namespace rz::sources {
namespace {

using measure::Picture;
using measure::Sample;

TEST(ReadApart, GivesBackThePictureOrTheCause) {
    Picture frame;
    frame.width = 3, frame.height = 2, frame.sample = Sample::U16, frame.u16 = {1, 2, 3, 65535, 0, 7};
    Picture picture;
    std::string error;
    ASSERT_TRUE(ReadApart([&](Picture& p, std::string&) { return p = frame, true; }, picture, error)) << error;
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.sample, Sample::U16);
    EXPECT_EQ(picture.u16, frame.u16);

    Picture floats;
    floats.width = 2, floats.height = 1, floats.sample = Sample::F32, floats.f32 = {0.5f, -2.0f};
    ASSERT_TRUE(ReadApart([&](Picture& p, std::string&) { return p = floats, true; }, picture, error)) << error;
    EXPECT_EQ(picture.f32, floats.f32);
    EXPECT_TRUE(picture.u16.empty());

    Picture huge;  // too large to measure: its size, no samples
    huge.width = huge.height = 100000;
    ASSERT_TRUE(ReadApart([&](Picture& p, std::string&) { return p = huge, true; }, picture, error)) << error;
    EXPECT_EQ(picture.width, 100000);
    EXPECT_EQ(picture.View().data, nullptr);

    EXPECT_FALSE(ReadApart([](Picture&, std::string& e) { return e = "invalid PNG", false; }, picture, error));
    EXPECT_EQ(error, "invalid PNG");
}

TEST(ReadApart, AReaderThatCrashesEndsItsChildOnly) {
    Picture picture;
    std::string error;
    EXPECT_FALSE(ReadApart([](Picture&, std::string&) { return std::raise(SIGFPE), true; }, picture, error));
    EXPECT_EQ(error, "its reader crashed (Floating point exception)");
    EXPECT_FALSE(ReadApart([](Picture&, std::string&) { return std::abort(), true; }, picture, error));
    EXPECT_EQ(error, "its reader crashed (Aborted)");
}

}  // namespace
}  // namespace rz::sources
