/*
 * Entry point that hands the command line to ProgramaEditor and returns its result.
 */
#include "accounting/editorasientos.h"

int main(int argc, char** argv) { return accounting::ProgramaEditor(argc, argv); }
