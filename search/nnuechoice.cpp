/*
 * Reads the net's switch and the profile's name afresh at each call.
 */
#include "search/nnuechoice.h"

#include "eval/nnueactive.h"
#include "search/profiles.h"

bool nnueEvaluates() { return nnueSwitchedOn() && activeSearchProfile() != DEFAULT_SEARCH_PROFILE; }
