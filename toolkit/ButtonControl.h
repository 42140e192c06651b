#pragma once
#include "Control.h"
#include "Mnemonic.h"

namespace tk {

// What push buttons and check boxes share: a caption that may carry a mnemonic, and a left press
// held until its release, shown pressed while the pointer stays over the control, a release over
// it being a click.
class TButtonControl : public TWinControl {
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

protected:
    // The user clicked the control with the mouse.
    virtual void Clicked() = 0;
    bool ShowsPressed() const { return pressed_ && pointerInside_; }
    const MnemonicCaption& Shown() const { return shown_; }
    bool IsMnemonic(int key) const { return shown_.Key != 0 && shown_.Key == key; }

    void MouseDown(TMouseButton button, TShiftState shift, Point p) override;
    void MouseUp(TMouseButton button, TShiftState shift, Point p) override;
    void MouseMove(TShiftState shift, Point p) override;
    void CaptureLost() override;

private:
    std::string caption_;
    MnemonicCaption shown_;
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace tk
