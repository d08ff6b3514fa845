/*
 * Loads the service's settings in two passes over one INI file: QSettings parses it, then the raw
 * text is scanned for repetitions that the parsed form no longer shows. The sections are then
 * walked one by one, each opened as the current group of the shared QSettings before its reader
 * runs, so the readers use bare key names. The first refusal throws and ends the load, so no
 * partial configuration is returned.
 */
#include "VornConfigArquivo.h"

#include "VornErros.h"
#include "VornOpcoesBalanca.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <stdexcept>

namespace {
[[noreturn]] void Recusar(const QString& mensagem) {
    throw std::invalid_argument(mensagem.toStdString());
}

const QString SecaoMqtt = QStringLiteral("mqtt");

// An INI reader merges a section given twice and keeps one value of a key given twice:
// either would serve something else than the file says.
void RecusarRepeticoes(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return; // QSettings says it
    QSet<QString> secoes;
    QSet<QString> chaves;
    QString secao;
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        // Trimming also drops the '\r' of a file with CRLF line ends.
        const QString linha = QString::fromUtf8(bruta).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            secao = linha.mid(1, linha.size() - 2).trimmed();
            if (secoes.contains(secao))
                Recusar(QStringLiteral("%1 [%2]: the section is given twice").arg(arquivo, secao));
            secoes.insert(secao);
            // Keys need be unique only within their section: two scales may both set the same one.
            chaves.clear();
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        // Cut at the first '=', so "params=BAUD=9600" gives the key "params".
        const QString chave = linha.left(igual).trimmed();
        if (chaves.contains(chave))
            Recusar(QStringLiteral("%1 [%2] %3: the key is given twice in the section")
                        .arg(arquivo, secao, chave));
        chaves.insert(chave);
    }
}

// A value as written: the INI reader splits one at its commas ("STOP=1,5") into a
// list, which is joined back.
QString Valor(const QSettings& ini, const QString& chave) {
    return ini.value(chave).toStringList().join(QLatin1Char(',')).trimmed();
}

TVornConfigBalanca LerBalanca(QSettings& ini, const QString& secao, const QString& onde) {
    // The lookup below goes from known options to keys, so a misspelt key would otherwise pass
    // unnoticed.
    for (const QString& chave : ini.childKeys())
        if (!OpcaoDaChave(chave)) Recusar(onde + QStringLiteral(": unknown key '%1'").arg(chave));
    return BalancaDasOpcoes(
        [&](const TOpcaoBalanca& o) -> std::optional<QString> {
            // The option without a key takes the section's name: "[scale2]" gives "scale2".
            if (!o.Chave) return secao;
            const QString chave = QLatin1String(o.Chave);
            // An absent key gives nothing, while one written with no value gives an empty string.
            return ini.contains(chave) ? std::optional(Valor(ini, chave)) : std::nullopt;
        },
        [&](const TOpcaoBalanca& o) {
            return o.Chave ? onde + QLatin1Char(' ') + QLatin1String(o.Chave) : onde;
        });
}

std::optional<TVornMqttConfig> LerMqtt(QSettings& ini) {
    if (ini.childKeys().isEmpty()) return std::nullopt;
    TVornMqttConfig config = ConfigMqttPadrao();
    try {
        for (const QString& chave : ini.childKeys())
            DefinirOpcaoMqtt(config, chave, Valor(ini, chave));
    } catch (const EVornErro& e) {
        // Rethrown as std::invalid_argument, the type the other refusals here use.
        Recusar(e.Mensagem());
    }
    return config;
}
} // namespace

TVornConfigArquivo LerConfigArquivo(const QString& arquivo) {
    // QSettings takes a missing file for an empty one and reports no error.
    if (!QFileInfo(arquivo).isFile()) Recusar(QStringLiteral("%1: no such file").arg(arquivo));
    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        Recusar(QStringLiteral("%1: not a readable INI file").arg(arquivo));
    RecusarRepeticoes(arquivo);
    TVornConfigArquivo config;
    for (const QString& secao : ini.childGroups()) {
        ini.beginGroup(secao);
        if (secao == SecaoMqtt)
            config.Mqtt = LerMqtt(ini);
        else
            config.Balancas << LerBalanca(ini, secao,
                                          arquivo + QStringLiteral(" [") + secao + QLatin1Char(']'));
        // Without this the next group would nest, "b" being looked up as "a/b".
        ini.endGroup();
    }
    return config;
}
