#pragma once
// Puts the build's paths into the environment for tests that read them from there.
#include <QByteArray>
#include <QtGlobal>

inline void ftSetTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("FIELDTIDY_BIN_DIR"))
        qputenv("FIELDTIDY_BIN_DIR", QByteArray(FIELDTIDY_BIN_DIR));
    if (qEnvironmentVariableIsEmpty("FIELDTIDY_SOURCE_DIR"))
        qputenv("FIELDTIDY_SOURCE_DIR", QByteArray(FIELDTIDY_SOURCE_DIR));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
