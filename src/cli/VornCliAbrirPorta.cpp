#include "VornCliAbrirPorta.h"

#include "VornCliApoio.h"

#include "VornDevice.h"
#include "VornErros.h"
#include "VornFalhaPorta.h"
#include "VornNomeTcp.h"
#include "VornPortas.h"
#include "VornSaidaArquivo.h"

#include <QRegularExpression>

void SoltarPortaNosSinais(const TVornDevice* device) {
    TBlockSerial::SoltarNosSinais(device && device->IsSerialPort() ? device->Serial.get() : nullptr);
}

void RecusarPortaInutil(const TVornDevice& device) {
    const QString porta = device.Porta();
    if (porta.trimmed().isEmpty()) throw EUso(QStringLiteral("--port is empty"));
    if (device.IsDLLPort())
        throw EUso(QStringLiteral("port '%1' names an application hook, which vornbal cannot read%2")
                       .arg(porta, SugestaoDeDispositivo(porta)));
    if (device.IsTCPPort() && LerNomeTcp(porta).IPv6SemColchetes) throw EUso(RecusaIPv6SemColchetes(porta));
}

void RecusarArquivoExistente(const TVornDevice& device) {
    if (!PortaSubstituiArquivoComDados(device.Porta())) return;
    throw EUso(
        QStringLiteral("port '%1' would replace the existing file '%2'; give --overwrite-file to let it")
            .arg(device.Porta(), CaminhoSaida(device.Porta())));
}

std::optional<QString> FalhaDaPorta(TVornDevice& device) {
    if (!device.PortaFalhou()) return std::nullopt;
    // A failed port raises its error again when asked what waits.
    try {
        device.BytesParaLer();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QString();
}

void EscreverFalhaAoAbrir(const TVornDevice& device, const std::exception& falha) {
    const QString porta = device.Porta();
    const QString sugestao = SugestaoDeDispositivo(porta);
    if (device.IsRawPort() && !sugestao.isEmpty())
        EscreverErro(
            QStringLiteral("port '%1' is no printer queue and no device path%2").arg(porta, sugestao));
    else
        EscreverErro(ExplicarFalhaPorta(porta, falha, TVornQuemAbre::Ferramenta) + sugestao);
}

QString SugestaoDeDispositivo(const QString& porta) {
    static const QRegularExpression dispositivo(QStringLiteral("^(?:tty(S|AMA)|(?:tty)?(USB|ACM))([0-9]+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dispositivo.match(porta);
    if (!m.hasMatch()) return QString();
    // Device names are case-sensitive: the kernel's own spelling.
    const QString tipo = (m.captured(1) + m.captured(2)).toUpper();
    return QStringLiteral(" (did you mean /dev/tty%1%2?)").arg(tipo, m.captured(3));
}
