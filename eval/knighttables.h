// Knight position bonus tables, filled by init().
#pragma once

extern int KNIGHT_POSITION_BONUS_MG[64];
extern int KNIGHT_POSITION_BONUS_EG[64];

void initKnightPositionTables();
