// Generates the placeholder assets: assetgen OUTPUT_DIR.
#include <iostream>

#include "tools/assetgen/AssetGenerator.h"

int main(int argc, char** argv) { return AssetGen::AssetGenerator::Main(argc, argv, std::cout, std::cerr); }
