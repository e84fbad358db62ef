// The search's score scale: centipawns from the side to move's point of view, mates as MATE_SCORE
// less the game ply of the mate, and (in the strong search) tablebase wins as TB_WIN_SCORE less the
// game ply of the probe.
#pragma once

constexpr int MATE_SCORE = 30000;
constexpr int MATE_THRESHOLD = 28000; // beyond it (either sign) a score is a mate
// A win/draw/loss probe knows no distance to mate: its wins rank below every mate, above every
// evaluation, nearer ones first. The table keeps them relative to the stored node, as mates.
constexpr int TB_WIN_SCORE = 26000;
constexpr int TB_WIN_THRESHOLD = 23000; // beyond it, up to MATE_THRESHOLD, a tablebase win
