#pragma once
#include "Control.h"

namespace tk {

// Static text drawn on the parent's surface.
class TLabel : public TGraphicControl {
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // Auto-size: the box fits the text with its left edge fixed.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    void SetWordWrap(bool v) { wordWrap_ = v; Invalidate(); }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; Invalidate(); }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; Invalidate(); }

    void Paint(TCanvas& canvas) override;
    void Apply(const LayoutRow& row, TForm& form) override;

private:
    void Fit();
    std::string caption_;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    bool transparent_ = true;
    TAlignment alignment_ = TAlignment::taLeftJustify;
};

}  // namespace tk
