#pragma once
// Whether a secret file is kept from other users, as each system says it
// (VornSegredoLinux.cpp: the mode bits; VornSegredoWindows.cpp: the file's ACL).
#include <QFile>

// Raises EVornErro, with the file named and the command that mends it, when users
// other than its owner and the system may read the open file `f`.
void RecusarSegredoAberto(QFile& f, const QString& arquivo);
