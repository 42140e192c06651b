// The Linux voice: espeak-ng's library, playing through the system's sound (or, in the test
// configuration, synthesising into WAV files).
#include <espeak-ng/speak_lib.h>
#include <pcaudiolib/audio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "collimation/Speech.h"

namespace {

constexpr char kNoVoice[] = "No voice can be had (espeak-ng): nothing is spoken.";
constexpr char kNoSound[] = "No sound device can be had: nothing is spoken.";

// espeak-ng plays through pcaudiolib and reports nothing when it finds no device to play on: the
// same library is asked first whether it finds one.
bool CanPlay(int32_t rate) {
    audio_object* out = create_audio_device_object(nullptr, "reruzere", "Spoken instructions");
    if (!out) return false;
    const bool opened = audio_object_open(out, AUDIO_OBJECT_FORMAT_S16LE, uint32_t(rate), 1) == 0;
    if (opened) audio_object_close(out);
    audio_object_destroy(out);
    return opened;
}

class EspeakVoice : public Voice {
public:
    EspeakVoice(int32_t rate, std::string folder) : rate_(rate), folder_(std::move(folder)) {
        current = this;
        espeak_SetSynthCallback(&EspeakVoice::Heard);
    }
    ~EspeakVoice() override {
        espeak_Terminate();
        current = nullptr;
    }

    bool Say(const std::string& text) override {
        samples_.clear();
        // Played: what is being said gives way to the newer instruction.
        if (folder_.empty()) espeak_Cancel();
        if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) != EE_OK)
            return false;
        return folder_.empty() || Write(text);
    }

private:
    static int Heard(short* wav, int count, espeak_EVENT*) {
        if (current && wav && count > 0) current->samples_.insert(current->samples_.end(), wav, wav + count);
        return 0;
    }

    // 16-bit mono PCM, as the synthesiser made it.
    bool Write(const std::string& text) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03d", ++said_);
        std::ofstream(folder_ + name + ".txt") << text << '\n';
        std::ofstream wav(folder_ + name + ".wav", std::ios::binary);
        const auto bytes = uint32_t(samples_.size() * 2);
        auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav.write("RIFF", 4), u32(36 + bytes), wav.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
        u32(uint32_t(rate_)), u32(uint32_t(rate_) * 2), u16(2), u16(16), wav.write("data", 4), u32(bytes);
        wav.write(reinterpret_cast<const char*>(samples_.data()), std::streamsize(bytes));
        return bool(wav);
    }

    static inline EspeakVoice* current = nullptr;
    int32_t rate_;
    std::string folder_;
    std::vector<short> samples_;
    int32_t said_ = 0;
};

}  // namespace

std::unique_ptr<Voice> OpenVoice(std::string& why) {
    const char* folder = std::getenv("RERUZERE_SPEECH_WAV");
    const bool files = folder && *folder;
    const int rate = espeak_Initialize(files ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0);
    if (rate <= 0) {
        why = kNoVoice;
        return nullptr;
    }
    const char* problem = espeak_SetVoiceByName("en") != EE_OK ? kNoVoice : !files && !CanPlay(rate) ? kNoSound : nullptr;
    if (problem) {
        espeak_Terminate();
        why = problem;
        return nullptr;
    }
    return std::make_unique<EspeakVoice>(rate, files ? folder : "");
}
