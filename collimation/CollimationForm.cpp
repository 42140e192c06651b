#include "CollimationForm.h"

#include <algorithm>
#include <array>

#include "Texts.h"
#include "measure/Screw.h"
#include "overlay/Overlay.h"
#include "panel/TelColControls.h"
#include "toolkit/Control.h"

TCollimationForm* CollimationForm = nullptr;

namespace {
// Between the panel's client area and this window's: the frames and caption bar of both.
constexpr int32_t kFrameAllowance = 40;
}  // namespace

void TCollimationForm::FormCreate(tk::TObject*) {
    pbPicture->OnPaint = [this](tk::TCanvas& canvas) {
        PaintPicture(canvas, {0, 0, pbPicture->Width(), pbPicture->Height()}, shown_, latest_);
    };
    pbPlot->OnPaint = [this](tk::TCanvas& canvas) {
        PaintPlot(canvas, {0, 0, pbPlot->Width(), pbPlot->Height()}, steadiness_.Minute(), Font());
    };
    lblPlot->SetCaption("Offset over the last minute");
}

void TCollimationForm::FormShow(tk::TObject*) {
    PlaceBesidePanel();
    steadiness_.Clear();
    measurer_.emplace();
    Timer1Timer(this);
    Timer1->SetEnabled(true);
}

// Hidden, it reads nothing and keeps nothing it read.
void TCollimationForm::FormClose(tk::TObject*, tk::TCloseAction&) {
    Timer1->SetEnabled(false);
    steadiness_.Clear();
    picture_ = {};
    grey_ = {};
    measurer_.reset();
    shown_ = {};
    latest_ = {};
    covering_ = OurWindow::None;
}

void TCollimationForm::Toggle() {
    if (Visible()) Close();
    else Show();
}

void TCollimationForm::Timer1Timer(tk::TObject*) {
    // In the order of OurWindow.
    const std::array<tk::Handle, 3> ours{Form1->GetHandle(), Form2->GetHandle(), GetHandle()};
    tk::CurrentPlatform().ReadScreenBeneath(ours, AreaRead(), picture_);
    reading_ = picture_.How;
    if (reading_ == tk::ScreenReading::Unreadable) {
        shown_ = {};
        latest_ = {};
        covering_ = OurWindow::None;
    } else {
        // Our windows' pixels are missing to the measurement, and filled only for the eye.
        grey_.Read(picture_);
        const uint8_t* missing = picture_.Ours.empty() ? nullptr : picture_.Ours.data();
        latest_ = measurer_->Measure(
            {grey_.Grey().data(), grey_.Width(), grey_.Height(), rz::measure::Sample::U8, missing},
            Form2->TrackBar1->Position());
        covering_ = latest_.Found() ? OurWindow::None
                                    : CoveringWindow(picture_.Ours, latest_.reason == rz::measure::Reason::Covered);
        steadiness_.Add(latest_);
        grey_.FillOurs(picture_.Ours);
        ShowInBox(grey_.Grey(), grey_.Width(), grey_.Height(), {0, 0, pbPicture->Width(), pbPicture->Height()}, shown_);
    }
    ShowSteadyOffset();
    pbPicture->Invalidate();
    pbPlot->Invalidate();
}

void TCollimationForm::ShowSteadyOffset() {
    const SteadyOffset steady = steadiness_.Recent();
    const bool numbers = steady.Found() && reading_ != tk::ScreenReading::Unreadable;
    SetCaption(numbers ? CaptionFor(steady) : "Collimation");
    lblResult->SetCaption(numbers                                       ? OffsetText(steady)
                          : reading_ == tk::ScreenReading::Unreadable ? ""
                          : covering_ != OurWindow::None              ? CoveredSentence(covering_)
                                                                      : ReasonSentence(steady.reason));
    lblScrew->SetCaption(
        numbers ? ScrewText(rz::measure::ScrewFor(steady.dx, steady.dy, Form2->TrackBar1->Position())) : "");
    lblSteady->SetCaption(numbers ? SteadyText(steady) : "");
    lblReading->SetCaption(ReadingSentence(reading_));
}

tk::Rect TCollimationForm::AreaRead() const {
    const tk::TShape& outer = *Form1->Shape1;
    const tk::Point corner = tk::CurrentPlatform().ClientToScreen(Form1->GetHandle(), {outer.Left(), outer.Top()});
    const int32_t marginX = outer.Width() / 4, marginY = outer.Height() / 4;
    const tk::Rect area{corner.X - marginX, corner.Y - marginY, corner.X + outer.Width() + marginX,
                        corner.Y + outer.Height() + marginY};
    // The outer circle has no upper size limit; what lies off the screen holds no star.
    tk::Platform& screen = tk::CurrentPlatform();
    return area.Intersect({0, 0, screen.ScreenWidth(), screen.ScreenHeight()});
}

// Below the panel, else to its right, else to its left: the first place on the screen that leaves
// the star under the circles uncovered (where the system cannot read beneath a window, the window
// hides part of the star), else the first on the screen, else the screen's corner. Below and left,
// it moves aside from the star.
void TCollimationForm::PlaceBesidePanel() {
    tk::Platform& screen = tk::CurrentPlatform();
    const tk::Point panel = screen.ClientToScreen(Form2->GetHandle(), {0, 0});
    const tk::Rect read = AreaRead();
    const int32_t gap = kFrameAllowance / 2, outerWidth = Width() + gap, outerHeight = Height() + kFrameAllowance;
    const tk::Point below{std::max(Form2->Left(), read.Right + gap), panel.Y + Form2->Height() + kFrameAllowance};
    const tk::Point places[] = {below, {panel.X + Form2->Width() + gap, Form2->Top()},
                                {std::min(Form2->Left(), read.Left) - outerWidth, Form2->Top()}};
    auto outer = [&](tk::Point p) { return tk::Rect{p.X, p.Y, p.X + outerWidth, p.Y + outerHeight}; };
    auto onScreen = [&](tk::Point p) {
        return outer(p).Intersect({0, 0, screen.ScreenWidth(), screen.ScreenHeight()}) == outer(p);
    };
    auto clear = [&](tk::Point p) { return onScreen(p) && outer(p).Intersect(read).IsEmpty(); };
    const tk::Point* place = std::find_if(std::begin(places), std::end(places), clear);
    if (place == std::end(places)) place = std::find_if(std::begin(places), std::end(places), onScreen);
    const tk::Point at = place != std::end(places) ? *place : tk::Point{0, 0};
    SetBounds(at.X, at.Y, Width(), Height());
}
