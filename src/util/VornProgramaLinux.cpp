#include "VornPrograma.h"

#include <system_error>

std::filesystem::path PastaDoPrograma() {
    std::error_code erro;
    const std::filesystem::path proprio = std::filesystem::read_symlink("/proc/self/exe", erro);
    // Without /proc (a chroot, a container) there is no answer; a relative one would
    // name a folder beside the working folder, where anybody may have put a program.
    if (erro || !proprio.is_absolute()) return {};
    return proprio.parent_path();
}
