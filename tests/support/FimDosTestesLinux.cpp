#include "FimDosTestes.h"

int FimDosTestes(int codigo) {
    return codigo;
}
