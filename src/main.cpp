/*
 * Passes the command line to the application runner and exits with its result.
 */
#include "ui/Application.h"

int main(int argc, char* argv[]) { return RunTorvane(argc, argv); }
