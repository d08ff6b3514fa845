#include "VornPrograma.h"

#include <system_error>

std::filesystem::path PastaDoPrograma() {
    std::error_code erro;
    return std::filesystem::read_symlink("/proc/self/exe", erro).parent_path();
}
