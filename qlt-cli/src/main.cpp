/*
 * Forwards the process's arguments to qlt::main and returns its status.
 */
#include "qlt/entry.hpp"

int main(int argc, char** argv) { return qlt::main(argc, argv); }
