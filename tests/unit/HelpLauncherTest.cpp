// Starting the help viewer on the help file beside the program, or reporting that it cannot.
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "panel/HelpLauncher.h"

namespace {

struct PathCase {
    std::string module, name, command;
};

const PathCase kPaths[] = {
    {"C:\\Apps\\Demo.exe", "Demo.chm", "hh.exe C:\\Apps\\Demo.chm"},
    {"C:\\Program Files\\My Tools\\Demo.exe", "Demo.chm", "hh.exe C:\\Program Files\\My Tools\\Demo.chm"},
    {"C:\\Apps\\Demo", ".chm", "hh.exe C:\\Apps\\.chm"},
    {"C:\\Apps\\Demo.x", "De.chm", "hh.exe C:\\Apps\\De.chm"},
    {"C:/Apps/Demo.exe", "Demo.chm", "hh.exe C:/Apps/Demo.chm"},
    {"C:Demo.exe", "Demo.chm", "hh.exe C:Demo.chm"},
    {"Demo.exe", "Demo.chm", "hh.exe Demo.chm"},
};

TEST(HelpLauncher, NameAndCommandLineFromTheModulePath) {
    for (const PathCase& c : kPaths) {
        Program program(1280, 1024);
        program.platform.ModulePathValue = c.module;
        Form2->Button1Click(Form2->Button1);
        ASSERT_EQ(program.platform.StartedProcesses.size(), 1u) << c.module;
        EXPECT_EQ(program.platform.StartedProcesses[0].second, c.command);
        EXPECT_EQ(HelpFileName(c.module), c.name);
        EXPECT_EQ(program.platform.OpenProcessHandles, 0) << "handles are closed right after the start";
        EXPECT_TRUE(program.platform.MessageBoxes.empty());
    }
}

TEST(HelpLauncher, ViewerIsStartedFromTheWindowsFolderOnly) {
    Program program(1280, 1024);
    for (auto [dir, viewer] : {std::pair{"C:\\windows", "C:\\windows\\hh.exe"},
                               std::pair{"D:\\", "D:\\hh.exe"}}) {
        program.platform.StartedProcesses.clear();
        program.platform.WindowsDirectoryValue = dir;
        Form2->Button1Click(Form2->Button1);
        ASSERT_EQ(program.platform.StartedProcesses.size(), 1u);
        EXPECT_EQ(program.platform.StartedProcesses[0].first, viewer);
    }
}

TEST(HelpLauncher, EveryClickStartsAViewer) {
    Program program(1280, 1024);
    for (int i = 0; i < 3; ++i) program.platform.Click(program.Of(Form2->Button1), {30, 12});
    EXPECT_EQ(program.platform.StartedProcesses.size(), 3u);
    EXPECT_EQ(program.platform.OpenProcessHandles, 0);
}

TEST(HelpLauncher, FailureShowsTheErrorBoxAndThePanelWorksOn) {
    Program program(1280, 1024);
    program.platform.RefuseProcesses = true;
    program.platform.ModulePathValue = "C:\\Apps\\Demo.exe";
    EXPECT_NO_THROW(Form2->Button1Click(Form2->Button1));
    ASSERT_EQ(program.platform.MessageBoxes.size(), 1u);
    EXPECT_EQ(program.platform.MessageBoxes[0].Text, "Problem locating << Demo.chm >>");
    EXPECT_EQ(program.platform.MessageBoxes[0].Caption, "Error");
    EXPECT_EQ(program.platform.MessageBoxes[0].Icon, tk::MessageIcon::Error);
    EXPECT_EQ(program.platform.OpenProcessHandles, 0);
    Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btNext);
    EXPECT_EQ(Form1->Shape1->Width(), 163);
}

}  // namespace
