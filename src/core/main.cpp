// The player's entry point.
#include "InitDirectives.h"

int main(int argc, char** argv) { return RunPlayer(argc, argv); }
