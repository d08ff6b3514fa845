#include "VornFalhaPorta.h"

#include "BlockSerial.h"
#include "VornErros.h"
#include "VornRemedioPorta.h"

QString ExplicarFalhaPorta(const QString& porta, const std::exception& falha, TVornQuemAbre quem) {
    const auto* erroPorta = dynamic_cast<const ESynaSerError*>(&falha);
    const QString caminho = erroPorta ? TBlockSerial::CaminhoDaPorta(porta) : porta;
    QString frase = porta + QStringLiteral(": ") + MensagemDe(falha);
    const QString remedio = erroPorta ? RemedioPorta(erroPorta->ErrorCode, porta, caminho, quem) : QString();
    if (!remedio.isEmpty()) frase += QStringLiteral("; ") + remedio;
    return frase;
}

QString AguardandoPorta(const QString& porta) {
    return QStringLiteral("waiting for %1 to appear").arg(porta);
}
