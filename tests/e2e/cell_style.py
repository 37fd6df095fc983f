#!/usr/bin/env python3
"""How tmux shows the cells of a pane: reads `tmux capture-pane -p -e` on standard input and,
for each TEXT argument, prints the look of the first cell of TEXT's first appearance as

    fg=F bg=B bold=0|1 reverse=0|1

and " underline=1" after it for an underlined cell. F and B are colour numbers (0-7, 8-15 for the bright ones, 16-255) or "default". Fails when
a TEXT is not on the screen. The look carries from one line to the next, as capture-pane
writes only the changes."""
import re
import sys


def parse(capture):
    state = {"fg": "default", "bg": "default", "bold": 0, "reverse": 0, "underline": 0}
    rows = []
    for line in capture.split("\n"):
        cells = []
        pos = 0
        for m in re.finditer(r"\x1b\[([0-9;:]*)([A-Za-z])", line):
            for ch in line[pos:m.start()]:
                cells.append((ch, dict(state)))
            pos = m.end()
            if m.group(2) != "m":
                continue
            params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] or [0]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    state = {"fg": "default", "bg": "default", "bold": 0, "reverse": 0,
                             "underline": 0}
                elif p == 1:
                    state["bold"] = 1
                elif p == 22:
                    state["bold"] = 0
                elif p == 4:
                    state["underline"] = 1
                elif p == 24:
                    state["underline"] = 0
                elif p == 7:
                    state["reverse"] = 1
                elif p == 27:
                    state["reverse"] = 0
                elif 30 <= p <= 37:
                    state["fg"] = p - 30
                elif p == 39:
                    state["fg"] = "default"
                elif 40 <= p <= 47:
                    state["bg"] = p - 40
                elif p == 49:
                    state["bg"] = "default"
                elif 90 <= p <= 97:
                    state["fg"] = p - 90 + 8
                elif 100 <= p <= 107:
                    state["bg"] = p - 100 + 8
                elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                    state["fg" if p == 38 else "bg"] = params[i + 2]
                    i += 2
                elif p in (38, 48) and i + 4 < len(params) and params[i + 1] == 2:
                    state["fg" if p == 38 else "bg"] = "rgb"
                    i += 4
                i += 1
        for ch in line[pos:]:
            cells.append((ch, dict(state)))
        rows.append(cells)
    return rows


def main():
    rows = parse(sys.stdin.read())
    for text in sys.argv[1:]:
        for cells in rows:
            plain = "".join(ch for ch, _ in cells)
            col = plain.find(text)
            if col >= 0:
                s = cells[col][1]
                line = f"fg={s['fg']} bg={s['bg']} bold={s['bold']} reverse={s['reverse']}"
                print(line + (" underline=1" if s["underline"] else ""))
                break
        else:
            print(f"not on the screen: {text}", file=sys.stderr)
            sys.exit(1)


main()
