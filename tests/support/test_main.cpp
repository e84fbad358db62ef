/*
 * Calls init() once before GoogleTest reads its flags and runs the tests.
 */
#include <gtest/gtest.h>

#include "core/tables.h"

int main(int argc, char** argv) {
    init();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
