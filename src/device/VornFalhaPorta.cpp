#include "VornFalhaPorta.h"

#include "VornErros.h"
#include "VornRemedioPorta.h"

namespace {
QString Remedio(int codigo, const QString& porta, const QString& caminho, TVornQuemAbre quem) {
    if (!PortaInexistente(codigo)) return RemedioPorta(codigo, caminho);
    if (quem == TVornQuemAbre::Servico) return AguardandoPorta(caminho);
    return caminho == porta
               ? QStringLiteral("%1 does not exist; `vornbal ports` lists the serial ports present")
                     .arg(caminho)
               : QStringLiteral("%1 means %2 here, which does not exist; `vornbal ports` lists the serial "
                                "ports present")
                     .arg(porta, caminho);
}
} // namespace

QString ExplicarFalhaPorta(const QString& porta, const std::exception& falha, TVornQuemAbre quem) {
    const auto* erroPorta = dynamic_cast<const ESynaSerError*>(&falha);
    const QString caminho = erroPorta ? CaminhoMostrado(porta) : porta;
    QString frase = porta + QStringLiteral(": ") + MensagemDe(falha);
    const QString remedio = erroPorta ? Remedio(erroPorta->ErrorCode, porta, caminho, quem) : QString();
    if (!remedio.isEmpty()) frase += QStringLiteral("; ") + remedio;
    return frase;
}

QString AguardandoPorta(const QString& porta) {
    return QStringLiteral("waiting for %1 to appear").arg(porta);
}
