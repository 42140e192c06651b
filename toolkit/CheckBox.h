#pragma once
#include "ButtonControl.h"

namespace tk {

// A check box: the square mark with its caption beside it. The user toggles it by a left press
// and release over it, by Space when it has the focus, or by Alt and its caption's mnemonic
// letter (which also gives it the focus); OnClick is raised then, never when code sets Checked.
class TCheckBox : public TButtonControl {
public:
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    TNotifyEvent OnClick;

    void Apply(const LayoutRow& row, TForm& form) override;
    std::vector<EventSlot> Events() override;
    bool Mnemonic(int key) override;

protected:
    void Clicked() override { Toggle(); }
    void PaintWindow(TCanvas& canvas) override;
    bool KeyDown(int key, TShiftState shift) override;

private:
    void Toggle();
    bool checked_ = false;
};

}  // namespace tk
