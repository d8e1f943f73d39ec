/*
 * Keeps a process-local copy on each write, and reads the desktop's text instead while SDL video
 * is initialised.
 */
#include "engine/ui/widgets/Clipboard.h"

#include <SDL.h>

namespace Engine {

namespace {
std::string& LocalClipboard() {
    static std::string text;
    return text;
}
bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

std::string Clipboard::GetText() {
    if (!HasVideo()) return LocalClipboard();
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    std::string copy(text);
    // SDL allocated the text, so it is freed once copied.
    SDL_free(text);
    return copy;
}

void Clipboard::SetText(const std::string& text) {
    LocalClipboard() = text;
    if (HasVideo()) SDL_SetClipboardText(text.c_str());
}

}  // namespace Engine
