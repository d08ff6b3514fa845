#pragma once
// Tests that need a real part (a private cupsd, a Mosquitto broker) skip where it
// cannot run here, but fail under CI (the environment variable CI set), so that a CI
// run never passes with a real part untested.
#include <QtGlobal>

#include <gtest/gtest.h>

#define EXIGIR_PARTE_REAL(pronto, motivo)                                                                    \
    do {                                                                                                     \
        if (!(pronto)) {                                                                                     \
            if (qEnvironmentVariableIsSet("CI")) FAIL() << "missing under CI: " << (motivo).toStdString();   \
            GTEST_SKIP() << (motivo).toStdString();                                                          \
        }                                                                                                    \
    } while (0)
