/*
 * Program entry; everything, including the event loop, runs in RunTocsmith.
 */
#include "tocsmith.h"

int main(int argc, char** argv) { return tocsmith::RunTocsmith(argc, argv); }
