#include "medley/graphics_layer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tw::medley {
namespace {
bool NonEmpty(const char* text) { return text != nullptr && text[0] != '\0'; }
}  // namespace

int WindowScale(const DisplayMode& mode, int desktop_w, int desktop_h) {
  if (mode.width <= 0 || mode.height <= 0) return 1;
  const int by_width = desktop_w * 3 / 4 / mode.width;
  const int by_height = desktop_h * 3 / 4 / mode.height;
  return std::max(1, std::min(by_width, by_height));
}

GraphicsLayer::~GraphicsLayer() { Close(); }

int GraphicsLayer::Start() {
  if (started_) return 0;
  // The program's own break handling (SIGINT, SIGTERM) stays; SDL would turn them into events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) return kLayerCannotStart;
  started_ = true;
  return 0;
}

bool GraphicsLayer::DisplayAvailable() {
  if (!started_) return false;
  // Unless a video driver is asked for by name, a picture needs a desktop: SDL would otherwise
  // settle for its offscreen driver, which shows nobody anything.
  const bool driver_named = NonEmpty(std::getenv("SDL_VIDEODRIVER"));
  if (!driver_named && !NonEmpty(std::getenv("DISPLAY")) &&
      !NonEmpty(std::getenv("WAYLAND_DISPLAY")))
    return false;
  if (!video_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    video_ = true;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver_named && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    return false;
  }
  // X11 draws a window's plain surface itself. Left to choose, SDL would put a GPU renderer
  // behind the surface instead, and for that destroy the window and make it again (and load
  // the OpenGL libraries): the frame is scaled by our own code, so the plain surface serves.
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  if (SDL_GetNumVideoDisplays() < 1) return false;
  SDL_DisplayMode desktop;
  return SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0;
}

bool GraphicsLayer::UsableArea(int* w, int* h) const {
  if (!video_) return false;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    *w = usable.w;
    *h = usable.h;
    return true;
  }
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) return false;
  *w = desktop.w;
  *h = desktop.h;
  return true;
}

bool GraphicsLayer::CanSet(const DisplayMode& mode) const {
  int w = 0, h = 0;
  if (mode.width <= 0 || mode.height <= 0 || !UsableArea(&w, &h)) return false;
  return mode.width <= w && mode.height <= h;
}

int GraphicsLayer::SelectMode(const DisplayMode& mode) {
  selected_ = {};
  int w = 0, h = 0;
  if (mode.width <= 0 || mode.height <= 0 || !UsableArea(&w, &h)) return kLayerModeNotSet;
  if (mode.width > w || mode.height > h) return kLayerModeNotSet;
  selected_ = mode;
  scale_ = WindowScale(mode, w, h);
  return 0;
}

int GraphicsLayer::SwitchToGraphics(const std::string& title) {
  CloseMode();
  const DisplayMode mode = selected_;
  if (!video_ || mode.width <= 0 || mode.height <= 0) return kLayerModeNotSet;
  const int w = mode.width * scale_, h = mode.height * scale_;
  // Made hidden and its surface taken before it is shown: should a driver still make the
  // window anew for its surface, nobody sees the first one.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) return kLayerNoWindow;
  frame_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (frame_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    CloseMode();
    return kLayerNoSurface;
  }
  mode_ = mode;
  palette_ = DefaultPalette();
  indexes_.assign(static_cast<size_t>(mode.width) * mode.height, 0);
  rgb_.assign(mode.colour_bits > 8 ? indexes_.size() * 3 : 0, 0);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // Drawn once it is on the screen: an X server keeps nothing drawn into an unmapped window.
  Redraw();
  return 0;
}

void GraphicsLayer::SetPalette(const Palette& palette) {
  palette_ = palette;
  Redraw();
}

FitSize FitPicture(int picture_w, int picture_h, int mode_w, int mode_h) {
  if (picture_w <= mode_w && picture_h <= mode_h) return {picture_w, picture_h};
  // The smaller of the two ratios, in whole pixels; exact products keep 1024 x 768 in 800 x 600
  // at 800 x 600.
  if (static_cast<int64_t>(mode_w) * picture_h <= static_cast<int64_t>(mode_h) * picture_w) {
    return {mode_w,
            std::max(1, static_cast<int>(static_cast<int64_t>(picture_h) * mode_w / picture_w))};
  }
  return {std::max(1, static_cast<int>(static_cast<int64_t>(picture_w) * mode_h / picture_h)),
          mode_h};
}

void GraphicsLayer::Draw(const Picture& picture) {
  if (!mode_open()) return;
  // A picture larger than the mode (a desktop too small for its own mode) is scaled down with
  // its shape kept, each pixel taken from the middle of the part of the picture it stands for,
  // so none of it is cut off; one that fits is copied as it is.
  const FitSize fit = FitPicture(picture.width, picture.height, mode_.width, mode_.height);
  const size_t bytes = picture.true_colour ? 3 : 1;
  for (int y = 0; y < fit.height; ++y) {
    const int sy =
        static_cast<int>((2 * static_cast<int64_t>(y) + 1) * picture.height / (2 * fit.height));
    const size_t to = static_cast<size_t>(y) * mode_.width;
    if (picture.true_colour && rgb_.empty()) continue;
    uint8_t* out = picture.true_colour ? &rgb_[to * 3] : &indexes_[to];
    const uint8_t* in = &picture.pixels[static_cast<size_t>(sy) * picture.width * bytes];
    if (fit.width == picture.width) {
      std::memcpy(out, in, static_cast<size_t>(fit.width) * bytes);
      continue;
    }
    for (int x = 0; x < fit.width; ++x) {
      const int sx =
          static_cast<int>((2 * static_cast<int64_t>(x) + 1) * picture.width / (2 * fit.width));
      std::memcpy(out + static_cast<size_t>(x) * bytes, in + static_cast<size_t>(sx) * bytes,
                  bytes);
    }
  }
  Redraw();
}

void GraphicsLayer::Redraw() {
  if (!mode_open()) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u | (uint32_t{palette_[i * 3]} << 16) |
                 (uint32_t{palette_[i * 3 + 1]} << 8) | palette_[i * 3 + 2];
  }
  if (SDL_MUSTLOCK(frame_)) SDL_LockSurface(frame_);
  const bool true_colour = !rgb_.empty();
  std::vector<uint32_t> row(static_cast<size_t>(frame_->w));
  for (int y = 0; y < mode_.height; ++y) {
    const size_t line = static_cast<size_t>(y) * mode_.width;
    for (int x = 0; x < mode_.width; ++x) {
      uint32_t c;
      if (true_colour) {
        const uint8_t* p = &rgb_[(line + x) * 3];
        c = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      } else {
        c = colours[indexes_[line + x]];
      }
      std::fill_n(&row[static_cast<size_t>(x) * scale_], scale_, c);
    }
    for (int s = 0; s < scale_; ++s) {
      auto* out = reinterpret_cast<uint8_t*>(frame_->pixels) +
                  static_cast<size_t>(y * scale_ + s) * frame_->pitch;
      std::memcpy(out, row.data(), row.size() * 4);
    }
  }
  if (SDL_MUSTLOCK(frame_)) SDL_UnlockSurface(frame_);
  SDL_BlitSurface(frame_, nullptr, target, nullptr);
  SDL_UpdateWindowSurface(window_);
  if (after_redraw_) after_redraw_(target);
}

void GraphicsLayer::CloseMode() {
  if (frame_ != nullptr) SDL_FreeSurface(frame_);
  frame_ = nullptr;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  mode_ = {};
  indexes_.clear();
  rgb_.clear();
}

void GraphicsLayer::Close() {
  CloseMode();
  if (started_) SDL_Quit();
  started_ = false;
  video_ = false;
}

uint32_t GraphicsLayer::window_id() const {
  return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

}  // namespace tw::medley
