#include "Wine.h"

bool SobWine() {
    return false;
}
