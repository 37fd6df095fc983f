/*
 * Declares the entry point that takes the command line's arguments.
 */
#pragma once
namespace tw::reader {
int ReaderMain(int argc, char** argv);
}
