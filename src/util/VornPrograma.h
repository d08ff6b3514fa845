#pragma once
// Where the running program lives, as the system knows it: neither argv[0] nor PATH
// decides.  Usable before any Qt object exists.
#include <filesystem>

// The folder of the running executable; empty when the system does not say.
std::filesystem::path PastaDoPrograma();
