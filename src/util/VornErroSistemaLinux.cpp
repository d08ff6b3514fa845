#include "VornErroSistema.h"

#include <cstring>

QString TextoErroSistema(int codigo) {
    return QString::fromLocal8Bit(std::strerror(codigo));
}
