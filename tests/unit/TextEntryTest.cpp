// The text entry's keys, text and scrolling, the check box's toggling, the default button and
// the captions' mnemonics, on a small form like a source chooser's, on the headless platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Printers.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Layout.h"
#include "toolkit/Mnemonic.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

using tk::Key::Back;
using tk::Key::Delete;
using tk::Key::End;
using tk::Key::Home;
using tk::Key::Left;
using tk::Key::Right;

// The form passes its class name to TForm, so RegisterEntryLayout has to run before one is made.
// Nothing else here binds the handlers, so the constructor calls BindEvents itself. The tests then
// drive the platform and compare the three records below with what they expect.
class EntryForm : public tk::TForm {
public:
    EntryForm() : TForm("TEntryForm") { BindEvents(); }
    // The result of Find is dereferenced unchecked, so these names and types must stay in step
    // with the rows of RegisterEntryLayout.
    tk::TEdit& Edit() const { return *Find<tk::TEdit>("Edit1"); }
    tk::TCheckBox& Check() const { return *Find<tk::TCheckBox>("CheckBox1"); }
    tk::TButton& Learn() const { return *Find<tk::TButton>("LearnButton"); }
    tk::TButton& Done() const { return *Find<tk::TButton>("DoneButton"); }

    // Because the handler reads the control rather than an argument, an entry also proves that the
    // new text was stored before the event was raised.
    std::vector<std::string> Changes;  // Text as each OnChange handler read it
    std::vector<bool> Toggles;         // Checked as each OnClick handler read it
    std::vector<std::string> Clicks;   // the buttons clicked, by name
    void Edit1Change(tk::TObject*) { Changes.push_back(Edit().Text()); }
    void CheckBox1Click(tk::TObject*) { Toggles.push_back(Check().Checked()); }
    void LearnButtonClick(tk::TObject*) { Clicks.push_back("Learn"); }
    void DoneButtonClick(tk::TObject*) { Clicks.push_back("Done"); }
};

// ClassName is what the form's constructor asks for, while the rows name their parent by the
// form's Name. The tab orders 0 to 3 decide where the focus starts and where Tab goes, so changing
// them changes several tests.
void RegisterEntryLayout() {
    tk::FormLayout f{.ClassName = "TEntryForm", .Name = "EntryForm", .Caption = "Source"};
    // Kept hidden so that the fixture decides when the form is shown and the first control gets
    // the focus.
    f.Width = 300, f.Height = 120, f.Visible = false;
    tk::LayoutRow edit{.Name = "Edit1", .Kind = tk::Kind<tk::TEdit>, .Parent = "EntryForm"};
    // The width of 100 and height of 21 are built into the field rectangle of the scrolling test,
    // and the six letters of the text into its caret positions.
    edit.Left = 8, edit.Top = 8, edit.Width = 100, edit.Height = 21, edit.TabOrder = 0, edit.Text = "frames";
    edit.OnChange = &EntryForm::Edit1Change;
    tk::LayoutRow check{.Name = "CheckBox1", .Kind = tk::Kind<tk::TCheckBox>, .Parent = "EntryForm"};
    check.Left = 8, check.Top = 36, check.Width = 120, check.Height = 17, check.TabOrder = 1;
    // The ampersand makes Alt+T the check box's mnemonic.
    check.Caption = "&Take exposures", check.OnClick = &EntryForm::CheckBox1Click;
    tk::LayoutRow learn{.Name = "LearnButton", .Kind = tk::Kind<tk::TButton>, .Parent = "EntryForm"};
    learn.Left = 8, learn.Top = 80, learn.Width = 100, learn.Height = 25, learn.TabOrder = 2;
    learn.Caption = "&Learn screws", learn.OnClick = &EntryForm::LearnButtonClick;
    tk::LayoutRow done{.Name = "DoneButton", .Kind = tk::Kind<tk::TButton>, .Parent = "EntryForm"};
    done.Left = 120, done.Top = 80, done.Width = 75, done.Height = 25, done.TabOrder = 3;
    // Default makes Enter press this button from controls that do not take the key themselves. The
    // caption has no ampersand, so no Alt key reaches it.
    done.Caption = "Done", done.Default = true, done.OnClick = &EntryForm::DoneButtonClick;
    f.Controls = {edit, check, learn, done};
    tk::RegisterLayout(std::move(f));
}

class TextEntry : public ::testing::Test {
protected:
    TextEntry() {
        // The platform has to be current before the form is built and shown, since the form gets
        // its windows from it.
        tk::SetPlatform(&platform);
        RegisterEntryLayout();
        form = std::make_unique<EntryForm>();
        form->Show();  // the edit, first in tab order, takes the focus
    }
    ~TextEntry() override {
        // The form goes first, while its platform is still the current one.
        form.reset();
        tk::SetPlatform(nullptr);
    }
    // Paints the control anew at each call and returns copies, so a result taken before a key
    // press does not follow later changes. The calls keep the order in which they were drawn.
    std::vector<tk::headless::PaintOp> Ops(const tk::TWinControl& c, const std::string& kind) {
        std::vector<tk::headless::PaintOp> out;
        for (const auto& op : platform.Paint(c.GetHandle()).Ops)
            if (op.Kind == kind) out.push_back(op);
        return out;
    }
    // The edit's caret as painted: a one-pixel-wide fill in the text's colour.
    std::vector<tk::Rect> Carets() {
        std::vector<tk::Rect> out;
        // Both conditions are needed, as wider fills or fills in another colour are not the caret.
        for (const auto& op : Ops(form->Edit(), "FillRect"))
            if (op.Box.Width() == 1 && op.Color == tk::clWindowText) out.push_back(op.Box);
        return out;
    }

    // Declared before the form so that it is destroyed after it.
    tk::headless::HeadlessPlatform platform{1024, 768};
    std::unique_ptr<EntryForm> form;
};

// The cases share one form and run one after another. Caret positions count bytes, not characters:
// "é€" adds 2 + 3 bytes to the 6 of "frames", so the caret goes to 11, Left takes it over the
// whole € to 8, and Back removes the two bytes of é and leaves it at 6.
TEST_F(TextEntry, KeysEditTheTextAtTheCaret) {
    // A step types its text, or presses its key when it has no text.
    struct Step {
        // Not read when the step has text, so typing steps put 0 here.
        int Key;
        std::string Text;
    };
    const struct {
        const char* Name;
        std::vector<Step> Steps;
        std::string Text;
        size_t Caret;
    } cases[] = {
        {"typing goes at the end", {{0, "/a b"}}, "frames/a b", 10},
        {"left twice, then typing", {{Left, ""}, {Left, ""}, {0, "X"}}, "framXes", 5},
        {"home, then typing", {{Home, ""}, {0, "C:"}}, "C:frames", 2},
        {"end after home", {{Home, ""}, {End, ""}, {0, "!"}}, "frames!", 7},
        {"backspace", {{Back, ""}, {Back, ""}}, "fram", 4},
        {"backspace at the start", {{Home, ""}, {Back, ""}}, "frames", 0},
        {"delete", {{Home, ""}, {Right, ""}, {Delete, ""}}, "fames", 1},
        {"delete at the end", {{Delete, ""}}, "frames", 6},
        {"right stops at the end", {{Right, ""}, {0, "s"}}, "framess", 7},
        // Two-byte and three-byte characters move and go as one.
        {"whole characters", {{0, "é€"}, {Left, ""}, {Back, ""}}, "frames€", 6},
        {"delete a whole character", {{0, "€x"}, {Left, ""}, {Left, ""}, {Delete, ""}}, "framesx", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Setting the text also puts the caret at its end, here 6, which the cases count on. "Left
        // twice" goes from 6 to 4, and the X typed there moves the caret to 5.
        form->Edit().SetText("frames");
        for (const Step& step : c.Steps)
            if (step.Text.empty()) platform.KeyDown(step.Key);
            else platform.Type(step.Text);
        EXPECT_EQ(form->Edit().Text(), c.Text);
        EXPECT_EQ(form->Edit().CaretPos(), c.Caret);
    }
}

// The silent steps come first so that the record is still empty when they are checked. They also
// set the scene for the rest: the caret ends at 0, in front of the "x".
TEST_F(TextEntry, OnChangeComesWithEachEditOfTheUserOnly) {
    // The platform sends keys to the focused window, so without this the test could pass its first
    // half with no key reaching the edit.
    ASSERT_EQ(platform.Focused(), form->Edit().GetHandle());
    form->Edit().SetText("x");
    platform.KeyDown(Left);
    platform.KeyDown(Back);  // nothing before the caret
    EXPECT_TRUE(form->Changes.empty()) << "setting the text, moving the caret and deleting nothing change nothing";
    platform.Type("ab");
    platform.KeyDown(Delete);
    // One entry for each typed character, not one for the string: "a" gives "ax", "b" gives "abx"
    // with the caret at 2, and Delete then removes the "x" after it.
    EXPECT_EQ(form->Changes, (std::vector<std::string>{"ax", "abx", "ab"}));
}

// The text goes in at the caret, not in place of the old text, and counts as a single edit however
// long it is.
TEST_F(TextEntry, PasteTakesTheClipboardsFirstLine) {
    platform.Clipboard = "/home/me/frames\nsecond line";
    // Moves the caret from the end to the front, so the pasted path lands before "frames".
    platform.KeyDown(Home);
    platform.KeyDown('V', tk::ssCtrl);
    EXPECT_EQ(form->Edit().Text(), "/home/me/framesframes");
    EXPECT_EQ(form->Changes.size(), 1u);
    platform.Clipboard = "";
    platform.KeyDown('V', tk::ssCtrl);
    EXPECT_EQ(form->Changes.size(), 1u) << "an empty clipboard changes nothing";
}

// With 6 + 30 characters the text is 36 * 7 = 252 px wide in a field of 94 px, so its start must
// move out to the left to keep the caret in view.
TEST_F(TextEntry, LongTextScrollsSoTheCaretStaysInTheField) {
    // The field is 100 px wide with a 3 px frame and margin each side; headless text is 7 px a character.
    const tk::Rect field{3, 2, 97, 19};
    platform.Type(std::string(30, 'w'));
    std::vector<tk::Rect> carets = Carets();
    // Asserted, not just expected, because the next lines index the vector.
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_GE(carets[0].Left, field.Left);
    // Right is exclusive, so a one-pixel caret with its left edge below it lies wholly inside.
    EXPECT_LT(carets[0].Left, field.Right);
    std::vector<tk::headless::PaintOp> text = Ops(form->Edit(), "Text");
    ASSERT_EQ(text.size(), 1u);
    // The box's left edge is where the unclipped text begins. It is negative here: a caret left of
    // 97 puts it below 97 - 252 = -155.
    EXPECT_EQ(text[0].Box.Left + 36 * 7, carets[0].Left) << "the text ends at the caret";
    EXPECT_EQ(text[0].Clip.Left, field.Left) << "clipped to the field, not drawn over the frame";
    EXPECT_EQ(text[0].Clip.Right, field.Right);

    // With the caret at 0 the scroll has to go back to nothing, so text and caret both start at
    // the field's left edge.
    platform.KeyDown(Home);
    EXPECT_EQ(Ops(form->Edit(), "Text")[0].Box.Left, field.Left);
    EXPECT_EQ(Carets().at(0).Left, field.Left);
    // Deleting from the far end brings the hidden start back into the field.
    platform.KeyDown(End);
    // Removes the 30 typed letters, leaving "frames" at 6 * 7 = 42 px, which fits. Keeping the old
    // scroll would leave the field looking empty or cut off though there is room for the whole
    // text.
    for (int i = 0; i < 30; ++i) platform.KeyDown(Back);
    EXPECT_EQ(Ops(form->Edit(), "Text")[0].Box.Left, field.Left);
    EXPECT_EQ(Carets().at(0).Left, field.Left + 6 * 7);
}

TEST_F(TextEntry, TheCaretShowsOnlyWithTheFocusAndAClickPlacesIt) {
    EXPECT_EQ(Carets().size(), 1u);
    // Moves the focus to the check box, the next in tab order.
    platform.KeyDown(tk::Key::Tab);
    EXPECT_TRUE(Carets().empty());
    EXPECT_EQ(platform.ActiveTimers(), 0u) << "a steady caret needs no timer";
    // "frames" at 7 px a character from x = 3: a press at 26 is nearest the boundary after "fr" (17) ... "fra" (24).
    platform.Click(form->Edit().GetHandle(), {26, 10});
    EXPECT_EQ(platform.Focused(), form->Edit().GetHandle());
    EXPECT_EQ(form->Edit().CaretPos(), 3u);
}

TEST_F(TextEntry, TheCheckBoxTogglesByClickSpaceAndMnemonicNotByCode) {
    tk::TCheckBox& box = form->Check();
    const tk::Handle h = box.GetHandle();
    // Set and cleared again, so the box is unchecked when the user's toggles begin.
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_TRUE(form->Toggles.empty()) << "code does not raise OnClick";
    platform.Click(h, {5, 8});
    // A press alone must not toggle. The box is 120 px wide, so the release at 200 is outside it
    // and cancels the click.
    platform.MouseDown(h, {5, 8});
    platform.MouseUp(h, {200, 8});  // released away from it
    // Reaches the box because the mouse has already given it the focus.
    platform.KeyDown(tk::Key::Space);
    platform.KeyDown('T', tk::ssAlt);
    // The click checks it, the cancelled press adds nothing, Space clears it and Alt+T checks it
    // again.
    EXPECT_EQ(form->Toggles, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(platform.Focused(), h);
    std::vector<tk::headless::PaintOp> parts = Ops(box, "Part");
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts[0].PartKind, tk::Part::CheckBox);
    // Flags may hold other state bits, so just the checked bit is compared.
    EXPECT_EQ(parts[0].Flags & tk::psChecked, tk::psChecked);
}

// The cases run on one form, so the record is cleared before each Enter.
TEST_F(TextEntry, EnterPressesTheDefaultButtonUnlessTheFocusedControlTakesIt) {
    const struct {
        const char* Name;
        tk::TWinControl* Focus;
        std::vector<std::string> Clicks;
    } cases[] = {
        {"from the edit", &form->Edit(), {"Done"}},
        {"from the check box", &form->Check(), {"Done"}},
        {"from another button, which takes Enter itself", &form->Learn(), {"Learn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form->Clicks.clear();
        c.Focus->SetFocus();
        platform.KeyDown(tk::Key::Return);
        EXPECT_EQ(form->Clicks, c.Clicks);
    }
    EXPECT_FALSE(form->Check().Checked()) << "Enter does not toggle a check box";
    EXPECT_EQ(form->Edit().Text(), "frames");
    // The focus is still on the Learn button from the last case, so this also shows that the
    // default look stays when another button has the focus.
    std::vector<tk::headless::PaintOp> parts = Ops(form->Done(), "Part");
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts[0].Flags & tk::psDefault, tk::psDefault) << "the default button looks it";

    form->Clicks.clear();
    // The focus must leave the Learn button, which would take Enter itself and hide what the
    // disabled default button does.
    form->Edit().SetFocus();
    form->Done().SetEnabled(false);
    platform.KeyDown(tk::Key::Return);
    EXPECT_TRUE(form->Clicks.empty()) << "a disabled default button is not pressed";
}

// The edit keeps the focus throughout, so a keystroke wrongly treated as typing would show in its
// text. Of the first four keystrokes just one may press the button.
TEST_F(TextEntry, AltAndTheMnemonicLetterPressTheButtonFromAnywhereInTheForm) {
    platform.KeyDown('L', tk::ssAlt);
    platform.KeyDown('X', tk::ssAlt);       // no caption has it
    platform.KeyDown('L', tk::ssCtrl);      // not Alt
    platform.KeyDown('L', tk::ssAlt | tk::ssCtrl);  // AltGr on Windows
    EXPECT_EQ(form->Clicks, std::vector<std::string>{"Learn"});
    EXPECT_EQ(form->Edit().Text(), "frames");
    EXPECT_EQ(platform.Focused(), form->Edit().GetHandle()) << "a button's mnemonic leaves the focus where it was";
    // Once hidden, the button must ignore the same Alt+L that pressed it above, so the count stays
    // at 1.
    form->Learn().SetVisible(false);
    platform.KeyDown('L', tk::ssAlt);
    EXPECT_EQ(form->Clicks.size(), 1u) << "a hidden button's mnemonic does nothing";
}

TEST_F(TextEntry, TheMnemonicLetterIsDrawnUnderlined) {
    std::vector<tk::headless::PaintOp> text = Ops(form->Learn(), "Text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].Text, "Learn screws");
    // Centred in the 100 px button: 12 characters of 7 px start at 8; the 12 px font's baseline
    // lies 12 px below the line's top, which is centred in 25 px with its 16 px height.
    const tk::Rect underline{8, (25 - 16) / 2 + 12 + 1, 8 + 7, (25 - 16) / 2 + 12 + 2};
    bool found = false;
    // The button's other fills are passed over, since any one fill with exactly this box is
    // enough.
    for (const auto& op : Ops(form->Learn(), "FillRect")) found = found || op.Box == underline;
    EXPECT_TRUE(found) << "no one-pixel line under the L";
}

// Letter is a byte index into Text, after the ampersands are taken out: "Take e" is six bytes
// long, so the x is at 6. Key is the upper-case code that a key press carries, or 0 when there is
// none. With two marked letters the first one counts, yet both ampersands go.
TEST(Mnemonic, TheAmpersandMarksTheLetterAndTwoStandForOne) {
    const struct {
        const char* Caption;
        const char* Text;
        size_t Letter;
        int Key;
    } cases[] = {
        {"&Learn screws", "Learn screws", 0, 'L'},
        {"Take e&xposures", "Take exposures", 6, 'X'},
        {"Step &2", "Step 2", 5, '2'},
        {"Save && go", "Save & go", std::string::npos, 0},
        {"&One &Two", "One Two", 0, 'O'},
        {"Done", "Done", std::string::npos, 0},
        {"Trailing&", "Trailing&", std::string::npos, 0},
        {"&éclat", "éclat", 0, 0},  // underlined, but no key can press it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        const tk::MnemonicCaption parsed = tk::ParseMnemonic(c.Caption);
        EXPECT_EQ(parsed.Text, c.Text);
        EXPECT_EQ(parsed.Letter, c.Letter);
        EXPECT_EQ(parsed.Key, c.Key);
    }
}

}  // namespace
