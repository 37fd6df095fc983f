#pragma once
// Start-up of the toolkit: no windows, no pages, writes to the screen, light grey on black.
namespace tw::toolkit {
void ResetToolkit();
}
