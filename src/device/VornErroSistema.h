#pragma once
// The system's own text of one of its error codes (errno on Linux, GetLastError and
// Winsock codes on Windows): the one place each system's errors become text.
#include <QString>

QString TextoErroSistema(int codigo);
