// Speak: each new thing said once, nothing again while it stays.
#include <gtest/gtest.h>

#include <vector>

#include "collimation/Speech.h"

namespace {

struct Recorded : Voice {
    std::vector<std::string> said;
    bool fails = false;
    bool Say(const std::string& text) override {
        said.push_back(text);
        return !fails;
    }
};

TEST(Announcer, SaysEachNewThingOnceAndNothingWhileItStays) {
    Recorded voice;
    Announcer announcer;
    const struct {
        const char* key;
        const char* text;
    } heard[] = {
        {"guiding 1", "Screw two, one eighth turn anticlockwise"},
        {"guiding 1", "Screw two, one eighth turn anticlockwise"},  // the next readings of the same step
        {"guiding 1", "Screw two, one eighth turn anticlockwise"},
        {"waiting", ""},                                            // Done: nothing to say
        {"guiding 1", "Screw two, one eighth turn anticlockwise"},  // the same words, a new instruction
        {"collimated", "Collimated, zero point three pixels"},
        {"collimated", "Collimated, zero point four pixels"},       // the offset moves, the state stays
    };
    for (const auto& h : heard) EXPECT_TRUE(announcer.Hear(voice, h.key, h.text));
    EXPECT_EQ(voice.said, (std::vector<std::string>{"Screw two, one eighth turn anticlockwise",
                                                    "Screw two, one eighth turn anticlockwise",
                                                    "Collimated, zero point three pixels"}));
    announcer.Reset();
    announcer.Hear(voice, "collimated", "Collimated, zero point four pixels");
    EXPECT_EQ(voice.said.back(), "Collimated, zero point four pixels") << "said again once speech is turned on again";
    voice.fails = true;
    EXPECT_FALSE(announcer.Hear(voice, "no star", "No star"));
}

}  // namespace
