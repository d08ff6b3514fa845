#include "VornConfigBalanca.h"

#include "VornDevice.h"
#include "VornErros.h"
#include "VornParamsString.h"
#include "VornPortas.h"
#include "VornTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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
// then a value the device's setters refuse.
void ValidarParams(const QString& params, const QString& nome) {
    const TParamsString p = LerParamsString(params);
    const QByteArray linha = VornTexto::Aparar(params.toUpper().toLatin1()).toByteArray();
    const std::pair<const char*, bool> lidos[] = {
        {"BAUD", p.Baud.has_value()},
        {"PARITY", p.Parity.has_value()},
        {"DATA", p.Data.has_value()},
        {"STOP", p.Stop.has_value()},
        {"HANDSHAKE", p.HandShake.has_value()},
        {"MAXBANDWIDTH", p.MaxBandwidth.has_value()},
        {"SENDBYTESCOUNT", p.SendBytesCount.has_value()},
        {"SENDBYTESINTERVAL", p.SendBytesInterval.has_value()},
    };
    for (const auto& [chave, lido] : lidos) {
        const QByteArray valor = ValorDoParametro(linha, chave);
        if (!lido && !valor.isEmpty())
            Recusar(nome + QStringLiteral(": %1=%2 is not understood")
                               .arg(QLatin1String(chave), QString::fromLatin1(valor)));
    }
    try {
        TVornDevice linhaSerial;
        linhaSerial.SetParamsString(params);
    } catch (const std::exception& e) {
        Recusar(nome + QStringLiteral(": ") + MensagemDe(e));
    }
}

// An INI reader merges a section given twice and keeps one value of a key given twice:
// either would serve something else than the file says.
void RecusarRepeticoes(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return; // QSettings says it
    QSet<QString> secoes;
    QSet<QString> chaves;
    QString secao;
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        const QString linha = QString::fromUtf8(bruta).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            secao = linha.mid(1, linha.size() - 2).trimmed();
            if (secoes.contains(secao))
                Recusar(QStringLiteral("%1 [%2]: the section is given twice").arg(arquivo, secao));
            secoes.insert(secao);
            chaves.clear();
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        const QString chave = linha.left(igual).trimmed();
        if (chaves.contains(chave))
            Recusar(QStringLiteral("%1 [%2] %3: the key is given twice in the section")
                        .arg(arquivo, secao, chave));
        chaves.insert(chave);
    }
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

void ValidarConfigBalanca(const TVornConfigBalanca& config, const TNomeDaChave& nome) {
    ValidarPorta(config.Porta, nome("port"));
    if (!config.Params.isEmpty()) ValidarParams(config.Params, nome("params"));
}

QList<TVornConfigBalanca> LerConfigBalancas(const QString& arquivo) {
    if (!QFileInfo(arquivo).isFile()) Recusar(QStringLiteral("%1: no such file").arg(arquivo));
    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        Recusar(QStringLiteral("%1: not a readable INI file").arg(arquivo));
    RecusarRepeticoes(arquivo);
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
        ValidarConfigBalanca(
            c, [&onde](const char* chave) { return onde + QLatin1Char(' ') + QLatin1String(chave); });
        balancas << c;
    }
    return balancas;
}
