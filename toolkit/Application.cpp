#include "Application.h"

namespace tk {

TApplication* Application = nullptr;

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
    // Later windows may refer to earlier ones; destroy in reverse order of creation.
    while (!forms_.empty()) forms_.pop_back();
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    CurrentPlatform().SetApplicationTitle(title);
}

void TApplication::FinishCreation(TForm& form) {
    form.BindEvents();
    if (form.OnCreate) form.OnCreate(&form);
    if (form.LayoutVisible()) form.Show();
    if (!mainForm_) mainForm_ = &form;
}

void TApplication::Run() {
    if (mainForm_) {
        mainForm_->Show();
        if (mainForm_->HandleAllocated()) CurrentPlatform().BringToForeground(mainForm_->GetHandle());
    }
    Platform& platform = CurrentPlatform();
    // The loop also ends when no event can come any more (the window system has gone).
    while (!terminated_ && platform.DispatchEvent(true)) {
    }
    ProcessMessages();
}

void TApplication::ProcessMessages() {
    while (CurrentPlatform().DispatchEvent(false)) {
    }
}

}  // namespace tk
