#pragma once
// The graphics modes a picture is shown in, how one is chosen for a picture, and the palette
// fades.
#include <functional>
#include <optional>
#include <vector>

#include "medley/pcx_file.h"

namespace tw::medley {

struct DisplayMode {
  int width = 0, height = 0, colour_bits = 0;
  bool operator==(const DisplayMode&) const = default;
};

// The modes of a colour depth, smallest first, and the one taken untried when none of them
// can be set. Two-colour pictures use the 16-colour modes; a depth without modes (2 or 3
// bits, 32) gives none.
struct ModeRow {
  std::vector<DisplayMode> tried;
  DisplayMode otherwise;
};
std::optional<ModeRow> ModesForColourBits(int colour_bits);

// The mode of exactly the picture's size among its depth's modes, as the layer knows a
// standard picture; none for any other size.
std::optional<DisplayMode> ClassifyPicture(const PcxHeader& header);

struct ModeChoice {
  bool depth_known = false;  // false: the depth has no modes; nothing is shown
  DisplayMode mode;
  std::vector<DisplayMode> tried;  // the modes can_set was asked about, in order
};
// The mode for a picture: the layer's own when it classifies the picture; otherwise the first
// mode of its depth that holds the picture (width and height both within it) and can be set,
// else the row's "otherwise" mode, untried.
ModeChoice ChooseMode(const PcxHeader& header,
                      const std::function<bool(const DisplayMode&)>& can_set);

// The best mode that can be set for a depth at any size: the largest of its row that can;
// none when none can.
std::optional<DisplayMode> BestModeForColourBits(
    int colour_bits, const std::function<bool(const DisplayMode&)>& can_set);

// Fades. Steps count in levels of the VGA's colour converter, which has 64 per component;
// the palette here holds 256, so one level is 4 of them. A pass moves every component of
// colours 0 to 255 by the step, out towards 0 or in towards its target, never past it; set
// is called after every pass, and passes go on until every component has arrived.
inline constexpr int kComponentsPerLevel = 4;
// One pass; false when nothing was left to change (no pass was made).
bool FadeOutPass(Palette& palette, int step);
bool FadeInPass(Palette& palette, const Palette& target, int step);
// The passes one after another; they return the number of passes.
int FadeOut(Palette& palette, int step, const std::function<void(const Palette&)>& set);
// From all black (set first) up to target.
int FadeIn(const Palette& target, int step, const std::function<void(const Palette&)>& set);

}  // namespace tw::medley
