// A layout row that binds a handler the form does not have. Built only by a test that expects the
// compiler to refuse it: a misspelt handler is found when the program is built, not when it runs.
#include "panel/TelColControls.h"
#include "toolkit/Layout.h"

const tk::LayoutRow kHelpButton{.Name = "Button1", .Kind = tk::Kind<tk::TButton>, .Parent = "Panel1",
                                .OnClick = &TForm2::Buton1Click};
