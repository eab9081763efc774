/*
 * Process entry point: hands the arguments to RunProgram and returns its exit code.
 */
#include "App/OrrivelApplication.h"

int main(int argc, char** argv) {
    return Orrivel::RunProgram(argc, argv);
}
