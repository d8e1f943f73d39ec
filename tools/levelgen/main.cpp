// The level-list generator: levelgen --all | --lang CODE | --verify DIR | --help.
#include <iostream>

#include "tools/levelgen/LevelGenProgram.h"

int main(int argc, char** argv) { return LevelGen::LevelGenProgram::Main(argc, argv, std::cout, std::cerr); }
