// Knight position bonus tables [colour][square], filled by init() and for every weight set made
// active: the KNIGHT_DISTANCE weight (-6 middlegame, -14 endgame built in) per unit of distance from
// the enemy's third rank and the four centre files.
#pragma once

extern int KNIGHT_POSITION_BONUS_MG[2][64];
extern int KNIGHT_POSITION_BONUS_EG[2][64];

void initKnightPositionTables();
