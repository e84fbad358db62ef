// Knight position bonus tables [colour][square], filled by init(): -6 (middlegame) and -14
// (endgame) per unit of distance from the enemy's third rank and the four centre files.
#pragma once

extern int KNIGHT_POSITION_BONUS_MG[2][64];
extern int KNIGHT_POSITION_BONUS_EG[2][64];

void initKnightPositionTables();
