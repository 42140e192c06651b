#include "TelColControls.h"

#include "overlay/Overlay.h"
#include "toolkit/Application.h"

TForm2* Form2 = nullptr;

std::vector<tk::HandlerBinding> TForm2::Handlers() const {
    using tk::Handler;
    return {
        Handler("FormCreate", &TForm2::FormCreate),
        Handler("FormShow", &TForm2::FormShow),
        Handler("FormClose", &TForm2::FormClose),
        Handler("SpeedButton1MouseDown", &TForm2::SpeedButton1MouseDown),
        Handler("SpeedButton2MouseDown", &TForm2::SpeedButton2MouseDown),
        Handler("SpeedButton3MouseDown", &TForm2::SpeedButton3MouseDown),
        Handler("SpeedButton4MouseDown", &TForm2::SpeedButton4MouseDown),
        Handler("SpeedButton2MouseUp", &TForm2::SpeedButton2MouseUp),
        Handler("RadioGroup1Click", &TForm2::RadioGroup1Click),
        Handler("UpDown1Click", &TForm2::UpDown1Click),
        Handler("UpDown2Click", &TForm2::UpDown2Click),
        Handler("Shape1MouseDown", &TForm2::Shape1MouseDown),
        Handler("Shape2MouseDown", &TForm2::Shape2MouseDown),
        Handler("Shape9MouseDown", &TForm2::Shape9MouseDown),
        Handler("Shape10MouseDown", &TForm2::Shape10MouseDown),
        Handler("Shape11MouseDown", &TForm2::Shape11MouseDown),
        Handler("Shape12MouseDown", &TForm2::Shape12MouseDown),
        Handler("Shape13MouseDown", &TForm2::Shape13MouseDown),
        Handler("Shape14MouseDown", &TForm2::Shape14MouseDown),
        Handler("UpDown3Click", &TForm2::UpDown3Click),
        Handler("rgWhichWayClick", &TForm2::rgWhichWayClick),
        Handler("TrackBar1Change", &TForm2::TrackBar1Change),
        Handler("RadioGroup2Click", &TForm2::RadioGroup2Click),
        Handler("Button1Click", &TForm2::Button1Click),
    };
}

void TForm2::FormShow(tk::TObject*) {
    tk::Platform& screen = tk::CurrentPlatform();
    SetTop(screen.ScreenHeight() / 2 - Height());
    SetLeft(screen.ScreenWidth() / 2 + 40);
}

void TForm2::FormClose(tk::TObject*, tk::TCloseAction&) {
    Form1->Free(Form1->Timer1);
    tk::Application->Terminate();
}
