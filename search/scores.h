// The search's score scale: centipawns from the side to move's point of view, and mates as
// MATE_SCORE less the game ply of the mate.
#pragma once

constexpr int MATE_SCORE = 30000;
constexpr int MATE_THRESHOLD = 28000; // beyond it (either sign) a score is a mate
