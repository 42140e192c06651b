#pragma once
// Event signatures of the toolkit's controls.
#include <functional>
#include <string_view>
#include <variant>

#include "Types.h"

namespace tk {

class TObject {
public:
    virtual ~TObject() = default;
};

enum class TUDBtnType { btNext, btPrev };
enum class TCloseAction { caNone, caHide, caFree };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& CloseAction)>;
// A key pressed; a handler that sets Key to 0 has taken it.
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;

// One event a component raises, under the name a layout binds a handler to it by.
struct EventSlot {
    std::string_view Name;
    std::variant<TNotifyEvent*, TMouseEvent*, TUDClickEvent*, TCloseEvent*> Event;
};

}  // namespace tk
