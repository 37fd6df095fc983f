#pragma once
// File names: their parts, their extensions, and whether a file can go by one. Names may be
// written the DOS way ("C:\BOOKS\CH1.TXT") or the Linux way ("/books/ch1.txt").
#include <cstddef>
#include <string>
#include <string_view>

namespace tw::book {

// The name without its extension: "/books/ch1.txt" gives "/books/ch1", "C:\BOOKS\CH1.TXT"
// gives "C:\BOOKS\CH1". A dot in a directory name is no extension.
std::string StripExtension(std::string_view name);
// The name with extension (".EXE", dot included) in place of any it had, cut to capacity
// characters.
std::string WithExtension(std::string_view name, std::string_view extension, size_t capacity);
// The file's own name without directory and extension: "/books/lamp.exe" gives "lamp". A
// name that begins with its only dot (".profile") is all name.
std::string BaseName(std::string_view path);

// One-line messages are shown inside the message box's frame: 78 columns.
inline constexpr size_t kMessageWidth = 78;
// before + name + after, with the name shortened when the whole would not fit a message line:
// it keeps its end (the file's own name, which tells the author which file) behind "...".
// Short names, and texts too long to fit whatever the name, come back whole.
std::string MessageWithName(std::string_view before, std::string_view name, std::string_view after);

// Why a name cannot be used, or "" when it can: either an existing file (found as ResolveName
// finds it) or a name without wild cards under which a file can be created (the probe file is
// removed again; an existing file is never touched).
std::string LegalNameProblem(std::string_view name);

}  // namespace tw::book
