#pragma once
// The whole program started on the headless platform, up to the point where the loop would run.
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Printers.h"
#include "app/Program.h"
#include "collimation/CollimationForm.h"
#include "overlay/Overlay.h"
#include "panel/TelColControls.h"
#include "toolkit/Application.h"
#include "toolkit/headless/HeadlessPlatform.h"

struct Program {
    // Declared first, so it goes last: the global platform is reset once nothing uses it any more.
    struct Uninstall {
        ~Uninstall() { tk::SetPlatform(nullptr); }
    } uninstall;
    tk::headless::HeadlessPlatform platform;
    tk::TApplication app;

    // prepare: set the platform up before the program starts on it.
    Program(int32_t screenWidth, int32_t screenHeight,
            const std::function<void(tk::headless::HeadlessPlatform&)>& prepare = {}, const ProgramOptions& options = {})
        : platform(screenWidth, screenHeight) {
        if (prepare) prepare(platform);
        tk::SetPlatform(&platform);
        MoveDir = 0;
        StartProgram(options);
    }
    ~Program() {
        Form1 = nullptr;
        Form2 = nullptr;
        CollimationForm = nullptr;
    }

    tk::Handle Overlay() const { return Form1->GetHandle(); }
    tk::Handle Panel() const { return Form2->GetHandle(); }
    tk::Handle Of(const tk::TWinControl* c) const { return c->GetHandle(); }
    // Index of the first recorded call starting with prefix. A call that was never made fails the
    // test, so an ordering check cannot pass on a missing call.
    long IndexOf(const std::string& prefix) const {
        auto it = std::find_if(platform.Calls.begin(), platform.Calls.end(),
                               [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        if (it == platform.Calls.end()) {
            ADD_FAILURE() << "no call " << prefix;
            return -1;
        }
        return long(it - platform.Calls.begin());
    }
    long Count(const std::string& prefix) const {
        return std::count_if(platform.Calls.begin(), platform.Calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
    // Runs the loop with termination already requested: it shows the main window again, finishes
    // what is waiting and returns.
    void RunToEnd() {
        app.Terminate();
        app.Run();
    }
};
