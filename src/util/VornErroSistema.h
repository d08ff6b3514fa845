#pragma once
// The system's own text of one of its error codes (errno on Linux, GetLastError and
// Winsock codes on Windows): the one place each system's errors become text, for the
// log, the port layers and the tools alike.  Not installed.
#include <QString>

QString TextoErroSistema(int codigo);
