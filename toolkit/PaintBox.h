#pragma once
#include <functional>

#include "Canvas.h"
#include "Control.h"

namespace tk {

// A box its form draws itself, through OnPaint, on the parent's surface.
class TPaintBox : public TGraphicControl {
public:
    std::function<void(TCanvas& canvas)> OnPaint;
    void Paint(TCanvas& canvas) override {
        if (OnPaint) OnPaint(canvas);
    }
};

}  // namespace tk
