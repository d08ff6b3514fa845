#include "VornConfigBalanca.h"

#include "VornErros.h"
#include "VornNomeTcp.h"
#include "VornOpcao.h"
#include "VornParamsString.h"
#include "VornPortas.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
const char* const Modos[] = {"demand", "monitor", "poll"};

// A path with nothing behind it yet that the device will read as serial once a
// character device appears there: an adapter not plugged in, a link its driver will
// create.  (Until then the device takes it for a file.)
bool DispositivoPorVir(const QString& porta) {
    if (TipoDaPorta(porta) != dtFile || DeduzirTipoPorta(porta, QStringList(), true) != dtSerial)
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(porta).constData(), &st) != 0 && errno == ENOENT;
}

// A character device that the kernel lists in a class other than tty (/dev/null, a
// disk, a sound card): the service could open it and wait for ever.  Pseudo-terminals
// have no entry there and pass.
bool DispositivoSemTerminal(const QString& porta) {
    struct stat st {};
    if (::stat(QFile::encodeName(porta).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const QString classe =
        QFileInfo(
            QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(st.st_rdev)).arg(minor(st.st_rdev)))
            .symLinkTarget();
    return !classe.isEmpty() && QFileInfo(classe).fileName() != QLatin1String("tty");
}

// The device reads each key at its first occurrence anywhere in the text: inside
// another word ("XBAUD=300" gives BAUD 300) or given twice (the second is never read).
// Either way the line would run otherwise than the text says.
void RecusarLeituraAmbigua(const QString& params, const QString& nome) {
    QString texto = params.toUpper();
    texto.replace(QLatin1Char('='), QStringLiteral(" = "));
    const QStringList palavras = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& chave : ChavesDoParams()) {
        const qsizetype comoPalavra = palavras.count(chave);
        if (comoPalavra > 1)
            RecusarOpcao(nome,
                         QStringLiteral("%1 is given twice (the device reads only the first)").arg(chave));
        for (const QString& palavra : palavras)
            if (palavra != chave && palavra.contains(chave))
                RecusarOpcao(nome,
                             QStringLiteral("'%1' holds the key %2, which the device would read from it")
                                 .arg(palavra, chave));
    }
}

} // namespace

void ValidarPorta(const QString& porta, const QString& nome) {
    if (porta.isEmpty()) RecusarOpcao(nome, QStringLiteral("no port given"));
    const TVornDeviceType tipo = TipoDaPorta(porta);
    // The service connects and reconnects: a TCP scale needs its port, 1 to 65535 (the
    // device's own reading would take 9100 for a missing one).
    if (tipo == dtTCP) {
        const TVornNomeTcp tcp = LerNomeTcp(porta);
        if (tcp.IPv6SemColchetes) RecusarOpcao(nome, RecusaIPv6SemColchetes(porta));
        if (tcp.Host.isEmpty() || !tcp.NumeroDaPorta(1))
            RecusarOpcao(nome,
                         QStringLiteral("TCP:HOST:PORT with a port from 1 to 65535, not '%1'").arg(porta));
    }
    if (tipo == dtSerial && DispositivoSemTerminal(porta))
        RecusarOpcao(nome, QStringLiteral("'%1' is not a terminal").arg(porta));
    if (tipo == dtSerial || tipo == dtTCP || DispositivoPorVir(porta)) return;
    RecusarOpcao(nome,
                 QStringLiteral("'%1' is not a serial or TCP port (file, printer and hook ports cannot be "
                                "served)")
                     .arg(porta));
}

// A setting whose value the device cannot read is skipped by it without a word
// ("BAUD=abc" would run at the default speed); the service refuses it instead, and
// then a value the device's setters would refuse.
void ValidarParams(const QString& params, const QString& nome) {
    RecusarLeituraAmbigua(params, nome);
    const QByteArray ilegivel = ValorIlegivel(params);
    if (!ilegivel.isEmpty())
        RecusarOpcao(nome, QStringLiteral("%1 is not understood").arg(QString::fromLatin1(ilegivel)));
    try {
        VerificarFaixas(LerParamsString(params));
    } catch (const EVornErro& e) {
        RecusarOpcao(nome, e.Mensagem());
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
    // "." and ".." are path segments that URLs resolve away: /v1/scales/../live is /v1/live.
    if (id.isEmpty() || id.size() > 64 || id == QLatin1String(".") || id == QLatin1String("..")) return false;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        u == '-' || u == '_' || u == '.';
        if (!ok) return false;
    }
    return true;
}
