#include "VornPortas.h"

#include "VornImpressora.h"
#include "VornSaidaArquivo.h"

#include <QFileInfo>

// Windows has no character devices among its file names: the port-name table alone
// decides, the printer list included.  The spooler is asked only where its list can
// change the kind, for a name with "\" or "/" that no earlier rule takes: a network
// printer is listed by its full name, "\\server\share".
TVornDeviceType TipoDaPorta(const QString& APorta) {
    const TVornDeviceType tipo = DeduzirTipoPorta(APorta, QStringList());
    if (tipo != dtFile || DeduzirTipoPorta(APorta, {APorta}) != dtRawPrinter) return tipo;
    return DeduzirTipoPorta(APorta, ListarImpressoras().Nomes);
}

bool PortaSubstituiArquivoComDados(const QString& APorta) {
    const QString nome = NomeDaPorta(APorta);
    const TVornDeviceType tipo = TipoDaPorta(nome);
    if (tipo != dtFile && tipo != dtParallel) return false;
    const QFileInfo arquivo(CaminhoSaida(nome));
    return arquivo.isFile() && !arquivo.isSymLink() && arquivo.size() > 0;
}
