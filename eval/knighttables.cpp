#include "eval/knighttables.h"

int KNIGHT_POSITION_BONUS_MG[64];
int KNIGHT_POSITION_BONUS_EG[64];

void initKnightPositionTables() {}
