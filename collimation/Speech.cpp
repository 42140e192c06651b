/*
 * Hands a text to the voice only when its key changes; an empty text just records the key.
 */
#include "Speech.h"

bool Announcer::Hear(Voice& voice, const std::string& key, const std::string& text) {
    if (key == last_) return true;
    last_ = key;
    return text.empty() || voice.Say(text);
}
