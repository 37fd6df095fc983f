// The e-book reader: the program at the head of every compiled book.
#include "reader/reader_main.h"

int main(int argc, char** argv) { return tw::reader::ReaderMain(argc, argv); }
