#pragma once
// A native window's sink for the platform tests that ignores every report; a test's sink overrides
// only the reports it looks at.
#include "toolkit/Platform.h"

struct QuietSink : tk::NativeSink {
    void NativePaint(tk::Surface&) override {}
    void NativeMouseDown(tk::TMouseButton, tk::TShiftState, tk::Point) override {}
    void NativeMouseUp(tk::TMouseButton, tk::TShiftState, tk::Point) override {}
    void NativeMouseMove(tk::TShiftState, tk::Point) override {}
    void NativeMouseLeave() override {}
    bool NativeKeyDown(int, tk::TShiftState) override { return false; }
    void NativeText(const std::string&) override {}
    void NativeFocusChanged(bool) override {}
    void NativeCaptureLost() override {}
    void NativeCloseRequest() override {}
    void NativeMoved(tk::Point) override {}
    bool NativeActivated() override { return false; }
    void NativeCommand(int32_t) override {}
};
