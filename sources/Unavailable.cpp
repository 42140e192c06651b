/*
 * Gives a source that stays in Trouble with one fixed sentence and never has a frame.
 */
#include "sources/Unavailable.h"

namespace rz::sources {
namespace {

class UnavailableSource : public FrameSource {
public:
    explicit UnavailableSource(std::string sentence) : sentence_(std::move(sentence)) {}
    // Returns at once, whatever the wait, so this call does not slow down a loop around it.
    bool Take(Frame&, std::chrono::milliseconds) override { return false; }
    SourceState State() const override { return {Health::Trouble, sentence_}; }

private:
    std::string sentence_;
};

}  // namespace

std::unique_ptr<FrameSource> Unavailable(std::string sentence) {
    return std::make_unique<UnavailableSource>(std::move(sentence));
}

}  // namespace rz::sources
