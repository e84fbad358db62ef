#include <cstdio>

#include "core/tables.h"

int main() {
    std::printf("Morvakin 0.02\nInitializing...\n");
    init();
    return 0;
}
