#pragma once
// Keys through the toolkit: the screen is shown, then the next key is read.
namespace tw::toolkit {

int GetKey();
bool KeyPressed();

}  // namespace tw::toolkit
