#pragma once
// The service's configuration file: one section per scale, named by its id, and the
// reserved sections [service] and [mqtt].
#include "VornConfigServico.h"

#include <QString>

// The sections of the INI file `arquivo` (see LerIni) into `config`, in the file's
// order: each scale section a scale of OpcoesBalanca's keys (model and port required),
// [service]'s keys of OpcoesServico over what `config` holds, and [mqtt]'s keys of
// OpcoesMqtt over the defaults (only set when the section sets something), each
// checked on its own but not yet together.  A file without a scale section gives none:
// a service installed before its scale is configured runs and says where to add one.
// An unknown key is refused, and so is a section whose name is a reserved one in
// another letter case.  Raises through RecusarOpcao, naming "FILE:LINE [SECTION] KEY".
void LerConfigArquivo(const QString& arquivo, TVornConfigServico& config);
