#include "CollimationForm.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "ScreenSource.h"
#include "Texts.h"
#include "measure/GuidanceTexts.h"
#include "measure/Spoken.h"
#include "measure/Screw.h"
#include "toolkit/Control.h"

TCollimationForm* CollimationForm = nullptr;

namespace {
// Between the panel's client area and this window's: the frames and caption bar of both.
constexpr int32_t kFrameAllowance = 40;
// Ten frames a second of one star: each starts its fringes' fit from the frame before's, and the
// pattern is searched afresh every two seconds, the span of the steady figure's readings.
constexpr int32_t kFringeCarries = 19;
}  // namespace

void TCollimationForm::FormCreate(tk::TObject*) {
    pbPicture->OnPaint = [this](tk::TCanvas& canvas) {
        PaintPicture(canvas, {0, 0, pbPicture->Width(), pbPicture->Height()}, shown_, PictureDrawing());
    };
    pbCode->OnPaint = [this](tk::TCanvas& canvas) { share_.PaintCode(canvas, {0, 0, pbCode->Width(), pbCode->Height()}); };
    pbPlot->OnPaint = [this](tk::TCanvas& canvas) {
        PaintPlot(canvas, {0, 0, pbPlot->Width(), pbPlot->Height()}, steadiness_.Minute(), Font());
    };
    lblPlot->SetCaption("Offset over the last minute");
    lblSeconds->SetCaption("s");
    lblGuidance->SetCaption("Guidance");
    lblGoal->SetCaption("Goal");
    lblGoalUnit->SetCaption("px");
    lblOptics->SetCaption("Pixel in µm, focal ratio");
    SetKeyPreview(true);
    OnKeyDown = [this](tk::TObject*, int& key, tk::TShiftState shift) { KeyDown(key, shift); };
    ShowMore(false);
    ShowSourceControls();
    ShowGuidance();
}

// The measurement alone takes little room beside the panel; the source and the guidance are there
// for who asks for them.
void TCollimationForm::ShowMore(bool shown) {
    pnlMore->SetVisible(shown);
    btnMore->SetCaption(shown ? "<< Le&ss" : "&More >>");
    const tk::Rect was = BoundsRect();
    SetWidth(shown ? kWideWidth : kNarrowWidth);
    if (!Visible()) return;  // placed when shown
    // Widened or narrowed away from the circles: the edge nearest them stays where it was, else the
    // window is placed anew.
    const tk::Rect circles = around_.Circles();
    const bool right = was.Left + was.Right >= circles.Left + circles.Right;
    std::vector<tk::Point> places{{right ? was.Left : was.Right - Width(), was.Top}};
    for (const tk::Point p : PlacesBesidePanel()) places.push_back(p);
    PlaceAmong(places);
}

void TCollimationForm::btnMoreClick(tk::TObject*) { ShowMore(!pnlMore->Visible()); }

// The fitted circles and the offset's arrow, and the way back for the star when it must be brought
// back.
rz::measure::Drawing TCollimationForm::PictureDrawing() const {
    rz::measure::Drawing drawing = rz::measure::DrawingOf(latest_);
    if (const auto& toward = session_.Shown().toward; toward && latest_.Found()) {
        const rz::measure::ImagePoint star{latest_.outer.x, latest_.outer.y};
        rz::measure::AddArrow(drawing, star, {star.x + toward->x, star.y + toward->y}, rz::measure::kPlaceColour);
    }
    return drawing;
}

void TCollimationForm::FormShow(tk::TObject*) {
    PlaceAmong(PlacesBesidePanel());
    rz::measure::MeasureParams live;
    live.fringeCarries = kFringeCarries;
    measurer_.emplace(live);
    OpenSource();
    Timer1->SetEnabled(true);
    if (cbShare->Checked()) Share(true);
}

// Hidden, it reads nothing and keeps nothing it read, and no phone follows it; what the guidance
// learned stays.
void TCollimationForm::FormClose(tk::TObject*, tk::TCloseAction&) {
    Timer1->SetEnabled(false);
    Share(false);
    source_.reset();
    session_.Cancel();
    steadiness_.Clear();
    frame_ = {};
    grey_ = {};
    measurer_.reset();
    shown_ = {};
    latest_ = {};
    covering_ = OurWindow::None;
}

void TCollimationForm::SetSource(const rz::sources::NamedSource& named) {
    // The group's click comes also from code: it stores what was typed for the kind shown before.
    rgSource->SetItemIndex(int32_t(named.kind));
    shownKind_ = int32_t(named.kind);
    typed_[shownKind_] = named.kind == rz::sources::SourceKind::Folder ? named.folder
                         : named.kind == rz::sources::SourceKind::Indi && !named.indi.host.empty() ? named.indi.Text()
                                                                                                   : "";
    edAddress->SetText(typed_[shownKind_]);
    cbExpose->SetChecked(named.expose.has_value());
    if (named.expose) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", *named.expose);
        edExpose->SetText(seconds);
    }
    named_ = named;
    ShowSourceControls();
    ShowMore(true);
    if (Visible()) OpenSource();
}

void TCollimationForm::SetLog(const std::string& path) {
    logProblem_ = log_.Open(path).value_or("");
    logPath_ = path;
    ShowLogAndVoice();
    ShowMore(true);
}

void TCollimationForm::SetOptics(const std::string& pixelUm, const std::string& fRatio) {
    edPixel->SetText(pixelUm);
    edFRatio->SetText(fRatio);
    ShowMore(true);
}

void TCollimationForm::ShowLogAndVoice() {
    const std::string log = logPath_.empty() ? "" : logProblem_.empty() ? "Writing the log to " + logPath_ + "." : logProblem_;
    lblLog->SetCaption(log + (log.empty() || voiceProblem_.empty() ? "" : "\n") + voiceProblem_);
}

void TCollimationForm::SetSpeak() {
    cbSpeak->SetChecked(true);
    Speak(true);
    ShowMore(true);
}

void TCollimationForm::cbSpeakClick(tk::TObject*) { Speak(cbSpeak->Checked()); }

// The voice is the system's; where it cannot be had, the window says so and goes on without.
void TCollimationForm::Speak(bool on) {
    if (on && !voice_) voice_ = OpenVoice(voiceProblem_);
    if (!on) voice_.reset();
    cbSpeak->SetChecked(voice_ != nullptr);
    announcer_.Reset();
    ShowLogAndVoice();
    if (voice_ && Visible()) SayGuidance();
}

void TCollimationForm::SayGuidance() {
    const rz::measure::GuidanceState state = session_.State();
    const rz::measure::Prompt& prompt = session_.Shown();
    const std::string key = std::string(rz::measure::StateName(state)) + "\n" + prompt.text;
    if (announcer_.Hear(*voice_, key, rz::measure::SpokenText(state, prompt, session_.Steady().px))) return;
    voiceProblem_ = "The voice failed: nothing more is spoken.";
    Speak(false);
}

void TCollimationForm::SetShare(int32_t port) {
    sharePort_ = port;
    printAddress_ = true;
    cbShare->SetChecked(true);
    ShowMore(true);
    if (Visible()) Share(true);
}

void TCollimationForm::cbShareClick(tk::TObject*) { Share(cbShare->Checked()); }

// The server is made when sharing is turned on and is gone when it is turned off: while off,
// nothing listens and no thread of it runs.
void TCollimationForm::Share(bool on) {
    std::string problem;
    if (!on) share_.Stop();
    else if (!share_.On()) problem = share_.Start(sharePort_);
    cbShare->SetChecked(share_.On());
    const std::string& address = share_.Address();
    const size_t token = address.find('/', std::string("http://").size());
    lblShare->SetCaption(share_.On() ? "Open on your phone, or scan the code:\n" + address.substr(0, token + 1) + "\n" +
                                           address.substr(token + 1)
                                     : problem);
    pbCode->Invalidate();
    if (share_.On() && printAddress_) {
        std::printf("%s\n", address.c_str());
        std::fflush(stdout);
    }
}

// A page's Done, Repeat and Learn screws are the window's own buttons, pressed only while they
// may be.
void TCollimationForm::ServePhones() {
    for (const rz::share::Command& command : share_.TakeCommands()) {
        tk::TButton* button = command == "done" ? btnDone : command == "repeat" ? btnRepeat : btnLearn;
        if (button->Enabled()) button->Click();
    }
    if (ticks_ % PhoneShare::kTicksPerUpdate != 0 || !share_.Followed()) return;
    share_.Send({.state = std::string(rz::measure::StateName(session_.State())),
                 .instruction = lblGuide->Caption(),
                 .offset = lblResult->Caption(),
                 .turn = session_.Shown().turn,
                 .done = btnDone->Enabled(),
                 .repeat = btnRepeat->Enabled(),
                 .learn = btnLearn->Enabled()},
                shown_, PictureDrawing());
}

// A new source starts a new measurement: the readings of another picture say nothing of this one.
void TCollimationForm::OpenSource() {
    steadiness_.Clear();
    session_.NewSource(Seconds());
    frame_ = {};
    shown_ = {};
    latest_ = {};
    covering_ = OurWindow::None;
    if (named_.kind == rz::sources::SourceKind::Screen)
        source_ = std::make_unique<ScreenSource>([this] { return AreaRead(); },
                                                 std::array{around_.CirclesWindow, around_.PanelWindow, GetHandle()});
    else
        source_ = around_.OpenCamera(named_);
    Timer1Timer(this);
}

std::optional<rz::sources::NamedSource> TCollimationForm::ChosenSource(std::string& why) const {
    rz::sources::NamedSource named;
    named.kind = rz::sources::SourceKind(rgSource->ItemIndex());
    const std::string& typed = edAddress->Text();
    if (named.kind == rz::sources::SourceKind::Folder) {
        if (typed.empty()) return why = "Type the folder your capture program saves its frames into.", std::nullopt;
        named.folder = typed;
    } else if (named.kind == rz::sources::SourceKind::Indi) {
        const std::string address = typed.starts_with("indi://") ? typed.substr(7) : typed;
        const std::optional<rz::sources::IndiAddress> parsed = rz::sources::ParseIndiAddress(address);
        if (!parsed) return why = "Type the INDI server as HOST, HOST:PORT or HOST:PORT/CAMERA.", std::nullopt;
        named.indi = *parsed;
        if (cbExpose->Checked()) {
            named.expose = NumberWithin(edExpose->Text(), 0, 3600);
            if (!named.expose) return why = "Type the exposure in seconds, above 0 and at most 3600.", std::nullopt;
        }
    }
    return named;
}

void TCollimationForm::ShowSourceControls() {
    const auto kind = rz::sources::SourceKind(rgSource->ItemIndex());
    lblAddress->SetCaption(kind == rz::sources::SourceKind::Folder ? "The folder your capture program saves into:"
                           : kind == rz::sources::SourceKind::Indi ? "INDI server: HOST[:PORT][/CAMERA]"
                                                                   : "");
    const bool camera = kind != rz::sources::SourceKind::Screen, indi = kind == rz::sources::SourceKind::Indi;
    edAddress->SetEnabled(camera);
    btnUse->SetEnabled(camera);
    cbExpose->SetEnabled(indi);
    edExpose->SetEnabled(indi);
}

// The screen is used at once; a folder or a camera once it is typed, with Use.
void TCollimationForm::rgSourceClick(tk::TObject*) {
    typed_[shownKind_] = edAddress->Text();
    shownKind_ = rgSource->ItemIndex();
    edAddress->SetText(typed_[shownKind_]);
    ShowSourceControls();
    if (shownKind_ == int32_t(rz::sources::SourceKind::Screen) || !typed_[shownKind_].empty()) btnUseClick(this);
}

void TCollimationForm::btnUseClick(tk::TObject*) {
    std::string why;
    const std::optional<rz::sources::NamedSource> named = ChosenSource(why);
    entryProblem_ = why;
    ShowNotice();
    if (!named) return;
    named_ = *named;
    if (Visible()) OpenSource();
}

void TCollimationForm::cbExposeClick(tk::TObject*) {
    if (rgSource->ItemIndex() == int32_t(rz::sources::SourceKind::Indi)) btnUseClick(this);
}

// The guidance names screws by the markers' numbers: they are shown while it runs.
void TCollimationForm::StartGuidance(bool started) {
    if (started) around_.ShowMarkers();
    ShowGuidance();
}

void TCollimationForm::btnLearnClick(tk::TObject*) { StartGuidance(session_.Learn()); }

void TCollimationForm::btnDoneClick(tk::TObject*) {
    session_.Done(Seconds());
    ShowGuidance();
}

void TCollimationForm::btnRepeatClick(tk::TObject*) {
    session_.Repeat(Seconds());
    ShowGuidance();
}

void TCollimationForm::btnCancelClick(tk::TObject*) {
    session_.Cancel();
    ShowGuidance();
}

// Guidance again with what was learned, after a Cancel or with another source.
void TCollimationForm::btnGuideClick(tk::TObject*) { StartGuidance(session_.Guide()); }

void TCollimationForm::KeyDown(int& key, tk::TShiftState shift) {
    if (key != tk::Key::Return || (shift & (tk::ssShift | tk::ssAlt | tk::ssCtrl)) || !btnDone->Enabled()) return;
    key = 0;
    btnDoneClick(btnDone);
}

void TCollimationForm::edGoalChange(tk::TObject*) {
    const std::optional<double> goal = NumberWithin(edGoal->Text(), 0, 10);
    if (goal) session_.SetGoal(*goal);
    entryProblem_ = goal ? "" : "Type the goal in px, above 0 and at most 10.";
    ShowNotice();
}

// Red on black for the dark, until it is unchecked: the window and its choice last the session.
void TCollimationForm::cbNightClick(tk::TObject*) { SetNightView(cbNight->Checked()); }

// The screen gives a frame at every tick; a folder or a camera now and then. The steady offset and
// the state are shown afresh at every tick all the same: "2 s ago" grows, a server goes away.
void TCollimationForm::Timer1Timer(tk::TObject*) {
    ++ticks_;
    if (source_->Take(frame_, {})) {
        MeasureFrame();
    } else if (!frame_.raw && source_->State().health == rz::sources::Health::Trouble) {
        shown_ = {};
        latest_ = {};
        covering_ = OurWindow::None;
    }
    steadiness_.Tick();
    ShowSteadyOffset();
    ShowGuidance();
    ServePhones();
    if (voice_) SayGuidance();
    pbPicture->Invalidate();
    pbPlot->Invalidate();
}

void TCollimationForm::MeasureFrame() {
    const rz::measure::ImageView view = frame_.image.View();
    latest_ = measurer_->Measure({view.data, view.width, view.height, view.sample,
                                  frame_.missing.empty() ? nullptr : frame_.missing.data()},
                                 around_.MarkerRotation());
    if (latest_.Found()) obstruction_ = latest_.inner.r / latest_.outer.r;
    covering_ = latest_.Found() ? OurWindow::None
                                : CoveringWindow(frame_.missing, latest_.reason == rz::measure::Reason::Covered);
    steadiness_.Add(Seconds(), latest_);
    session_.Add(Seconds(), latest_);
    if (log_.IsOpen()) log_.Write(Seconds(), frame_.name, latest_, session_);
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
    const rz::measure::Turn turn = session_.Shown().turn;
    const bool instructed = session_.TurnAsked() && session_.State() == rz::measure::GuidanceState::Guiding;
    const bool unmeasured = trouble || steadiness_.Empty();
    const rz::measure::Reason why = covering_ != OurWindow::None ? rz::measure::Reason::Covered : steady.reason;
    const std::string figures = instructed ? CaptionFor(steady) + ", " + rz::measure::ShortTurnText(turn) : CaptionFor(steady);
    SetCaption(numbers      ? figures
               : trouble    ? "Collimation: no frames"
               : unmeasured ? "Collimation"
                            : CaptionFor(why));
    lblResult->SetCaption(numbers                        ? OffsetText(steady)
                          : unmeasured                   ? ""
                          : covering_ != OurWindow::None ? CoveredSentence(covering_)
                                                         : ReasonSentence(steady.reason, ScreenRead()));
    // Once the screws are being learned, the guidance's instruction is the one advice given.
    const bool guided = session_.Active() || session_.CanGuide();
    lblScrew->SetCaption(numbers && !guided
                             ? ScrewText(rz::measure::ScrewFor(steady.dx, steady.dy, around_.MarkerRotation()))
                             : "");
    lblSteady->SetCaption(numbers ? SteadyText(steady) : "");
    ShowNotice();
    ShowComa(steady, numbers);
}

// The line under the figures: what was typed wrongly, else the source's trouble, else where the
// window stands when that is in the way, else what the source is doing.
void TCollimationForm::ShowNotice() {
    const std::string placing = PlacingSentence(placing_, Width() == kWideWidth);
    const rz::sources::SourceState state = source_ ? source_->State() : rz::sources::SourceState{};
    const bool trouble = state.health == rz::sources::Health::Trouble;
    lblReading->SetCaption(!entryProblem_.empty() ? entryProblem_ : placing.empty() || trouble ? state.sentence : placing);
}

void TCollimationForm::ShowComa(const SteadyOffset& steady, bool numbers) {
    const rz::measure::Optics typed{TypedNumber(edPixel->Text()), TypedNumber(edFRatio->Text())};
    const rz::measure::Optics optics = rz::measure::Either(typed, frame_.image.optics);
    lblComa->SetCaption(!numbers ? "" : ComaSentence(rz::measure::ComaOf(steady.px, 0, obstruction_, optics)));
}

// One instruction at a time; Done only while a turn is asked for, so that Enter cannot skip one.
// A turn asked for takes the focus to Done, where the focus is in this window; else the window
// gives it to Done when the user comes back to it.
void TCollimationForm::ShowGuidance() {
    using rz::measure::GuidanceState;
    const GuidanceState state = session_.State();
    const rz::measure::Prompt& prompt = session_.Shown();
    const bool active = session_.Active();
    // A turn cannot be judged without the star: the guidance says why it waits, not what to hold.
    const bool lost = active && state == GuidanceState::NoStar && !prompt.text.empty();
    const std::string why = lblResult->Caption().empty() ? "" : lblResult->Caption() + " ";
    // What the guidance last said stays, a warning that stopped it included, until the user acts.
    const bool said = active || !prompt.text.empty();
    lblGuide->SetCaption(lost   ? why + "The guidance waits for the star."
                         : said ? prompt.text
                         : session_.CanGuide()
                             ? "Guide goes on with the screws as learned; Learn screws learns them again."
                             : "Learn screws: turn each screw a little as asked; then the window says which "
                               "screw to turn, which way and how far.");
    // The instruction is read from the screws, in the dark: large and bold; the advice before, plain.
    tk::TFont font = Font();
    font.Bold = said;
    font.Height = said ? kInstructionHeight : Font().Height;
    font.Color = state == GuidanceState::Collimated ? tk::clGreen : Font().Color;
    lblGuide->SetFont(font);
    const bool turnAsked = session_.TurnAsked() && state != GuidanceState::NoStar;
    btnDone->SetEnabled(turnAsked);
    btnRepeat->SetEnabled(active);
    btnCancel->SetEnabled(active);
    btnGuide->SetEnabled(!active && session_.CanGuide());
    if (turnAsked && !turnShown_) {
        if (ActiveControl() || btnDone->Focused()) btnDone->SetFocus();
        else RememberFocus(btnDone);
    }
    turnShown_ = turnAsked;
}

tk::Rect TCollimationForm::AreaRead() const {
    const tk::Rect outer = around_.Circles();
    const int32_t marginX = outer.Width() / 4, marginY = outer.Height() / 4;
    const tk::Rect area{outer.Left - marginX, outer.Top - marginY, outer.Right + marginX, outer.Bottom + marginY};
    // The outer circle has no upper size limit; what lies off the screen holds no star.
    tk::Platform& screen = tk::CurrentPlatform();
    return area.Intersect({0, 0, screen.ScreenWidth(), screen.ScreenHeight()});
}

// Below the panel, else to its right, else to its left, at the current width. Below and left, it
// moves aside from the star.
std::vector<tk::Point> TCollimationForm::PlacesBesidePanel() const {
    const tk::Point panel = around_.PanelClient();
    const tk::Rect bounds = around_.Panel();
    const tk::Rect read = AreaRead();
    const int32_t gap = kFrameAllowance / 2;
    return {{std::max(bounds.Left, read.Right + gap), panel.Y + bounds.Height() + kFrameAllowance},
            {panel.X + bounds.Width() + gap, bounds.Top},
            {std::min(bounds.Left, read.Left) - Width() - gap, bounds.Top}};
}

// The first of the places (each as given, then each moved onto the screen) that leaves the area
// read and the panel uncovered (where the system cannot read beneath a window, the window hides part
// of the star); else the first that leaves the circles and the panel uncovered; else the first on
// the screen. The user is told when the screen is too small for the first. A camera's frames do
// not lie under the circles: only the panel is kept uncovered then.
void TCollimationForm::PlaceAmong(const std::vector<tk::Point>& places) {
    tk::Platform& screen = tk::CurrentPlatform();
    const tk::Rect whole{0, 0, screen.ScreenWidth(), screen.ScreenHeight()}, panel = around_.Panel();
    const tk::Rect read = ScreenRead() ? AreaRead() : tk::Rect{}, circles = ScreenRead() ? around_.Circles() : tk::Rect{};
    const int32_t outerWidth = Width() + kFrameAllowance / 2, outerHeight = Height() + kFrameAllowance;
    auto outer = [&](tk::Point p) { return tk::Rect{p.X, p.Y, p.X + outerWidth, p.Y + outerHeight}; };
    std::vector<tk::Point> tried = places;
    for (const tk::Point p : places)
        tried.push_back({std::max(0, std::min(p.X, whole.Right - outerWidth)),
                         std::max(0, std::min(p.Y, whole.Bottom - outerHeight))});
    auto onScreen = [&](tk::Point p) { return outer(p).Intersect(whole) == outer(p); };
    // Off the area read with room for the frames; off the circles by the window's own bounds, so
    // that the frames may lie on the margin around them where the screen is narrow.
    auto off = [&](tk::Point p, const tk::Rect& area, bool room) {
        const tk::Rect bounds = room ? outer(p) : tk::Rect{p.X, p.Y, p.X + Width(), p.Y + Height()};
        return onScreen(p) && bounds.Intersect(area).IsEmpty() && outer(p).Intersect(panel).IsEmpty();
    };
    const std::pair<Placing, std::function<bool(tk::Point)>> passes[] = {
        {Placing::Clear, [&](tk::Point p) { return off(p, read, true); }},
        {Placing::BesideCircles, [&](tk::Point p) { return off(p, circles, false); }},
        {Placing::Over, onScreen}};
    for (const auto& [placing, fits] : passes) {
        const auto at = std::find_if(tried.begin(), tried.end(), fits);
        if (at == tried.end()) continue;
        placing_ = placing;
        SetBounds(at->X, at->Y, Width(), Height());
        return;
    }
    placing_ = Placing::Over;
    SetBounds(0, 0, Width(), Height());
}
