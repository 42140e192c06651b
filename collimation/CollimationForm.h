#pragma once
// The Collimation window: measures the defocused star in the frames of its source (the screen
// beneath the overlay's circles, a folder, a camera) while it is shown, and nothing at all while
// it is hidden: no source is open then, no timer runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Covering.h"
#include "GreyPicture.h"
#include "Steadiness.h"
#include "Surroundings.h"
#include "Views.h"
#include "measure/Measure.h"
#include "sources/FrameSource.h"
#include "sources/SourceSpec.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/PaintBox.h"
#include "toolkit/Timer.h"

class TCollimationForm : public tk::TForm {
public:
    TCollimationForm() : tk::TForm("TCollimationForm") {}

    tk::TPaintBox* pbPicture = Find<tk::TPaintBox>("pbPicture");
    tk::TLabel* lblResult = Find<tk::TLabel>("lblResult");
    tk::TLabel* lblScrew = Find<tk::TLabel>("lblScrew");
    tk::TLabel* lblSteady = Find<tk::TLabel>("lblSteady");
    tk::TLabel* lblReading = Find<tk::TLabel>("lblReading");
    tk::TLabel* lblPlot = Find<tk::TLabel>("lblPlot");
    tk::TPaintBox* pbPlot = Find<tk::TPaintBox>("pbPlot");
    tk::TTimer* Timer1 = Find<tk::TTimer>("Timer1");

    void FormCreate(tk::TObject* Sender);
    void FormShow(tk::TObject* Sender);
    void FormClose(tk::TObject* Sender, tk::TCloseAction& CloseAction);
    void Timer1Timer(tk::TObject* Sender);
    // F2 on the control panel.
    void Toggle();

    // Given once by the program, before the window is first shown.
    void SetSurroundings(Surroundings surroundings) { around_ = std::move(surroundings); }
    // The source measured from the next showing on.
    void SetSource(const rz::sources::SourceSpec& spec) { spec_ = spec; }

private:
    void PlaceBesidePanel();
    // The screen under the outer circle with a quarter of its size around it, on the screen.
    tk::Rect AreaRead() const;
    void MeasureFrame();
    void ShowSteadyOffset();

    Surroundings around_;
    rz::sources::SourceSpec spec_;
    std::unique_ptr<rz::sources::FrameSource> source_;
    Steadiness steadiness_;
    // The buffers of a reading, kept from one to the next while the window is shown.
    rz::sources::Frame frame_;
    GreyPicture grey_;
    std::optional<rz::measure::Measurer> measurer_;
    // The latest frame as the user sees it, what the measurement found there, and which of our
    // windows hid the star when it found none.
    ShownPicture shown_;
    rz::measure::Result latest_;
    OurWindow covering_ = OurWindow::None;
};

extern TCollimationForm* CollimationForm;

void RegisterCollimationLayout();
