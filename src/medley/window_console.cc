/*
 * Merges input from medley's SDL window and an optional terminal into one stream of key codes.
 * Pump moves SDL events into keys_, translated by KeyCodeOfSdlKey, and PollKey serves that queue
 * before it asks the terminal. WaitInput reaches Pump through PollKey, so a wait also keeps the
 * window redrawn. Text output and suspend calls go to the terminal and do nothing without one.
 */
#include "medley/window_console.h"

#include <SDL.h>

#include <chrono>

#include "platform/keys.h"
#include "platform/signals.h"

namespace tw::medley {

namespace keys = platform::keys;

int KeyCodeOfSdlKey(int sym, int mod) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::kEnter;
    case SDLK_ESCAPE: return keys::kEscape;
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_TAB: return keys::kTab;
    case SDLK_UP: return keys::kUp;
    case SDLK_DOWN: return keys::kDown;
    case SDLK_LEFT: return keys::kLeft;
    case SDLK_RIGHT: return keys::kRight;
    case SDLK_HOME: return keys::kHome;
    case SDLK_END: return keys::kEnd;
    case SDLK_PAGEUP: return keys::kPgUp;
    case SDLK_PAGEDOWN: return keys::kPgDn;
    case SDLK_INSERT: return keys::kIns;
    case SDLK_DELETE: return keys::kDel;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return keys::kF1 + (sym - SDLK_F1);
  if (sym >= 'a' && sym <= 'z') {
    // Ctrl is tested before Alt and gives the control code: Ctrl+C is 99 - 97 + 1 = 3.
    if ((mod & KMOD_CTRL) != 0) return sym - 'a' + 1;
    if ((mod & KMOD_ALT) != 0) return keys::AltOf(static_cast<char>(sym));
    // Shift and Caps Lock cancel each other, so with both on the letter stays lower-case.
    const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    return upper ? sym - 'a' + 'A' : sym;
  }
  if (sym >= 32 && sym < 127) return sym;
  return keys::kNone;
}

void WindowConsole::Present(const platform::VideoMemory& vm, const platform::CursorState& cursor) {
  if (terminal_ != nullptr) terminal_->Present(vm, cursor);
}

void WindowConsole::Pump() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_KEYDOWN: {
        int code = KeyCodeOfSdlKey(e.key.keysym.sym, e.key.keysym.mod);
        if (code != keys::kNone) keys_.push_back(code);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) keys_.push_back(keys::kMouseLeftButton);
        if (e.button.button == SDL_BUTTON_RIGHT) keys_.push_back(keys::kMouseRightButton);
        break;
      // EndsHold accepts Escape, so closing the window can end a hold that waits for a key.
      case SDL_QUIT: keys_.push_back(keys::kEscape); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) keys_.push_back(keys::kEscape);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          layer_.Redraw();
        }
        break;
      default: break;
    }
  }
}

int WindowConsole::PollKey(bool remove) {
  Pump();
  if (!keys_.empty()) {
    int k = keys_.front();
    // With remove false the key stays at the front, which lets WaitInput look without taking it.
    if (remove) keys_.pop_front();
    return k;
  }
  if (terminal_ != nullptr) return terminal_->PollKey(remove);
  return HasKeyboard() ? keys::kNone : keys::kEscape;
}

bool WindowConsole::WaitInput(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    if (PollKey(false) != keys::kNone) return true;
    if (!HasKeyboard()) return true;
    // A signal that came while waiting ends the wait, so the caller sees it at once.
    if (platform::SignalPending()) return false;
    // Short slices bring the loop back to PollKey, which looks at both window and terminal. A
    // timeout of 25 runs as about 10, 10 and 5; a negative one has no limit.
    int slice = 10;
    if (timeout_ms >= 0) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      slice = static_cast<int>(std::min<long long>(left, slice));
    }
    // HasKeyboard() held above, so with no mode open terminal_ cannot be null here.
    if (!layer_.mode_open()) {
      // No window to look after: the terminal's own wait serves whole.
      return terminal_->WaitInput(timeout_ms);
    }
    if (terminal_ != nullptr) {
      terminal_->WaitInput(slice);
    } else {
      // A null event pointer leaves the event in SDL's queue for the next Pump.
      SDL_WaitEventTimeout(nullptr, slice);
    }
  }
}

bool WindowConsole::MouseButtonDown() {
  if (layer_.mode_open()) {
    // SDL_GetMouseState reports the state as of the last events processed, so they are pumped
    // first. A press taken here also lands in keys_ for a later PollKey.
    Pump();
    if ((SDL_GetMouseState(nullptr, nullptr) & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)) != 0)
      return true;
  }
  return terminal_ != nullptr && terminal_->MouseButtonDown();
}

void WindowConsole::FlushInput() {
  // Pumping first brings waiting SDL events into keys_, so the clear drops them too instead of
  // leaving them for the next PollKey.
  Pump();
  keys_.clear();
  if (terminal_ != nullptr) terminal_->FlushInput();
}

void WindowConsole::Beep() {
  if (terminal_ != nullptr) terminal_->Beep();
}

void WindowConsole::Suspend() {
  if (terminal_ != nullptr) terminal_->Suspend();
}

void WindowConsole::Resume() {
  if (terminal_ != nullptr) terminal_->Resume();
}

void WindowConsole::WaitKeyWhileSuspended(std::string_view prompt) {
  if (terminal_ != nullptr) terminal_->WaitKeyWhileSuspended(prompt);
}

}  // namespace tw::medley
