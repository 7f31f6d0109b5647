/*
 * Entry point: the process exit status is whatever main_program returns.
 */
#include "program/main_program.hpp"

int main() { return talven::main_program(); }
