// The platform's services beside windows: the screen's size, the message box, help and paths.
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MessageBox.h"
#include "X11Platform.h"
#include "XwaylandRelease.h"

extern char** environ;

namespace tk::x11 {

namespace {

// RandR is looked up when the program runs rather than linked, so the program also starts where
// the library is missing; the whole screen is the primary monitor then.
struct RandR {
    decltype(&XRRGetMonitors) GetMonitors = nullptr;
    decltype(&XRRFreeMonitors) FreeMonitors = nullptr;
    decltype(&XRRGetScreenResourcesCurrent) GetResources = nullptr;
    decltype(&XRRFreeScreenResources) FreeResources = nullptr;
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
        r.GetMonitors = reinterpret_cast<decltype(r.GetMonitors)>(dlsym(lib, "XRRGetMonitors"));
        r.FreeMonitors = reinterpret_cast<decltype(r.FreeMonitors)>(dlsym(lib, "XRRFreeMonitors"));
        r.GetResources = reinterpret_cast<decltype(r.GetResources)>(dlsym(lib, "XRRGetScreenResourcesCurrent"));
        r.FreeResources = reinterpret_cast<decltype(r.FreeResources)>(dlsym(lib, "XRRFreeScreenResources"));
        r.GetOutput = reinterpret_cast<decltype(r.GetOutput)>(dlsym(lib, "XRRGetOutputInfo"));
        r.FreeOutput = reinterpret_cast<decltype(r.FreeOutput)>(dlsym(lib, "XRRFreeOutputInfo"));
        r.GetCrtc = reinterpret_cast<decltype(r.GetCrtc)>(dlsym(lib, "XRRGetCrtcInfo"));
        r.FreeCrtc = reinterpret_cast<decltype(r.FreeCrtc)>(dlsym(lib, "XRRFreeCrtcInfo"));
        if (!r.GetMonitors || !r.FreeMonitors || !r.GetResources || !r.FreeResources || !r.GetOutput ||
            !r.FreeOutput || !r.GetCrtc)
            r.FreeCrtc = nullptr;
        return r;
    }();
    return randr;
}

bool RandRAnswers(Display* display) {
    int event = 0, error = 0;
    return LoadRandR().Loaded() && XQueryExtension(display, "RANDR", &event, &event, &error);
}

// The primary monitor's rectangle on the X screen, or the first monitor's when none is marked
// primary; empty when RandR cannot say. The primary one need not start at the screen's corner.
Rect PrimaryMonitor(Display* display, Window root) {
    if (!RandRAnswers(display)) return {};
    int count = 0;
    XRRMonitorInfo* monitors = LoadRandR().GetMonitors(display, root, True, &count);
    if (!monitors) return {};
    const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
    for (int i = 0; i < count; ++i)
        if (monitors[i].primary) chosen = &monitors[i];
    Rect found;
    if (chosen) found = {chosen->x, chosen->y, chosen->x + chosen->width, chosen->y + chosen->height};
    LoadRandR().FreeMonitors(monitors);
    return found;
}

// By what the server itself shows: a Wayland session's variables may be inherited by a program
// that was sent to another X server.
bool IsXwayland(Display* display, Window root) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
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

Rect X11Platform::PrimaryMonitorArea() {
    const Rect monitor = PrimaryMonitor(display_, root_);
    if (monitor.Width() > 0 && monitor.Height() > 0) return monitor;
    XWindowAttributes screen{};
    XGetWindowAttributes(display_, root_, &screen);
    return {0, 0, screen.width, screen.height};
}

int32_t X11Platform::ScreenWidth() { return PrimaryMonitorArea().Width(); }

int32_t X11Platform::ScreenHeight() { return PrimaryMonitorArea().Height(); }

void X11Platform::WarnAboutOldXwayland() {
    if (!IsXwayland(display_, root_)) return;
    if (PassesClicksToWayland(DecodeXwaylandRelease(VendorRelease(display_)))) return;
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
    // It is not waited for; the loop collects it when it ends and reports a failure then. Its
    // descriptor wakes the loop at that moment (where the kernel has none, the next event does).
    helpViewers_.emplace(pid, int(syscall(SYS_pidfd_open, pid, 0)));
    WindowData* top = TopLevelOf(focus_);
    helpOwner_ = top ? Handle(top->Id) : 0;
    return {.Opened = true, .Missing = {}, .Cause = {}};
}

void X11Platform::ReadScreenBeneath(std::span<const Handle> ours, const Rect& area, ScreenPicture& picture) {
    // Made at the first read: a program that never measures never asks the server about it.
    if (!reader_) reader_ = makeReader_(display_, root_, IsXwayland(display_, root_));
    if (reader_) reader_->Read(ours, area.Offset(origin_.X, origin_.Y), picture);
    else picture = {};
}

// The window manager's menu on a frame is not the program's to extend; X11 has no system menu of our own.
void X11Platform::AddSystemMenuCommand(Handle, int32_t, const std::string&) {}

}  // namespace tk::x11
