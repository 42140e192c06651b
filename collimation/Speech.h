#pragma once
// "Speak": the guidance said aloud, each new instruction once, through the system's voice.
#include <memory>
#include <string>

class Voice {
public:
    virtual ~Voice() = default;
    // Says text without waiting for it to be said; false where the voice cannot.
    virtual bool Say(const std::string& text) = 0;
};

// The system's voice (espeak-ng on Linux, the speech API on Windows); null, with the sentence the
// window shows, where none can be had. Where RERUZERE_SPEECH_WAV names a folder (a test
// configuration), each utterance is written there as NNN.wav with its text in NNN.txt instead.
std::unique_ptr<Voice> OpenVoice(std::string& why);

// Says each new thing once: nothing again while it stays, and again once something else came
// between. key tells one thing from another (the words of a reading may change while it stays).
class Announcer {
public:
    // Forgets what was said, so that what is heard next is said.
    void Reset() { last_.clear(); }
    // False where the voice failed.
    bool Hear(Voice& voice, const std::string& key, const std::string& text);

private:
    std::string last_;
};
