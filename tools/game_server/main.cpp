// game_server: the stand-in on its own, until Ctrl-C or SIGTERM.
#include <csignal>
#include <iostream>

#include "tools/game_server/GameServer.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int) { stopSignal = 1; }
}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return StandIn::GameServer::Main(argc, argv, std::cout, std::cerr, [] { return stopSignal != 0; });
}
