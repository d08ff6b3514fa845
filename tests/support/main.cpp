// Every test program runs with a QCoreApplication so that timers and the event loop
// are real; the regional settings start as '.' / ':' and tests switch them per case.
#include "FimDosTestes.h"
#include "VornUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DefinirConfiguracaoRegional(TConfiguracaoRegional{});
    ::testing::InitGoogleTest(&argc, argv);
    return FimDosTestes(RUN_ALL_TESTS());
}
