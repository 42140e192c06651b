#pragma once
// The application object: title, window creation in the fixed steps, the event loop.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Form.h"

namespace tk {

class TApplication {
public:
    TApplication();
    ~TApplication();

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // A step of the start-up rule with nothing left to do here: the platform, installed before the
    // application object exists, has already loaded what the application needs (its icon among it).
    void Initialize() {}

    // The window-creation steps: the reference is assigned before construction runs, the layout
    // is built hidden, FormCreate runs, then a window laid out visible is shown.
    template <class T>
    void CreateForm(T*& ref) {
        void* memory = ::operator new(sizeof(T));
        ref = static_cast<T*>(memory);
        try {
            new (memory) T();
        } catch (...) {
            ::operator delete(memory);
            ref = nullptr;
            throw;
        }
        forms_.emplace_back(ref);
        FinishCreation(*ref);
    }

    TForm* MainForm() const { return mainForm_; }
    // Shows the main window again (bringing it to the front), then dispatches events until
    // termination; the events already waiting then are still dispatched.
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Dispatches the events that are waiting, without waiting for more.
    void ProcessMessages();

private:
    void FinishCreation(TForm& form);
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

// The program's one application object.
extern TApplication* Application;

}  // namespace tk
