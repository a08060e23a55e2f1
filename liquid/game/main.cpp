// Varnolt: the liquid tower-defence game.
#include "liquid/game/Program.h"

int main(int argc, char** argv) { return varnoltMain(argc, argv); }
