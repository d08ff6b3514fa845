#include "VornSimVelocidade.h"

// Windows has no pseudo-terminals to read a speed from.
int VelocidadeDaLinha(int) {
    return 0;
}
