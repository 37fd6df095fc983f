// Tomewise, the authoring kit.
#include "shell/startup.h"

int main() { return tw::shell::TomewiseMain(); }
