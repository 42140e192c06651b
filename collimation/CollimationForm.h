#pragma once
// The Collimation window: measures the defocused star in the frames of its source (the screen
// beneath the overlay's circles, a folder, a camera) while it is shown, and nothing at all while
// it is hidden: no source is open then, no timer runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Covering.h"
#include "PhoneShare.h"
#include "Speech.h"
#include "GreyPicture.h"
#include "Steadiness.h"
#include "Surroundings.h"
#include "Texts.h"
#include "Views.h"
#include "measure/Measure.h"
#include "sources/FrameSource.h"
#include "sources/NamedSource.h"
#include "measure/Guidance.h"
#include "measure/GuidanceLog.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/PaintBox.h"
#include "toolkit/Panel.h"
#include "toolkit/Timer.h"

class TCollimationForm : public tk::TForm {
public:
    TCollimationForm() : tk::TForm("TCollimationForm") {}

    // Its width with the measurement alone, and with the source and the guidance beside it (More).
    static constexpr int32_t kNarrowWidth = 272, kWideWidth = 544;
    // The instruction's font height (negative: of its characters, as a font's Height).
    static constexpr int32_t kInstructionHeight = -14;

    tk::TPaintBox* pbPicture = Find<tk::TPaintBox>("pbPicture");
    tk::TLabel* lblResult = Find<tk::TLabel>("lblResult");
    tk::TLabel* lblScrew = Find<tk::TLabel>("lblScrew");
    tk::TLabel* lblSteady = Find<tk::TLabel>("lblSteady");
    tk::TLabel* lblReading = Find<tk::TLabel>("lblReading");
    tk::TLabel* lblPlot = Find<tk::TLabel>("lblPlot");
    tk::TPaintBox* pbPlot = Find<tk::TPaintBox>("pbPlot");
    tk::TButton* btnMore = Find<tk::TButton>("btnMore");
    tk::TPanel* pnlMore = Find<tk::TPanel>("pnlMore");
    tk::TRadioGroup* rgSource = Find<tk::TRadioGroup>("rgSource");
    tk::TLabel* lblAddress = Find<tk::TLabel>("lblAddress");
    tk::TEdit* edAddress = Find<tk::TEdit>("edAddress");
    tk::TButton* btnUse = Find<tk::TButton>("btnUse");
    tk::TCheckBox* cbExpose = Find<tk::TCheckBox>("cbExpose");
    tk::TEdit* edExpose = Find<tk::TEdit>("edExpose");
    tk::TLabel* lblSeconds = Find<tk::TLabel>("lblSeconds");
    tk::TLabel* lblGuidance = Find<tk::TLabel>("lblGuidance");
    tk::TLabel* lblGuide = Find<tk::TLabel>("lblGuide");
    tk::TButton* btnLearn = Find<tk::TButton>("btnLearn");
    tk::TButton* btnDone = Find<tk::TButton>("btnDone");
    tk::TButton* btnRepeat = Find<tk::TButton>("btnRepeat");
    tk::TButton* btnCancel = Find<tk::TButton>("btnCancel");
    tk::TButton* btnGuide = Find<tk::TButton>("btnGuide");
    tk::TLabel* lblGoal = Find<tk::TLabel>("lblGoal");
    tk::TEdit* edGoal = Find<tk::TEdit>("edGoal");
    tk::TLabel* lblGoalUnit = Find<tk::TLabel>("lblGoalUnit");
    tk::TLabel* lblLog = Find<tk::TLabel>("lblLog");
    tk::TCheckBox* cbNight = Find<tk::TCheckBox>("cbNight");
    tk::TLabel* lblOptics = Find<tk::TLabel>("lblOptics");
    tk::TEdit* edPixel = Find<tk::TEdit>("edPixel");
    tk::TEdit* edFRatio = Find<tk::TEdit>("edFRatio");
    tk::TLabel* lblComa = Find<tk::TLabel>("lblComa");
    tk::TCheckBox* cbShare = Find<tk::TCheckBox>("cbShare");
    tk::TCheckBox* cbSpeak = Find<tk::TCheckBox>("cbSpeak");
    tk::TLabel* lblShare = Find<tk::TLabel>("lblShare");
    tk::TPaintBox* pbCode = Find<tk::TPaintBox>("pbCode");
    tk::TTimer* Timer1 = Find<tk::TTimer>("Timer1");

    void FormCreate(tk::TObject* Sender);
    void FormShow(tk::TObject* Sender);
    void FormClose(tk::TObject* Sender, tk::TCloseAction& CloseAction);
    void Timer1Timer(tk::TObject* Sender);
    void btnMoreClick(tk::TObject* Sender);
    void rgSourceClick(tk::TObject* Sender);
    void btnUseClick(tk::TObject* Sender);
    void cbExposeClick(tk::TObject* Sender);
    void btnLearnClick(tk::TObject* Sender);
    void btnDoneClick(tk::TObject* Sender);
    void btnRepeatClick(tk::TObject* Sender);
    void btnCancelClick(tk::TObject* Sender);
    void btnGuideClick(tk::TObject* Sender);
    void edGoalChange(tk::TObject* Sender);
    void cbNightClick(tk::TObject* Sender);
    void cbShareClick(tk::TObject* Sender);
    void cbSpeakClick(tk::TObject* Sender);

    // Given once by the program, before the window is first shown.
    void SetSurroundings(Surroundings surroundings) { around_ = std::move(surroundings); }
    // The source measured from the next showing on, as if the user had chosen it.
    void SetSource(const rz::sources::NamedSource& named);
    // Writes the session's log from now on: one line a reading.
    void SetLog(const std::string& path);
    // The pixel size and the focal ratio, as if the user had typed them.
    void SetOptics(const std::string& pixelUm, const std::string& fRatio);
    // Shares to phones from the next showing on, at port (the first free from the default where
    // 0), as if the user had checked Share to phone; prints the address on standard output.
    void SetShare(int32_t port);
    const PhoneShare& Sharing() const { return share_; }
    // Says each new instruction aloud, as if the user had checked Speak.
    void SetSpeak();

private:
    std::vector<tk::Point> PlacesBesidePanel() const;
    void PlaceAmong(const std::vector<tk::Point>& places);
    // The screen under the outer circle with a quarter of its size around it, on the screen.
    tk::Rect AreaRead() const;
    void ShowMore(bool shown);
    void OpenSource();
    // The source the controls name; none, with the sentence why, when what is typed names none.
    std::optional<rz::sources::NamedSource> ChosenSource(std::string& why) const;
    void ShowSourceControls();
    void MeasureFrame();
    void ShowSteadyOffset();
    void ShowNotice();
    bool ScreenRead() const { return named_.kind == rz::sources::SourceKind::Screen; }
    void ShowGuidance();
    // While a turn is asked for, Enter is Done wherever the focus is in the window.
    void KeyDown(int& key, tk::TShiftState shift);
    void StartGuidance(bool started);
    // The steady offset as coma in waves, with what was typed over what the frames tell.
    void ShowComa(const SteadyOffset& steady, bool numbers);
    rz::measure::Drawing PictureDrawing() const;
    void Share(bool on);
    // Takes what the phone page's buttons asked for, and sends a page what the window shows.
    void ServePhones();
    void Speak(bool on);
    // Says the guidance's instruction when it is a new one.
    void SayGuidance();
    // The log's state, and where speech was asked for and no voice could be had, why.
    void ShowLogAndVoice();

    Surroundings around_;
    rz::sources::NamedSource named_;
    // What was typed for a folder and for a camera: each comes back when its source is chosen again.
    std::string typed_[3];
    int32_t shownKind_ = 0;
    // The timer's ticks since the window was made: the one clock of its readings, its guidance and
    // its log, whatever the source.
    int64_t ticks_ = 0;
    double Seconds() const { return double(ticks_) * Timer1->Interval() / 1000.0; }
    rz::measure::GuidanceSession session_;
    rz::measure::GuidanceLog log_;
    std::string logProblem_, logPath_;
    // What was typed wrongly in an entry (the source, the goal), said in place of the source's
    // sentence until it is typed rightly.
    std::string entryProblem_;
    std::unique_ptr<rz::sources::FrameSource> source_;
    Steadiness steadiness_;
    // The buffers of a reading, kept from one to the next while the window is shown.
    rz::sources::Frame frame_;
    GreyPicture grey_;
    std::optional<rz::measure::Measurer> measurer_;
    PhoneShare share_;
    int32_t sharePort_ = 0;
    bool printAddress_ = false;
    // Made on the first Speak and kept until Speak is unchecked: no voice is loaded before.
    std::unique_ptr<Voice> voice_;
    Announcer announcer_;
    std::string voiceProblem_;
    // The latest frame as the user sees it, what the measurement found there, and which of our
    // windows hid the star when it found none.
    ShownPicture shown_;
    rz::measure::Result latest_;
    // The shadow's radius / the disc's, as the latest reading that found the star fitted them.
    double obstruction_ = 0;
    OurWindow covering_ = OurWindow::None;
    bool turnShown_ = false;  // the Done of a turn asked for is enabled
    // How clear of the circles and the panel the window could be placed.
    Placing placing_ = Placing::Clear;
};

extern TCollimationForm* CollimationForm;

void RegisterCollimationLayout();
