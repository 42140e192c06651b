// The platform's services beside windows: the screen's size, the message box, help and paths.
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MessageBox.h"
#include "X11Platform.h"

extern char** environ;

namespace tk::x11 {

namespace {

// RandR is looked up when the program runs rather than linked, so the program also starts where
// the library is missing; the whole screen is the primary monitor then.
struct RandR {
    decltype(&XRRGetScreenResourcesCurrent) GetResources = nullptr;
    decltype(&XRRFreeScreenResources) FreeResources = nullptr;
    decltype(&XRRGetOutputPrimary) GetPrimary = nullptr;
    decltype(&XRRGetOutputInfo) GetOutput = nullptr;
    decltype(&XRRFreeOutputInfo) FreeOutput = nullptr;
    decltype(&XRRGetCrtcInfo) GetCrtc = nullptr;
    decltype(&XRRFreeCrtcInfo) FreeCrtc = nullptr;
    bool Loaded() const { return FreeCrtc != nullptr; }
};

const RandR& LoadRandR() {
    static const RandR randr = [] {
        RandR r;
        void* lib = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return r;
        r.GetResources = reinterpret_cast<decltype(r.GetResources)>(dlsym(lib, "XRRGetScreenResourcesCurrent"));
        r.FreeResources = reinterpret_cast<decltype(r.FreeResources)>(dlsym(lib, "XRRFreeScreenResources"));
        r.GetPrimary = reinterpret_cast<decltype(r.GetPrimary)>(dlsym(lib, "XRRGetOutputPrimary"));
        r.GetOutput = reinterpret_cast<decltype(r.GetOutput)>(dlsym(lib, "XRRGetOutputInfo"));
        r.FreeOutput = reinterpret_cast<decltype(r.FreeOutput)>(dlsym(lib, "XRRFreeOutputInfo"));
        r.GetCrtc = reinterpret_cast<decltype(r.GetCrtc)>(dlsym(lib, "XRRGetCrtcInfo"));
        r.FreeCrtc = reinterpret_cast<decltype(r.FreeCrtc)>(dlsym(lib, "XRRFreeCrtcInfo"));
        if (!r.GetResources || !r.FreeResources || !r.GetPrimary || !r.GetOutput || !r.FreeOutput || !r.GetCrtc)
            r.FreeCrtc = nullptr;
        return r;
    }();
    return randr;
}

bool RandRAnswers(Display* display) {
    int event = 0, error = 0;
    return LoadRandR().Loaded() && XQueryExtension(display, "RANDR", &event, &event, &error);
}

// The primary monitor's rectangle, or the first lit one when none is marked primary; empty when
// RandR cannot say.
Rect PrimaryMonitor(Display* display, Window root) {
    if (!RandRAnswers(display)) return {};
    const RandR& r = LoadRandR();
    XRRScreenResources* resources = r.GetResources(display, root);
    if (!resources) return {};
    Rect found;
    const RROutput primary = r.GetPrimary(display, root);
    for (int pass = 0; pass < 2 && found.Width() == 0; ++pass)
        for (int i = 0; i < resources->noutput && found.Width() == 0; ++i) {
            if (pass == 0 && resources->outputs[i] != primary) continue;
            XRROutputInfo* output = r.GetOutput(display, resources, resources->outputs[i]);
            if (output && output->connection == RR_Connected && output->crtc) {
                if (XRRCrtcInfo* crtc = r.GetCrtc(display, resources, output->crtc)) {
                    found = {crtc->x, crtc->y, crtc->x + int32_t(crtc->width), crtc->y + int32_t(crtc->height)};
                    r.FreeCrtc(crtc);
                }
            }
            if (output) r.FreeOutput(output);
        }
    r.FreeResources(resources);
    return found;
}

bool IsXwayland(Display* display, Window root) {
    if (std::getenv("WAYLAND_DISPLAY")) return true;
    if (!RandRAnswers(display)) return false;
    const RandR& r = LoadRandR();
    XRRScreenResources* resources = r.GetResources(display, root);
    if (!resources) return false;
    bool xwayland = false;
    for (int i = 0; i < resources->noutput && !xwayland; ++i)
        if (XRROutputInfo* output = r.GetOutput(display, resources, resources->outputs[i])) {
            xwayland = std::strncmp(output->name, "XWAYLAND", 8) == 0;
            r.FreeOutput(output);
        }
    r.FreeResources(resources);
    return xwayland;
}

std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsFile(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The first executable file of that name in a folder of PATH.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t at = 0;
    while (at <= folders.size()) {
        const size_t end = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, end - at);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        at = end + 1;
    }
    return {};
}

}  // namespace

int32_t X11Platform::ScreenWidth() {
    const Rect monitor = PrimaryMonitor(display_, root_);
    return monitor.Width() > 0 ? monitor.Width() : DisplayWidth(display_, screen_);
}

int32_t X11Platform::ScreenHeight() {
    const Rect monitor = PrimaryMonitor(display_, root_);
    return monitor.Height() > 0 ? monitor.Height() : DisplayHeight(display_, screen_);
}

void X11Platform::WarnAboutOldXwayland() {
    if (!IsXwayland(display_, root_)) return;
    // Xwayland numbers its releases as major, minor and patch in 10^7, 10^5 and 10^3 steps.
    const int release = VendorRelease(display_);
    if (release >= 24'01'000'00) return;
    std::fprintf(stderr,
                 "reruzere: this is Xwayland older than 24.1; clicks on the see-through parts of the overlay "
                 "may not reach Wayland programs beneath it\n");
}

void X11Platform::ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, MessageIcon) {
    MessageBox box(text, *this);
    const Handle h = CreateDialog(owner, caption, box.Width(), box.Height(), box);
    if (!h) return;
    box.Repaint = [this, h] { Invalidate(h); };
    if (capture_) ReleaseCapture();
    const Handle outerModal = modal_;
    modal_ = h;
    SetVisible(h, true);
    SetFocus(h);
    while (!box.Done() && DispatchEvent(true)) {
    }
    modal_ = outerModal;
    DestroyNativeWindow(h);
    // Back in the owner's window, the focus returns to the control that had it.
    if (WindowData* top = TopLevelOf(owner); top && top->Sink && !top->Sink->NativeActivated())
        SetFocus(Handle(top->Id));
}

std::string X11Platform::ModulePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        // A full buffer may mean the path was cut short.
        if (size_t(length) < path.size()) {
            path.resize(size_t(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

HelpOpening X11Platform::OpenHelp() {
    // The help's pages lie beside the program in the build tree, and under share/ when installed.
    const std::string folder = Folder(ModulePath());
    const std::string beside = folder + "help/index.html";
    const std::string installed = folder + "../share/reruzere/help/index.html";
    std::string page = IsFile(beside) ? beside : IsFile(installed) ? installed : std::string();
    if (page.empty()) {
        const bool inBin = folder.size() >= 5 && folder.compare(folder.size() - 5, 5, "/bin/") == 0;
        char resolved[PATH_MAX];
        const std::string expected = inBin ? installed : beside;
        const std::string missing =
            realpath(Folder(expected).c_str(), resolved) ? std::string(resolved) + "/index.html" : expected;
        return {.Opened = false, .Missing = missing, .Cause = {}};
    }
    char resolved[PATH_MAX];
    if (realpath(page.c_str(), resolved)) page = resolved;
    const std::string opener = FindOnPath("xdg-open");
    if (opener.empty())
        return {.Opened = false, .Missing = {}, .Cause = "The help cannot be shown: xdg-open was not found on this computer."};
    char* argv[] = {const_cast<char*>("xdg-open"), page.data(), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ); error != 0)
        return {.Opened = false,
                .Missing = {},
                .Cause = "The help cannot be shown: xdg-open could not be started (" + std::string(std::strerror(error)) +
                         ")."};
    // It is not waited for; the loop collects it when it ends and reports a failure then.
    helpViewers_.insert(pid);
    WindowData* top = TopLevelOf(focus_);
    helpOwner_ = top ? Handle(top->Id) : 0;
    return {.Opened = true, .Missing = {}, .Cause = {}};
}

}  // namespace tk::x11
