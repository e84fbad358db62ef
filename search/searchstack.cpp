#include "search/searchstack.h"

#include <new>

#include "core/zeroed.h"

SearchStack::SearchStack() : entries(allocateZeroed<SearchStackEntry>(ENTRIES)) {
    // Out of memory while the engine is being built ends the program, as a failed new does.
    if (!entries) throw std::bad_alloc();
}

SearchStack::~SearchStack() { releaseZeroed(entries); }

void SearchStack::clearKillers() {
    for (int k = 0; k < ENTRIES; k++)
        entries[k].clearKillers();
}
