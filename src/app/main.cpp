/*
 * Hands the arguments to runProgram and returns its result as the exit code.
 */
#include "startup.h"

int main(int argc, char *argv[])
{
    return tamsel::runProgram(argc, argv);
}
