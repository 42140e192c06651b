#pragma once
// How the program makes the Collimation window: once, on first use, with what the window reads of
// the program's other windows and the command line's options for it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Surroundings.h"
#include "sources/NamedSource.h"
#include "toolkit/Form.h"

// The command line's options for the window.
struct CollimationOptions {
    // --source DIR or indi://HOST[:PORT][/DEVICE], with --expose SECONDS: what the window measures.
    std::optional<rz::sources::NamedSource> Source;
    // --log FILE.csv: the window's log of its readings and guidance.
    std::string Log;
    // --pixel-um MICROMETRES and --f-ratio N: the window's fields for the coma in waves, as typed.
    std::string PixelUm, FRatio;
    // --share[=PORT]: shares to phones from the start, at PORT or the first free from the default.
    std::optional<int32_t> Share;
    // --speak: says each new instruction aloud.
    bool Speak = false;
    // A source or exposure given wrongly, in the words the window shows in place of frames.
    std::string Problem;
};

// Options the window does not know are left alone, as the program always left them.
CollimationOptions ParseCollimationOptions(const std::vector<std::string>& args);

// Makes the window from the command line's options. It opens folders and cameras itself, so the
// program's surroundings come without a way to open them.
tk::TForm& MakeCollimationWindow(Surroundings around, const std::vector<std::string>& args);
