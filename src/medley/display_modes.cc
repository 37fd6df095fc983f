/*
 * Chooses a graphics mode for a picture from a fixed table keyed by colour depth, and steps
 * palettes to and from black. The classifier and both choosers start from the same table row, so a
 * depth without a row ends each of them early. Whether a mode can be set is the caller's can_set
 * to answer, and the fades hand every changed palette to the caller's set.
 */
#include "medley/display_modes.h"

#include <algorithm>

namespace tw::medley {

std::optional<ModeRow> ModesForColourBits(int colour_bits) {
  auto row = [colour_bits](std::initializer_list<std::pair<int, int>> sizes) {
    ModeRow r;
    for (auto [w, h] : sizes) r.tried.push_back({w, h, colour_bits});
    r.otherwise = {1280, 1024, colour_bits};
    return r;
  };
  switch (colour_bits) {
    case 1:
    case 4: {
      ModeRow r = row({{320, 200}, {640, 200}, {640, 350}, {640, 480}, {800, 600}, {1024, 768}});
      // The row was stamped with the depth asked for, so a depth of 1 is overwritten with 4 here
      // and in the fallback.
      for (DisplayMode& m : r.tried) m.colour_bits = 4;
      r.otherwise.colour_bits = 4;
      return r;
    }
    case 8: return row({{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}});
    case 15:
    case 16:
    case 24: return row({{320, 200}, {640, 480}, {800, 600}, {1024, 768}});
    default: return std::nullopt;
  }
}

std::optional<DisplayMode> ClassifyPicture(const PcxHeader& header) {
  std::optional<ModeRow> row = ModesForColourBits(header.ColourBits());
  if (!row) return std::nullopt;
  for (const DisplayMode& m : row->tried) {
    // Depth is left out of the comparison: a 1-bit picture's row holds 4-bit modes.
    if (m.width == header.Width() && m.height == header.Height()) return m;
  }
  return std::nullopt;
}

ModeChoice ChooseMode(const PcxHeader& header,
                      const std::function<bool(const DisplayMode&)>& can_set) {
  ModeChoice choice;
  std::optional<ModeRow> row = ModesForColourBits(header.ColourBits());
  if (!row) return choice;
  choice.depth_known = true;
  // An exact size is taken without asking can_set, and tried stays empty.
  if (std::optional<DisplayMode> known = ClassifyPicture(header)) {
    choice.mode = *known;
    return choice;
  }
  for (const DisplayMode& m : row->tried) {
    // An 8-bit picture of 700 by 300 skips three modes and asks first about 800 by 600.
    if (m.width < header.Width() || m.height < header.Height()) continue;
    choice.tried.push_back(m);
    if (can_set(m)) {
      choice.mode = m;
      return choice;
    }
  }
  choice.mode = row->otherwise;
  return choice;
}

std::optional<DisplayMode> BestModeForColourBits(
    int colour_bits, const std::function<bool(const DisplayMode&)>& can_set) {
  std::optional<ModeRow> row = ModesForColourBits(colour_bits);
  if (!row) return std::nullopt;
  // The fallback is larger than every listed mode, so it is asked about first.
  if (can_set(row->otherwise)) return row->otherwise;
  for (auto it = row->tried.rbegin(); it != row->tried.rend(); ++it) {
    if (can_set(*it)) return *it;
  }
  return std::nullopt;
}

bool FadeOutPass(Palette& palette, int step) {
  // A step below 1 counts as 1; otherwise FadeOut and FadeIn might never end. Step 2 takes 20 to
  // 12, 4, then 0.
  const int by = std::max(1, step) * kComponentsPerLevel;
  bool changed = false;
  for (uint8_t& c : palette) {
    if (c == 0) continue;
    c = static_cast<uint8_t>(std::max(0, c - by));
    changed = true;
  }
  return changed;
}

bool FadeInPass(Palette& palette, const Palette& target, int step) {
  const int by = std::max(1, step) * kComponentsPerLevel;
  bool changed = false;
  for (size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] >= target[i]) continue;
    // The sum is an int, so 250 + 8 is capped at the target before it could wrap.
    palette[i] = static_cast<uint8_t>(std::min<int>(target[i], palette[i] + by));
    changed = true;
  }
  return changed;
}

int FadeOut(Palette& palette, int step, const std::function<void(const Palette&)>& set) {
  int passes = 0;
  while (FadeOutPass(palette, step)) {
    set(palette);
    ++passes;
  }
  return passes;
}

int FadeIn(const Palette& target, int step, const std::function<void(const Palette&)>& set) {
  // The black palette set here is not counted as a pass.
  Palette palette{};
  set(palette);
  int passes = 0;
  while (FadeInPass(palette, target, step)) {
    set(palette);
    ++passes;
  }
  return passes;
}

}  // namespace tw::medley
