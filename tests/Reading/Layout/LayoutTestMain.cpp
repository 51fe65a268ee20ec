// GoogleTest's main for the layout tests, which end the application their cases made before
// the program's statics go.
#include "Reading/Layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    lumera::LayoutTest::application().reset();
    return failed;
}
