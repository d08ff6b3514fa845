#include "VornConfigBalanca.h"

#include "VornPortas.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>

namespace {
[[noreturn]] void Recusar(const QString& mensagem) {
    throw std::invalid_argument(mensagem.toStdString());
}

const char* const Modos[] = {"demand", "monitor", "poll"};

const QStringList ChavesDaBalanca = {"model",    "port", "params",  "mode",
                                     "interval", "log",  "pos_ini", "pos_fim"};

std::optional<TVornBALModelo> ModeloDoTexto(const QString& texto) {
    bool numero = false;
    const int ordinal = texto.toInt(&numero);
    if (numero) {
        if (ordinal >= 0 && ordinal < QuantidadeModelos) return TVornBALModelo(ordinal);
        return std::nullopt;
    }
    for (int i = 0; i < QuantidadeModelos; ++i)
        if (NomeModelo(TVornBALModelo(i)).compare(texto, Qt::CaseInsensitive) == 0) return TVornBALModelo(i);
    return std::nullopt;
}

// A path with nothing behind it yet that the device will read as serial once a
// character device appears there: an adapter not plugged in, a link its driver will
// create.  (Until then the device takes it for a file.)
bool DispositivoPorVir(const QString& porta) {
    if (TipoDaPorta(porta) != dtFile || DeduzirTipoPorta(porta, QStringList(), true) != dtSerial)
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(porta).constData(), &st) != 0 && errno == ENOENT;
}

int Inteiro(const QString& texto, int minimo, const QString& onde) {
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok || valor < minimo)
        Recusar(
            QStringLiteral("%1: a whole number of at least %2, not '%3'").arg(onde).arg(minimo).arg(texto));
    return valor;
}
} // namespace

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

void ValidarPortaDoServico(const TVornConfigBalanca& config) {
    const QString& porta = config.Porta;
    const QString quem = QStringLiteral("scale %1: ").arg(config.Id);
    if (porta.isEmpty()) Recusar(quem + QStringLiteral("no port given"));
    const TVornDeviceType tipo = TipoDaPorta(porta);
    if (tipo == dtSerial || tipo == dtTCP || DispositivoPorVir(porta)) return;
    Recusar(quem + QStringLiteral("'%1' is not a serial or TCP port (file, printer and hook ports cannot be "
                                  "served)")
                       .arg(porta));
}

QList<TVornConfigBalanca> LerConfigBalancas(const QString& arquivo) {
    if (!QFileInfo(arquivo).isFile()) Recusar(QStringLiteral("%1: no such file").arg(arquivo));
    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        Recusar(QStringLiteral("%1: not a readable INI file").arg(arquivo));
    QList<TVornConfigBalanca> balancas;
    for (const QString& secao : ini.childGroups()) {
        if (secao == QLatin1String("mqtt")) continue;
        const QString onde = arquivo + QStringLiteral(" [") + secao + QLatin1Char(']');
        if (!IdValido(secao))
            Recusar(onde +
                    QStringLiteral(": a scale id takes letters, digits, '-', '_' and '.' (at most 64)"));
        ini.beginGroup(secao);
        for (const QString& chave : ini.childKeys())
            if (!ChavesDaBalanca.contains(chave))
                Recusar(onde + QStringLiteral(": unknown key '%1'").arg(chave));
        TVornConfigBalanca c;
        c.Id = secao;
        const auto texto = [&](const char* chave) {
            return ini.value(QLatin1String(chave)).toString().trimmed();
        };
        const auto modelo = ModeloDoTexto(texto("model"));
        if (!modelo) Recusar(onde + QStringLiteral(": unknown or missing model '%1'").arg(texto("model")));
        c.Modelo = *modelo;
        c.Porta = texto("port");
        c.Params = texto("params");
        c.ArqLOG = texto("log");
        if (ini.contains(QStringLiteral("mode"))) {
            const auto modo = LerModo(texto("mode"));
            if (!modo)
                Recusar(onde +
                        QStringLiteral(": mode is demand, monitor or poll, not '%1'").arg(texto("mode")));
            c.Modo = *modo;
        }
        if (ini.contains(QStringLiteral("interval")))
            c.IntervaloMs = Inteiro(texto("interval"), 1, onde + QStringLiteral(" interval"));
        if (ini.contains(QStringLiteral("pos_ini")))
            c.PosIni = Inteiro(texto("pos_ini"), 0, onde + QStringLiteral(" pos_ini"));
        if (ini.contains(QStringLiteral("pos_fim")))
            c.PosFim = Inteiro(texto("pos_fim"), 0, onde + QStringLiteral(" pos_fim"));
        ini.endGroup();
        ValidarPortaDoServico(c);
        balancas << c;
    }
    return balancas;
}
