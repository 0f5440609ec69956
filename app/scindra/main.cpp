// The game's program; everything it does is in ScindraApp.
#include "app/scindra/ScindraApp.h"

int main(int argc, char** argv) { return ScindraMain(argc, argv); }
