#include "VornCliLinkPty.h"

#include <stdexcept>

// Windows has no pseudo-terminals, so the simulator never has one to link.
void CriarLinkPty(const QString&, const QString&) {
    throw std::runtime_error("--link: Windows has no pseudo-terminal to link");
}
void RemoverLinkPty(const QString&, const QString&) {}
