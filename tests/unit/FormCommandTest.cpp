// A form's own commands: the key of one runs it wherever the focus is in the form, past controls
// that use keys of their own, and its menu text goes to the window's system menu.
#include "ToolkitControlsFixture.h"

namespace controls_test {
namespace {

using FormCommand = ControlsTest;

TEST_F(FormCommand, ItsKeyRunsItWhicheverControlHasTheFocus) {
    int runs = 0;
    form->AddCommand("Measure collimation\tF2", tk::Key::F2, [&] { ++runs; });
    const std::pair<const char*, tk::TWinControl*> controls[] = {
        {"button", &form->Button()}, {"track bar", &form->Track()}, {"radio group", &form->Group()}};
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        control->SetFocus();
        ASSERT_EQ(platform.Focused(), control->GetHandle());
        runs = 0;
        platform.KeyDown(tk::Key::F2);
        EXPECT_EQ(runs, 1);
        // With a modifier held it is another key.
        for (tk::TShiftState shift : {tk::ssShift, tk::ssCtrl, tk::ssAlt}) platform.KeyDown(tk::Key::F2, shift);
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(form->ButtonClicks, 0);
    EXPECT_TRUE(form->TrackChanges.empty());
    EXPECT_TRUE(form->GroupClicks.empty());
}

TEST_F(FormCommand, ItsMenuTextGoesToTheWindowsSystemMenuAndChoosingItRunsIt) {
    std::vector<std::string> runs;
    form->AddCommand("Measure collimation\tF2", tk::Key::F2, [&] { runs.push_back("measure"); });
    form->AddCommand("Other\tF3", 0x72, [&] { runs.push_back("other"); });
    using Items = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(platform.MenuCommands[form->GetHandle()], (Items{{0, "Measure collimation\tF2"}, {1, "Other\tF3"}}));
    platform.ChooseCommand(form->GetHandle(), 1);
    platform.ChooseCommand(form->GetHandle(), 0);
    EXPECT_EQ(runs, (std::vector<std::string>{"other", "measure"}));
}

// With KeyPreview the form sees a key before its focused control: a key it takes goes no further,
// one it leaves reaches the control as before.
TEST_F(FormCommand, KeyPreviewSeesAKeyBeforeTheFocusedControl) {
    std::vector<int> seen;
    form->SetKeyPreview(true);
    form->OnKeyDown = [&](tk::TObject*, int& key, tk::TShiftState) {
        seen.push_back(key);
        if (key == tk::Key::Return) key = 0;
    };
    form->Button().SetFocus();
    platform.KeyDown(tk::Key::Return);
    EXPECT_EQ(form->ButtonClicks, 0) << "taken by the form";
    platform.KeyDown(tk::Key::Space);
    EXPECT_EQ(form->ButtonClicks, 1) << "left to the button";
    EXPECT_EQ(seen, (std::vector<int>{tk::Key::Return, tk::Key::Space}));
    form->SetKeyPreview(false);
    platform.KeyDown(tk::Key::Return);
    EXPECT_EQ(form->ButtonClicks, 2);
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace controls_test
