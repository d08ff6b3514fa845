#include "VornPortas.h"

#include "VornSaidaArquivo.h"

#include <QFileInfo>

// Windows has no character devices among its file names: the port-name table alone
// decides.
TVornDeviceType TipoDaPorta(const QString& APorta) {
    return DeduzirTipoPorta(APorta, QStringList());
}

bool PortaSubstituiArquivoComDados(const QString& APorta) {
    const QString nome = NomeDaPorta(APorta);
    const TVornDeviceType tipo = TipoDaPorta(nome);
    if (tipo != dtFile && tipo != dtParallel) return false;
    const QFileInfo arquivo(CaminhoSaida(nome));
    return arquivo.isFile() && !arquivo.isSymLink() && arquivo.size() > 0;
}
