/*
 * Hands the command line to app::Programa and returns its exit status.
 */
#include "app/programa.h"

int main(int argc, char** argv) { return app::Programa(argc, argv); }
