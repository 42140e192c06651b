// The toolkit's window-creation steps, placement rule, main-window rule and tab order.
#include <gtest/gtest.h>

#include "toolkit/Application.h"
#include "toolkit/Layout.h"
#include "toolkit/Panel.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

// What the probe form saw during its creation and showing. The flags start as the opposite of what
// the creation test expects, so a handler that never ran fails the test instead of passing it by
// default.
struct Seen {
    bool refAssignedBeforeConstruction = false;
    bool visibleInCreate = true, handleInCreate = true;
    tk::Rect childInCreate;
    bool visibleInShow = false, handleInShow = false, onScreenInShow = true;
    tk::Point placeInShow;
    int shows = 0;
    std::vector<std::string> order;
};

// Shared by every probe form, so a second form overwrites what the first one left and adds to its
// counts.
Seen seen;
class TProbeForm;
// A global so that the constructor can compare it with its own address.
TProbeForm* Probe = nullptr;

class TProbeForm : public tk::TForm {
public:
    // True just when CreateForm stores the new form's address in the caller's variable before
    // running the constructor. BindEvents is not called here; these forms are made through
    // CreateForm, after which the handlers run.
    TProbeForm() : tk::TForm("TProbeForm") { seen.refAssignedBeforeConstruction = (Probe == this); }
    // Can be looked up this early because the base constructor has already made the controls of
    // the layout. The handlers rely on it.
    tk::TPanel* Inner = Find<tk::TPanel>("Inner");
    bool moveInShow = false;

    void FormCreate(tk::TObject*) {
        seen.order.push_back("create");
        seen.visibleInCreate = Visible();
        seen.handleInCreate = HandleAllocated();
        seen.childInCreate = Inner->BoundsRect();
    }
    void FormShow(tk::TObject*) {
        seen.order.push_back("show");
        ++seen.shows;
        seen.visibleInShow = Visible();
        seen.handleInShow = HandleAllocated();
        // The control's Visible() is already true at this point, so the window itself is asked.
        // The cast holds because the fixture made a HeadlessPlatform the current one.
        seen.onScreenInShow = static_cast<tk::headless::HeadlessPlatform&>(tk::CurrentPlatform()).Window(GetHandle()).Visible;
        seen.placeInShow = {Left(), Top()};
        // Comes after the position is recorded, so placeInShow keeps the place the form was given
        // and the test can compare it with where it ended up.
        if (moveInShow) SetBounds(5, 6, Width(), Height());
    }
};

// The tab order makes the panel a stop for Tab. Inner, which is given none, stays out of the
// cycle.
tk::LayoutRow Focusable(const char* name, int32_t left, int32_t tabOrder) {
    return {.Name = name, .Kind = tk::Kind<tk::TPanel>, .Parent = "Probe", .Left = left, .Top = 40, .Width = 10,
            .Height = 10, .TabOrder = tabOrder};
}

class ToolkitForm : public testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test recorded in the global.
        seen = {};
        tk::SetPlatform(&platform);
        // Third is listed before First and Second on purpose, so creation order and tab order
        // differ.
        tk::RegisterLayout({.ClassName = "TProbeForm", .Name = "Probe", .Caption = "Probe", .Left = 1, .Top = 2,
                            .Width = 101, .Height = 51, .Position = tk::TPosition::poScreenCenter,
                            .OnCreate = &TProbeForm::FormCreate, .OnShow = &TProbeForm::FormShow,
                            .Controls = {{.Name = "Inner", .Kind = tk::Kind<tk::TPanel>, .Parent = "Probe",
                                          .Left = 3, .Top = 4, .Width = 20, .Height = 10},
                                         Focusable("Third", 60, 2), Focusable("First", 40, 0),
                                         Focusable("Second", 50, 1)}});
    }
    // Keeps a pointer from one test from being compared with a new form's address in the next.
    void TearDown() override { Probe = nullptr; }
    // Declared before the application, so it is destroyed after it.
    tk::headless::HeadlessPlatform platform{800, 600};
    tk::TApplication app;
};

TEST_F(ToolkitForm, CreationStepsRunInOrder) {
    app.CreateForm(Probe);
    EXPECT_TRUE(seen.refAssignedBeforeConstruction);
    EXPECT_EQ(seen.order, (std::vector<std::string>{"create", "show"}));
    EXPECT_FALSE(seen.visibleInCreate);
    EXPECT_FALSE(seen.handleInCreate);
    EXPECT_EQ(seen.childInCreate, (tk::Rect{3, 4, 23, 14})) << "the layout is applied before FormCreate";
    EXPECT_TRUE(seen.visibleInShow);
    EXPECT_TRUE(seen.handleInShow);
    EXPECT_FALSE(seen.onScreenInShow) << "the show handler runs before the window is on screen";
    // Centring rounds down: 699 / 2 gives 349 and 549 / 2 gives 274.
    EXPECT_EQ(seen.placeInShow, (tk::Point{(800 - 101) / 2, (600 - 51) / 2}));
    EXPECT_TRUE(platform.Window(Probe->GetHandle()).Visible);
    EXPECT_EQ(app.MainForm(), Probe);
}

// Creation shows the form once at the centre. After it is hidden, Show centres it again, then runs
// the handler, whose move to 5, 6 must be the last word.
TEST_F(ToolkitForm, PlacementRuleOnlyOnHiddenToShownSoShowHandlerPositionsStand) {
    app.CreateForm(Probe);
    Probe->moveInShow = true;
    Probe->Show();  // already shown: nothing happens
    EXPECT_EQ(seen.shows, 1);
    Probe->SetVisible(false);
    Probe->Show();
    EXPECT_EQ(seen.shows, 2);
    EXPECT_EQ(seen.placeInShow, (tk::Point{349, 274})) << "centred again on the hidden-to-shown change";
    EXPECT_EQ((tk::Point{Probe->Left(), Probe->Top()}), (tk::Point{5, 6}));
    // The platform's window has to follow the move, not just the form's own fields.
    EXPECT_EQ(platform.Window(Probe->GetHandle()).Bounds.Left, 5);
}

TEST_F(ToolkitForm, CloseRequestToTheMainWindowTerminatesOthersHide) {
    TProbeForm* second = nullptr;
    // The order counts: the form created first becomes the main form, and closing that one ends
    // the application.
    app.CreateForm(Probe);
    app.CreateForm(second);
    platform.RequestClose(second->GetHandle());
    EXPECT_FALSE(app.Terminated());
    // The second form is just hidden, so its handle can still be used to look up its window.
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(platform.Window(second->GetHandle()).Visible);
    platform.RequestClose(Probe->GetHandle());
    EXPECT_TRUE(app.Terminated());
}

// Tab wraps from Third to First, and Shift+Tab wraps the other way.
TEST_F(ToolkitForm, TabFollowsTabOrderNotCreationOrderAndSkipsHiddenControls) {
    app.CreateForm(Probe);
    auto* first = Probe->Find<tk::TPanel>("First");
    auto* second = Probe->Find<tk::TPanel>("Second");
    auto* third = Probe->Find<tk::TPanel>("Third");
    EXPECT_EQ(platform.Focused(), first->GetHandle()) << "showing focuses the first in tab order";
    platform.KeyDown(tk::Key::Tab);
    EXPECT_EQ(platform.Focused(), second->GetHandle());
    platform.KeyDown(tk::Key::Tab);
    EXPECT_EQ(platform.Focused(), third->GetHandle());
    platform.KeyDown(tk::Key::Tab);
    EXPECT_EQ(platform.Focused(), first->GetHandle());
    platform.KeyDown(tk::Key::Tab, tk::ssShift);
    EXPECT_EQ(platform.Focused(), third->GetHandle());
    // The focus is on Third here, so the first Tab wraps to First and it is the second one that
    // has to pass over the hidden panel.
    second->SetVisible(false);
    platform.KeyDown(tk::Key::Tab);
    EXPECT_EQ(platform.Focused(), first->GetHandle());
    platform.KeyDown(tk::Key::Tab);
    EXPECT_EQ(platform.Focused(), third->GetHandle());
}

}  // namespace

TEST_F(ToolkitForm, HandlerForAnEventTheControlDoesNotRaiseOrOfAnotherSignatureIsRefused) {
    struct Case {
        const char* what;
        tk::LayoutRow inner;  // the panel row, with the binding under test
        tk::EventHandler onClose;  // the form's own close binding
    };
    const tk::LayoutRow panel{.Name = "Inner", .Kind = tk::Kind<tk::TPanel>, .Parent = "Probe"};
    // Copies the plain panel row and sets the one event named by the member pointer. FormShow
    // takes just the sender, so it fits a notify event but not one that carries mouse or close
    // arguments.
    auto with = [&](tk::EventHandler tk::LayoutRow::*event) {
        tk::LayoutRow row = panel;
        row.*event = &TProbeForm::FormShow;
        return row;
    };
    const Case cases[] = {
        {"a panel raises no click", with(&tk::LayoutRow::OnClick), {}},
        {"a panel raises no timer tick", with(&tk::LayoutRow::OnTimer), {}},
        {"a notify handler on a mouse event", with(&tk::LayoutRow::OnMouseDown), {}},
        {"a notify handler on the close event", panel, &TProbeForm::FormShow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the place of the fixture's layout under the same class name. Registering accepts
        // the bad binding without complaint; it is refused when the form is created.
        tk::RegisterLayout({.ClassName = "TProbeForm", .Name = "Probe", .OnClose = c.onClose, .Controls = {c.inner}});
        EXPECT_THROW(app.CreateForm(Probe), std::logic_error);
    }
}
