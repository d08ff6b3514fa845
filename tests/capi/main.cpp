// The C interface's tests run in a program without a QCoreApplication, as a host in
// another language does: the library needs none.
#include "FimDosTestes.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return FimDosTestes(RUN_ALL_TESTS());
}
