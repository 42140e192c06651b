#pragma once
#include "Control.h"

namespace tk {

// A container window; a raised one-pixel bevel unless switched off.
class TPanel : public TWinControl {
public:
    bool Bevel() const { return bevel_; }
    void SetBevel(bool v) { bevel_ = v; Invalidate(); }
    void Apply(const LayoutRow& row, TForm& form) override;

protected:
    void PaintWindow(TCanvas& canvas) override;

private:
    bool bevel_ = true;
};

}  // namespace tk
