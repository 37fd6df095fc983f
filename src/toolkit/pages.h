#pragma once
// Pages: whole saved screens (1-12). A page can also be the write target, built off-screen
// and then brought onto the visible screen.
namespace tw::toolkit {

inline constexpr int kMaxPages = 12;

void SaveScreen(int page);
void RestoreScreen(int page);
// Creates an off-screen page of the given number of lines (at most 25).
void CreatePage(int page, int lines);
// Sends writes to the page; page 0 is the visible screen.
void ActivatePage(int page);
// Slides the page onto the screen from the right edge: 80 steps, step i copies page columns
// 1..i to screen columns 81-i..80, with a 5 ms pause after each step.
void SlideInFromRight(int page);
void DisposePage(int page);

}  // namespace tw::toolkit
