#include <exception>

#include "TelColControls.h"

void TForm2::Button1Click(tk::TObject*) { ShowHelpFile(); }

// The platform knows what the program's help is and starts its viewer on it without waiting for
// it; when it cannot, the error box says what was not found or why.
void TForm2::ShowHelpFile() {
    tk::Platform& platform = tk::CurrentPlatform();
    tk::HelpOpening opening;
    try {
        opening = platform.OpenHelp();
    } catch (const std::exception&) {
        opening = {.Opened = false, .Missing = "", .Cause = "The help cannot be shown."};
    }
    if (!opening.Opened) platform.ShowMessageBox(GetHandle(), opening.ErrorText(), "Error", tk::MessageIcon::Error);
}
