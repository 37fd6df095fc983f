#include "platform/terminal_strings.h"

#include <term.h>

#include <array>
#include <string>

namespace tw::platform {
namespace {

// The parameters of a capability that is one ANSI style sequence ("\x1b[97m" gives "97");
// false when it is anything else.
bool AnsiParameters(const std::string& cap, std::string& params) {
  if (cap.size() < 3 || cap.compare(0, 2, "\x1b[") != 0 || cap.back() != 'm') return false;
  params = cap.substr(2, cap.size() - 3);
  for (char ch : params)
    if ((ch < '0' || ch > '9') && ch != ';') return false;
  return true;
}

// The ANSI colour in the numbering of setf/setb, which has blue and red the other way round.
int BgrColour(int ansi) { return (ansi & ~5) | ((ansi & 1) << 2) | ((ansi & 4) >> 2); }

}  // namespace

std::string WithoutPadding(std::string_view cap) {
  std::string out;
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      const size_t end = cap.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += cap[i];
  }
  return out;
}

std::string WithParameters(const std::string& cap, int a, int b) {
  if (cap.empty()) return {};
  // tiparm only fills in the parameters: it needs no terminal set up.
  char* filled = tiparm(cap.c_str(), a, b);
  return filled != nullptr ? std::string(filled) : std::string();
}

ColourCapability ColourCapabilityOf(const TerminalDescription& d, bool no_color) {
  const bool can_colour =
      (!d.setaf.empty() && !d.setab.empty()) || (!d.setf.empty() && !d.setb.empty());
  if (!no_color && can_colour && d.colors > 0 && d.pairs > 0) return {d.colors, d.pairs};
  return {};
}

TerminalControls TerminalControlsOf(const TerminalDescription& d, const ColourPlan& colour_plan,
                                    int cols, int rows) {
  TerminalControls c;
  const std::string cup = WithoutPadding(d.cup);
  if (cup == "\x1b[%i%p1%d;%p2%dH") {
    c.move = [](int col, int row) {
      return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
    };
  } else {
    c.move = [cup](int col, int row) { return WithParameters(cup, row - 1, col - 1); };
  }
  const std::string reset = WithoutPadding(d.sgr0), bold = WithoutPadding(d.bold),
                    reverse = WithoutPadding(d.rev), blink = WithoutPadding(d.blink),
                    underline = WithoutPadding(d.smul);
  std::string setaf = WithoutPadding(d.setaf), setab = WithoutPadding(d.setab);
  bool bgr = false;
  if (setaf.empty() || setab.empty()) {
    setaf = WithoutPadding(d.setf);
    setab = WithoutPadding(d.setb);
    bgr = true;
  }
  // The controls draw with the caller's plan, which outlives them.
  const ColourPlan* plan = &colour_plan;
  // The sequences for the terminal colours the plan draws with: 16 foregrounds, 8 backgrounds.
  std::array<std::string, 16> fg_seq;
  std::array<std::string, 8> bg_seq;
  const int foregrounds = plan->mode() == ColourMode::kSixteenColours ? 16 : 8;
  if (plan->mode() != ColourMode::kMonochrome) {
    for (int n = 0; n < foregrounds; ++n)
      fg_seq[static_cast<size_t>(n)] = WithParameters(setaf, bgr ? BgrColour(n) : n);
    for (int n = 0; n < 8; ++n)
      bg_seq[static_cast<size_t>(n)] = WithParameters(setab, bgr ? BgrColour(n) : n);
  }
  // The colour pair an attribute is drawn in; nullptr in monochrome.
  auto pair_of = [plan](uint8_t attr) -> const PairColours* {
    short pair = plan->Style(attr).pair;
    if (plan->mode() == ColourMode::kMonochrome || pair < 0 ||
        static_cast<size_t>(pair) >= plan->pairs().size()) {
      return nullptr;
    }
    return &plan->pairs()[static_cast<size_t>(pair)];
  };
  // The plan's style as this terminal shows it: underlined cells reversed where it cannot
  // underline, so that they still stand out.
  auto shown = [plan, can_underline = !underline.empty()](uint8_t attr) {
    CellStyle style = plan->Style(attr);
    if (style.underline && !can_underline) {
      style.underline = false;
      style.reverse = !style.reverse;
    }
    return style;
  };
  c.style = [=](uint8_t attr) {
    CellStyle style = shown(attr);
    std::string pieces = reset;
    if (style.bold) pieces += bold;
    if (style.reverse) pieces += reverse;
    if (style.blink) pieces += blink;
    if (style.underline) pieces += underline;
    if (const PairColours* pair = pair_of(attr)) {
      pieces += fg_seq[static_cast<size_t>(pair->fg & 15)];
      pieces += bg_seq[static_cast<size_t>(pair->bg & 7)];
    }
    return MergeAnsiStyles(pieces);
  };
  // Whether the looks can be told apart in ANSI terms: every piece but the reset one sequence.
  std::array<std::string, 16> fg_params;
  std::array<std::string, 8> bg_params;
  std::string unused;
  bool ansi = (bold.empty() || AnsiParameters(bold, unused)) &&
              (reverse.empty() || AnsiParameters(reverse, unused)) &&
              (blink.empty() || AnsiParameters(blink, unused)) &&
              (underline.empty() || AnsiParameters(underline, unused));
  if (plan->mode() != ColourMode::kMonochrome) {
    for (size_t n = 0; n < static_cast<size_t>(foregrounds); ++n)
      ansi = ansi && AnsiParameters(fg_seq[n], fg_params[n]);
    for (size_t n = 0; n < 8; ++n) ansi = ansi && AnsiParameters(bg_seq[n], bg_params[n]);
  }
  if (ansi) {
    c.ansi_look = [=, has_bold = !bold.empty(), has_reverse = !reverse.empty(),
                   has_blink = !blink.empty()](uint8_t attr) {
      CellStyle style = shown(attr);
      AnsiLook look;
      look.bold = style.bold && has_bold;
      look.reverse = style.reverse && has_reverse;
      look.blink = style.blink && has_blink;
      look.underline = style.underline;
      if (const PairColours* pair = pair_of(attr)) {
        look.fg = fg_params[static_cast<size_t>(pair->fg & 15)];
        look.bg = bg_params[static_cast<size_t>(pair->bg & 7)];
      }
      return look;
    };
  }
  c.clear = WithoutPadding(d.clear);
  c.hide_cursor = WithoutPadding(d.civis);
  c.show_cursor = WithoutPadding(d.cnorm);
  c.block_cursor = WithoutPadding(d.cvvis);
  if (c.block_cursor.empty()) c.block_cursor = c.show_cursor;
  c.last_cell_scrolls = d.am && !d.xenl && cols == kColumns && rows == kRows;
  c.insert_char = WithoutPadding(d.ich1);
  if (c.insert_char.empty()) c.insert_char = WithParameters(WithoutPadding(d.ich), 1);
  c.enter_insert = WithoutPadding(d.smir);
  c.exit_insert = WithoutPadding(d.rmir);
  const std::string csr = WithoutPadding(d.csr);
  if (!csr.empty()) {
    c.scroll_region = [csr](int top, int bottom) {
      return WithParameters(csr, top - 1, bottom - 1);
    };
    c.full_region = WithParameters(csr, 0, rows - 1);
  }
  c.index = WithoutPadding(d.ind);
  c.reverse_index = WithoutPadding(d.ri);
  c.delete_one_line = WithoutPadding(d.dl1);
  if (c.delete_one_line.empty()) c.delete_one_line = WithParameters(WithoutPadding(d.dl), 1);
  c.insert_one_line = WithoutPadding(d.il1);
  if (c.insert_one_line.empty()) c.insert_one_line = WithParameters(WithoutPadding(d.il), 1);
  c.erase_takes_pen = d.bce;
  // Only ASCII is repeated: a terminal may remember a wider character's last byte alone.
  const std::string rep = WithoutPadding(d.rep);
  if (rep == "%p1%c\x1b[%p2%{1}%-%db") {
    c.repeat = [](std::string_view utf8, int count) {
      if (utf8.size() != 1) return std::string();
      return std::string(utf8) + "\x1b[" + std::to_string(count - 1) + "b";
    };
  } else if (!rep.empty()) {
    c.repeat = [rep](std::string_view utf8, int count) {
      if (utf8.size() != 1) return std::string();
      return WithParameters(rep, static_cast<unsigned char>(utf8[0]), count);
    };
  }
  return c;
}

}  // namespace tw::platform
