#pragma once
// The graphics layer medley shows pictures with: an SDL window stands for the graphics mode.
// The window holds a frame of the mode's size (colour indexes and a 256-colour palette, or
// red, green and blue for the true-colour modes), drawn scaled by a whole number to a size
// that suits the desktop, the picture at the top left. Setting the palette redraws the
// window, so a fade is seen pass by pass.
//
// The window is made once: no window is made to find out whether there is a display (its
// modes tell), and the frame is drawn by our own code into the window's plain surface, so SDL
// never replaces the window with one for a GPU renderer (which on X11 also loads the whole of
// Mesa). It is made hidden and its surface taken before it is shown and drawn.
//
// The operations a show uses are virtual, so a test can stand a layer with a failing part in
// its place.
#include <functional>
#include <string>
#include <vector>

#include "medley/display_modes.h"
#include "medley/pcx_file.h"

struct SDL_Window;
struct SDL_Surface;

namespace tw::medley {

class GraphicsLayer {
 public:
  GraphicsLayer() = default;
  virtual ~GraphicsLayer();
  GraphicsLayer(const GraphicsLayer&) = delete;
  GraphicsLayer& operator=(const GraphicsLayer&) = delete;

  // Starts SDL's event part, which needs no display; kLayerCannotStart when it fails.
  virtual int Start();
  bool started() const { return started_; }
  // Whether a window can be shown at all: SDL's video starts and has a display with a
  // desktop mode. False without a display (no X server, no video driver).
  virtual bool DisplayAvailable();
  // A mode can be set when the desktop's usable area (the screen less the panels a window
  // manager keeps) holds a window of its size whole.
  virtual bool CanSet(const DisplayMode& mode) const;
  // Selects a mode: the size and scale of its window on the desktop as it is now;
  // kLayerModeNotSet when the desktop cannot hold the mode's window whole.
  virtual int SelectMode(const DisplayMode& mode);
  // Switches to graphics in the selected mode: its window opens, all colour 0 in the mode's
  // own palette; 0 or the error (kLayerNoWindow, kLayerNoSurface, or kLayerModeNotSet when
  // no mode was selected).
  virtual int SwitchToGraphics(const std::string& title);
  bool mode_open() const { return window_ != nullptr; }
  const DisplayMode& mode() const { return mode_; }
  // Indexed modes keep a palette; true-colour modes have none to fade.
  bool HasPalette() const { return mode_open() && mode_.colour_bits <= 8; }
  void SetPalette(const Palette& palette);
  const Palette& palette() const { return palette_; }
  // Copies a decoded picture into the frame at (0, 0), scaled down with its shape kept where
  // it is larger than the mode (FitPicture), and redraws.
  void Draw(const Picture& picture);
  // Draws the frame into the window again (after it was covered, resized, ...).
  void Redraw();
  // Back to text: the window goes.
  void CloseMode();
  // Ends SDL.
  void Close();

  SDL_Window* window() const { return window_; }
  uint32_t window_id() const;
  int scale() const { return scale_; }
  // Called after every redraw with the window's surface (tests read the pixels there).
  void set_after_redraw(std::function<void(SDL_Surface*)> hook) { after_redraw_ = std::move(hook); }

 private:
  // The desktop's usable area; false when SDL cannot tell its size.
  bool UsableArea(int* w, int* h) const;

  bool started_ = false;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the window's size, 32-bit
  DisplayMode selected_;          // by SelectMode, for SwitchToGraphics
  DisplayMode mode_;
  int scale_ = 1;
  Palette palette_{};
  std::vector<uint8_t> indexes_;  // mode width x height
  std::vector<uint8_t> rgb_;      // mode width x height x 3, for true colour
  std::function<void(SDL_Surface*)> after_redraw_;
};

// The whole-number scale for a mode's window on a desktop of desktop_w x desktop_h: as large
// as keeps the window within three quarters of the desktop, at least 1.
int WindowScale(const DisplayMode& mode, int desktop_w, int desktop_h);

// The size a picture is drawn at in a mode: its own when it fits, else the largest of its
// shape that does.
struct FitSize {
  int width = 0, height = 0;
};
FitSize FitPicture(int picture_w, int picture_h, int mode_w, int mode_h);

}  // namespace tw::medley
