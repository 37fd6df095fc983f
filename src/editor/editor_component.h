#pragma once
// The editing component on the screen: an EditText shown in a window of the text screen, its
// status line on the window's first row, its prompts there too, driven by the keyboard until
// one of its exit keys or its save-and-exit command. The front-end sets it up once, loads a
// file, and calls Edit again after each exit key.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_text.h"

namespace tw::editor {

// Called every time the component looks at the keyboard: changed is 1 when the lock flags
// (Console::kScrollLock, kNumLock, kCapsLock) differ from the last look.
using StatusHook = std::function<void(int changed, uint8_t lock_flags)>;

// Ctrl-C is the editor's page-down key, not the break key, while one of these lives; the
// break key comes back as it was when it goes. The front-end holds one for the whole of an
// editing session, so that the help, the charts, the prompts and the messages it opens take
// Ctrl-C as a key too.
class CtrlCIsAKey {
 public:
  CtrlCIsAKey();
  ~CtrlCIsAKey();
  CtrlCIsAKey(const CtrlCIsAKey&) = delete;
  CtrlCIsAKey& operator=(const CtrlCIsAKey&) = delete;

 private:
  bool breaks_before_;
};

class EditorComponent {
 public:
  EditorComponent();
  ~EditorComponent();
  // 0 ready; 1 the buffer cannot be had; 2 a window that does not fit the screen.
  int Initialise(size_t buffer_size, int col1, int row1, int col2, int row2,
                 std::vector<int> exit_keys, StatusHook hook);
  // 0 loaded, 1 no such file (the buffer is empty), 2 too large, 3 unreadable.
  int Load(const std::string& name);
  void Show();
  // Edits until an exit key (its index in the exit-key table), Ctrl-K D (kSaveAndExitKey) or
  // Ctrl-K A (kSaveAsKey). The pending keys are taken as if typed before anything on the
  // keyboard.
  static constexpr int kSaveAndExitKey = -1, kSaveAsKey = -2;
  int Edit(std::string_view pending);
  // 0 saved under the loaded name; 1 the save failed (the file is as it was).
  int Save(bool backup);
  // Asks on the status line for another name to save under, the present one offered; empty
  // when the author abandons the question or gives no name.
  std::string AskSaveName();
  // A one-key question on the status line; returns the key typed.
  int AskKey(std::string_view prompt);
  // 0 saved under the name, which becomes the text's name; 1 the save failed (the name stays).
  int SaveAs(const std::string& name);
  const std::string& name() const { return name_; }
  void Release();

  EditText* text() { return text_.get(); }
  // Draws the window (text and status line) into the screen.
  void Draw();

 private:
  class ScreenHost;
  int ReadKey();

  std::unique_ptr<EditText> text_;
  std::string name_;
  int col1_ = 1, row1_ = 2, col2_ = 80, row2_ = 24;
  std::vector<int> exit_keys_;
  StatusHook hook_;
  int last_lock_flags_ = -1;
  std::string status_override_;  // a prompt shown on the status line while it is asked
};

}  // namespace tw::editor
