// The Windows voice: the system's speech API (SAPI), which every Windows has; no DLL of ours.
#include <windows.h>
#include <sapi.h>

#include <string>

#include "collimation/Speech.h"

namespace {

constexpr char kNoVoice[] = "No voice can be had (Windows speech): nothing is spoken.";

class SapiVoice : public Voice {
public:
    SapiVoice(ISpVoice* voice, bool uninitialise) : voice_(voice), uninitialise_(uninitialise) {}
    ~SapiVoice() override {
        voice_->Release();
        if (uninitialise_) CoUninitialize();
    }

    bool Say(const std::string& text) override {
        const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
        std::wstring wide(size_t(length > 0 ? length : 1), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
        // Said while the window goes on; what is being said gives way to the newer instruction.
        return SUCCEEDED(voice_->Speak(wide.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr));
    }

private:
    ISpVoice* voice_;
    bool uninitialise_;
};

}  // namespace

std::unique_ptr<Voice> OpenVoice(std::string& why) {
    // The window's thread: a single-threaded apartment, as a window's COM objects want.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ISpVoice* voice = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&voice)))) {
        if (SUCCEEDED(com)) CoUninitialize();
        why = kNoVoice;
        return nullptr;
    }
    return std::make_unique<SapiVoice>(voice, SUCCEEDED(com));
}
