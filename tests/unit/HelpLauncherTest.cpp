// Opening the help file beside the program, or reporting that it cannot be opened.
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "toolkit/win32/HelpViewer.h"

namespace {

// The module is the input; the other three are the results expected for it.
struct PathCase {
    std::string module, name, helpFile, command;
};

// The name comes from replacing the last four characters, whatever they are: "Demo.x" gives
// "De.chm" and "Demo" gives just ".chm". The viewer's command line takes the path as it stands,
// without quotes even where it has spaces.
const PathCase kPaths[] = {
    {"C:\\Apps\\Demo.exe", "Demo.chm", "C:\\Apps\\Demo.chm", "hh.exe C:\\Apps\\Demo.chm"},
    {"C:\\Program Files\\My Tools\\Demo.exe", "Demo.chm", "C:\\Program Files\\My Tools\\Demo.chm",
     "hh.exe C:\\Program Files\\My Tools\\Demo.chm"},
    {"C:\\Apps\\Demo", ".chm", "C:\\Apps\\.chm", "hh.exe C:\\Apps\\.chm"},
    {"C:\\Apps\\Demo.x", "De.chm", "C:\\Apps\\De.chm", "hh.exe C:\\Apps\\De.chm"},
    {"C:/Apps/Demo.exe", "Demo.chm", "C:/Apps/Demo.chm", "hh.exe C:/Apps/Demo.chm"},
    {"C:Demo.exe", "Demo.chm", "C:Demo.chm", "hh.exe C:Demo.chm"},
    {"Demo.exe", "Demo.chm", "Demo.chm", "hh.exe Demo.chm"},
};

// The Windows platform's help: the compiled help file beside the program, and the viewer's command line.
TEST(HelpLauncher, WindowsHelpFileAndViewerCommandLineFromTheModulePath) {
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(tk::win32::HelpFileName(c.module), c.name);
        // The folder keeps its final separator, so joining adds none: "C:Demo.exe" gives "C:", and
        // a bare "Demo.exe" gives an empty folder.
        EXPECT_EQ(tk::win32::ModuleFolder(c.module) + tk::win32::HelpFileName(c.module), c.helpFile);
        EXPECT_EQ(tk::win32::ViewerCommandLine(c.helpFile), c.command);
    }
}

// A folder that already ends in a backslash, as "D:\" does, gets no second one.
TEST(HelpLauncher, WindowsViewerIsStartedFromTheWindowsFolderOnly) {
    for (auto [dir, viewer] : {std::pair{"C:\\windows", "C:\\windows\\hh.exe"}, std::pair{"D:\\", "D:\\hh.exe"}})
        EXPECT_EQ(tk::win32::ViewerPath(dir), viewer);
}

// The clicks go through the platform to the button's window, so the wiring of the handler is
// tested along with the handler.
TEST(HelpLauncher, EveryClickOpensTheHelp) {
    Program program(1280, 1024);
    for (int i = 0; i < 3; ++i) program.platform.Click(program.Of(Form2->Button1), {30, 12});
    EXPECT_EQ(program.platform.HelpOpenings, 3);
    EXPECT_TRUE(program.platform.MessageBoxes.empty());
}

TEST(HelpLauncher, FailureShowsTheErrorBoxAndThePanelWorksOn) {
    struct Case {
        const char* what;
        tk::HelpOpening answer;
        std::string text;
    };
    // A named missing document is set into the "Problem locating" sentence; with Missing empty,
    // the cause is shown word for word.
    const Case cases[] = {
        {"viewer not started on the help file", {.Opened = false, .Missing = "Demo.chm", .Cause = ""},
         "Problem locating << Demo.chm >>"},
        {"platform's document missing", {.Opened = false, .Missing = "/opt/demo/help/index.html", .Cause = ""},
         "Problem locating << /opt/demo/help/index.html >>"},
        {"viewer failed for a reason of its own", {.Opened = false, .Missing = "", .Cause = "The help viewer could not be started."},
         "The help viewer could not be started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each case keeps the box count at one and the circle at its starting
        // width.
        Program program(1280, 1024);
        program.platform.HelpAnswer = c.answer;
        EXPECT_NO_THROW(Form2->Button1Click(Form2->Button1));
        ASSERT_EQ(program.platform.MessageBoxes.size(), 1u);
        EXPECT_EQ(program.platform.MessageBoxes[0].Text, c.text);
        EXPECT_EQ(program.platform.MessageBoxes[0].Caption, "Error");
        EXPECT_EQ(program.platform.MessageBoxes[0].Icon, tk::MessageIcon::Error);
        // One step takes the outer circle from its layout width of 156 to 163, which shows that
        // the panel still responds after the error.
        Form2->UpDown1Click(Form2->UpDown1, tk::TUDBtnType::btNext);
        EXPECT_EQ(Form1->Shape1->Width(), 163);
    }
}

}  // namespace
