#include "VornTela.h"

bool HaTela() {
    return true;
}
