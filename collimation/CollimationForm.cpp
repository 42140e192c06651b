#include "CollimationForm.h"

#include <algorithm>
#include <array>

#include "ScreenSource.h"
#include "Texts.h"
#include "measure/Screw.h"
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
    if (spec_.kind == rz::sources::SourceKind::Screen)
        source_ = std::make_unique<ScreenSource>([this] { return AreaRead(); },
                                                 std::array{around_.CirclesWindow, around_.PanelWindow, GetHandle()});
    else
        source_ = around_.OpenCamera(spec_);
    Timer1Timer(this);
    Timer1->SetEnabled(true);
}

// Hidden, it reads nothing and keeps nothing it read.
void TCollimationForm::FormClose(tk::TObject*, tk::TCloseAction&) {
    Timer1->SetEnabled(false);
    source_.reset();
    steadiness_.Clear();
    frame_ = {};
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

// The screen gives a frame at every tick; a folder or a camera now and then. The steady offset and
// the state are shown afresh at every tick all the same: "2 s ago" grows, a server goes away.
void TCollimationForm::Timer1Timer(tk::TObject*) {
    if (source_->Take(frame_, {})) {
        MeasureFrame();
    } else if (!frame_.raw && source_->State().health == rz::sources::Health::Trouble) {
        shown_ = {};
        latest_ = {};
        covering_ = OurWindow::None;
    }
    ShowSteadyOffset();
    pbPicture->Invalidate();
    pbPlot->Invalidate();
}

void TCollimationForm::MeasureFrame() {
    const rz::measure::ImageView view = frame_.image.View();
    latest_ = measurer_->Measure({view.data, view.width, view.height, view.sample,
                                  frame_.missing.empty() ? nullptr : frame_.missing.data()},
                                 around_.MarkerRotation());
    covering_ = latest_.Found() ? OurWindow::None
                                : CoveringWindow(frame_.missing, latest_.reason == rz::measure::Reason::Covered);
    steadiness_.Add(latest_);
    const tk::Rect box{0, 0, pbPicture->Width(), pbPicture->Height()};
    if (frame_.raw) {
        ShowInBox(view, PartAround(latest_, view.width, view.height), box, shown_);
    } else {
        // Our windows' pixels are missing to the measurement, and filled only for the eye.
        grey_.Show(frame_.image, frame_.missing);
        ShowInBox(grey_.View(), {}, box, shown_);
    }
}

void TCollimationForm::ShowSteadyOffset() {
    const SteadyOffset steady = steadiness_.Recent();
    const rz::sources::SourceState state = source_->State();
    const bool trouble = state.health == rz::sources::Health::Trouble;
    const bool numbers = steady.Found() && !trouble;
    SetCaption(numbers ? CaptionFor(steady) : "Collimation");
    lblResult->SetCaption(numbers                          ? OffsetText(steady)
                          : trouble || steadiness_.Empty() ? ""
                          : covering_ != OurWindow::None   ? CoveredSentence(covering_)
                                                           : ReasonSentence(steady.reason));
    lblScrew->SetCaption(numbers ? ScrewText(rz::measure::ScrewFor(steady.dx, steady.dy, around_.MarkerRotation())) : "");
    lblSteady->SetCaption(numbers ? SteadyText(steady) : "");
    lblReading->SetCaption(state.sentence);
}

tk::Rect TCollimationForm::AreaRead() const {
    const tk::Rect outer = around_.Circles();
    const int32_t marginX = outer.Width() / 4, marginY = outer.Height() / 4;
    const tk::Rect area{outer.Left - marginX, outer.Top - marginY, outer.Right + marginX, outer.Bottom + marginY};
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
    const tk::Point panel = around_.PanelClient();
    const tk::Rect bounds = around_.Panel();
    const tk::Rect read = AreaRead();
    const int32_t gap = kFrameAllowance / 2, outerWidth = Width() + gap, outerHeight = Height() + kFrameAllowance;
    const tk::Point below{std::max(bounds.Left, read.Right + gap), panel.Y + bounds.Height() + kFrameAllowance};
    const tk::Point places[] = {below, {panel.X + bounds.Width() + gap, bounds.Top},
                                {std::min(bounds.Left, read.Left) - outerWidth, bounds.Top}};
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
