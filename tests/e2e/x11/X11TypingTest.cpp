// Real keys typed by xdotool (through the XTest extension) into a form's text entry on the X
// server, with the check box's mnemonic and the default button's Enter.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Layout.h"
#include "toolkit/x11/ScreenReader.h"
#include "toolkit/x11/X11Platform.h"

namespace {

// Checks that keys sent through the X server reach a form built on the X11 platform. The layout is
// registered under the form's class name, then the form is made and shown, and xdotool runs as a
// separate process to type into it. The test pumps the platform's events itself, so the form
// reacts only while the waiting lambda runs.
class SourceForm : public tk::TForm {
public:
    SourceForm() : TForm("TTypingForm") { BindEvents(); }
    int DoneClicks = 0;
    void DoneButtonClick(tk::TObject*) { ++DoneClicks; }
};

void RegisterTypingLayout() {
    const tk::TFont font{.Name = "Arial", .Height = -11, .Color = tk::clWindowText};
    tk::FormLayout f{.ClassName = "TTypingForm", .Name = "TypingForm", .Caption = "Frame source"};
    f.Left = 40, f.Top = 40, f.Width = 260, f.Height = 100, f.Font = font, f.Visible = false;
    tk::LayoutRow edit{.Name = "Edit1", .Kind = tk::Kind<tk::TEdit>, .Parent = "TypingForm"};
    edit.Left = 8, edit.Top = 8, edit.Width = 160, edit.Height = 21, edit.TabOrder = 0;
    tk::LayoutRow check{.Name = "CheckBox1", .Kind = tk::Kind<tk::TCheckBox>, .Parent = "TypingForm"};
    check.Left = 8, check.Top = 38, check.Width = 140, check.Height = 17, check.TabOrder = 1, check.Caption = "&Take exposures";
    tk::LayoutRow learn{.Name = "LearnButton", .Kind = tk::Kind<tk::TButton>, .Parent = "TypingForm"};
    learn.Left = 8, learn.Top = 66, learn.Width = 90, learn.Height = 25, learn.TabOrder = 2, learn.Caption = "&Learn screws";
    tk::LayoutRow done{.Name = "DoneButton", .Kind = tk::Kind<tk::TButton>, .Parent = "TypingForm"};
    done.Left = 106, done.Top = 66, done.Width = 75, done.Height = 25, done.TabOrder = 3, done.Caption = "Done";
    // Default is what lets Return click this button while the keyboard focus is on another
    // control.
    done.Default = true, done.OnClick = &SourceForm::DoneButtonClick;
    f.Controls = {edit, check, learn, done};
    tk::RegisterLayout(std::move(f));
}

struct CloseDisplay {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

TEST(X11Typing, KeysTypedOnTheServerReachTheEntryTheCheckBoxAndTheDefaultButton) {
    // Declared before the platform, so the connection is closed only after the platform that uses
    // it is destroyed.
    std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    tk::x11::X11Platform platform(display.get(), tk::Bitmap{}, tk::x11::MakeScreenReader);
    tk::SetPlatform(&platform);
    RegisterTypingLayout();
    {
        // The inner block destroys the form while the platform is still set.
        SourceForm form;
        form.Show();
        // Runs the loop until done says so, at most five seconds.
        auto until = [&](const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!done() && std::chrono::steady_clock::now() < end)
                if (!platform.DispatchEvent(false)) usleep(2000);
            return done();
        };
        tk::TEdit& edit = *form.Find<tk::TEdit>("Edit1");
        // Both sides must agree: XTest keys go to the window the server has in focus, and the form
        // then passes them to its focused control.
        ASSERT_TRUE(until([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display.get(), &focus, &revert);
            return edit.Focused() && focus == Window(form.GetHandle());
        })) << "the form never had the keyboard";
        // The text goes from "ab C/x" to "ab C/" with BackSpace; Left and Home put the caret at
        // the start, and x gives "xab C/". The command finishes before the loop runs again, so the
        // events wait in the connection.
        ASSERT_EQ(std::system("xdotool type --delay 5 'ab C/x' && xdotool key BackSpace Left Home x End"), 0);
        EXPECT_TRUE(until([&] { return edit.Text() == "xab C/"; })) << "typed: " << edit.Text();
        ASSERT_EQ(std::system("xdotool key alt+t Return"), 0);
        // Alt+T was sent before Return, so once the click is counted the check box has had its key
        // too.
        EXPECT_TRUE(until([&] { return form.DoneClicks == 1; }));
        EXPECT_TRUE(form.Find<tk::TCheckBox>("CheckBox1")->Checked());
        EXPECT_EQ(edit.Text(), "xab C/") << "Alt+T and Enter type nothing";
    }
    tk::SetPlatform(nullptr);
}

}  // namespace
