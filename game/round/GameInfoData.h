// One round: its id, its 4x4 board row by row, every word it holds and the seconds left of its cycle, as
// the game server's round answer and the level lists give it. GameConfig sorts and counts the words when
// the round becomes current; the last two fields are its working state and never part of the JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/TypeRegistration.h"

class GameInfoData {
    RT_CLASS(GameInfoData);

public:
    std::string gameID = "-1";
    // 16 letters, row by row.
    std::string board = "ABCDEFGHIJKLMNOP";
    // Longest first once GameConfig has prepared the round.
    std::vector<std::string> words = {"EFGHL", "ABCDH", "ABCD", "EFGH", "IJKL", "MNOP", "ABC",
                                      "BCD",   "EFG",   "FGH",  "IJK",  "JKL",  "MNO",  "NOP"};
    // Seconds left of the round's cycle.
    double timeRemaining = 120.0;
    // timeRemaining before the last clock step.
    double previousFrameTimeRemaining = 0.0;
    // Words of 3, 4, ... 10 letters, one slot per length; empty until the round is counted.
    std::vector<std::int32_t> totalWordCounts;
};
