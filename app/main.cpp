// The desktop program: hands the command line to the app's body.
#include <string>
#include <vector>

#include "app/AppMain.h"

int main(int argc, char** argv) { return App::RunApp(std::vector<std::string>(argv + 1, argv + argc)); }
