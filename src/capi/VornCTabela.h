#pragma once
// The table of the C interface's handles.  A handle is a number the table gave out,
// never a pointer the library follows: a null, freed or made-up handle is found
// nowhere and refused, and no handle is given out twice.
#include "VornCFalha.h"

#include "vornbalc.h"

#include <memory>

class TVornCBalanca;

// A new component and its handle; raises when it cannot be made.
VornBALBalanca* CriarBalanca();
// The component behind `handle`, or none.
std::shared_ptr<TVornCBalanca> AcharBalanca(VornBALBalanca* handle);
// The same, taken out of the table: from now on `handle` is found nowhere.
std::shared_ptr<TVornCBalanca> RetirarBalanca(VornBALBalanca* handle);
// Why `handle` was found nowhere.
TVornCFalha HandleInvalido(VornBALBalanca* handle);
