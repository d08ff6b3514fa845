#include "VornConfigBalanca.h"

#include "VornConfigPorta.h"
#include "VornErros.h"
#include "VornParamsString.h"
#include "VornPortas.h"

#include <stdexcept>

namespace {
[[noreturn]] void Recusar(const QString& mensagem) {
    throw std::invalid_argument(mensagem.toStdString());
}

const char* const Modos[] = {"demand", "monitor", "poll"};

// TCP:HOST:PORT or TCP:[ADDRESS]:PORT with a port the service can connect to; the
// device's own reading would take 9100 for a missing port and a service name for a word.
bool PortaTcpCompleta(const QString& porta) {
    const QString resto = porta.mid(4);
    const qsizetype doisPontos = resto.startsWith(QLatin1Char('[')) ? resto.indexOf(QLatin1String("]:")) + 1
                                                                    : resto.indexOf(QLatin1Char(':'));
    if (doisPontos <= 0) return false;
    const QString numero = resto.mid(doisPontos + 1);
    bool ok = false;
    const int valor = numero.toInt(&ok);
    return ok && !numero.startsWith(QLatin1Char('+')) && valor >= 1 && valor <= 65535;
}

} // namespace

void ValidarPorta(const QString& porta, const QString& nome) {
    if (porta.isEmpty()) Recusar(nome + QStringLiteral(": no port given"));
    const TVornDeviceType tipo = TipoDaPorta(porta);
    if (tipo == dtTCP && !PortaTcpCompleta(porta))
        Recusar(nome + QStringLiteral(": TCP:HOST:PORT with a port from 1 to 65535, not '%1'").arg(porta));
    if (tipo == dtSerial && DispositivoSemTerminal(porta))
        Recusar(nome + QStringLiteral(": '%1' is not a terminal").arg(porta));
    if (tipo == dtSerial || tipo == dtTCP || DispositivoPorVir(porta)) return;
    Recusar(nome +
            QStringLiteral(": '%1' is not a serial or TCP port (file, printer and hook ports cannot be "
                           "served)")
                .arg(porta));
}

// A setting whose value the device cannot read is skipped by it without a word
// ("BAUD=abc" would run at the default speed); the service refuses it instead, and
// then a value the device's setters would refuse.
void ValidarParams(const QString& params, const QString& nome) {
    const QByteArray ilegivel = ValorIlegivel(params);
    if (!ilegivel.isEmpty())
        Recusar(nome + QStringLiteral(": %1 is not understood").arg(QString::fromLatin1(ilegivel)));
    try {
        VerificarFaixas(LerParamsString(params));
    } catch (const EVornErro& e) {
        Recusar(nome + QStringLiteral(": ") + e.Mensagem());
    }
}

const char* NomeModo(TVornModoLeitura modo) {
    return Modos[int(modo)];
}

std::optional<TVornModoLeitura> LerModo(const QString& texto) {
    for (int i = 0; i < 3; ++i)
        if (texto == QLatin1String(Modos[i])) return TVornModoLeitura(i);
    return std::nullopt;
}

bool IdValido(const QString& id) {
    if (id.isEmpty() || id.size() > 64) return false;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        u == '-' || u == '_' || u == '.';
        if (!ok) return false;
    }
    return true;
}
