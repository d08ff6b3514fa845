#include "PortasSeriaisLinux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {
QString LerAtributo(const QString& pasta, const char* nome) {
    QFile f(pasta + QLatin1Char('/') + QLatin1String(nome));
    // A missing attribute and an empty one give the same result, which lets callers probe for
    // idVendor at each level without testing that it exists.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Buses that only mirror the port itself and say nothing of the hardware behind it.
bool BarramentoDaPropriaPorta(const QString& nome) {
    return nome == QLatin1String("tty") || nome == QLatin1String("serial-base") ||
           nome == QLatin1String("usb-serial");
}

// Walks up from the port's device: the first USB device met gives maker, product and
// ids; otherwise the first bus of real hardware names the port's origin, in Portuguese
// and in English.
std::pair<QString, QString> Descrever(const QString& dispositivo) {
    QString barramento;
    QDir pasta(dispositivo);
    for (int nivel = 0; nivel < 12; ++nivel) {
        const QString caminho = pasta.absolutePath();
        const QString vendedor = LerAtributo(caminho, "idVendor");
        if (!vendedor.isEmpty()) {
            QStringList partes;
            for (const char* nome : {"manufacturer", "product"}) {
                const QString valor = LerAtributo(caminho, nome);
                if (!valor.isEmpty()) partes << valor;
            }
            if (partes.isEmpty()) partes << QStringLiteral("USB");
            partes << QStringLiteral("(%1:%2)").arg(vendedor, LerAtributo(caminho, "idProduct"));
            return {partes.join(QLatin1Char(' ')), partes.join(QLatin1Char(' '))};
        }
        if (barramento.isEmpty()) {
            const QString sub = QFileInfo(caminho + QLatin1String("/subsystem")).symLinkTarget();
            const QString nome = QFileInfo(sub).fileName();
            if (!nome.isEmpty() && !BarramentoDaPropriaPorta(nome)) barramento = nome;
        }
        if (!pasta.cdUp()) break;
    }
    const QString onde = barramento.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(barramento);
    return {QStringLiteral("Porta serial") + onde, QStringLiteral("Serial port") + onde};
}

// Name order with runs of digits compared as numbers.
bool OrdemNatural(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype fi = i, fj = j;
            while (fi < a.size() && a[fi].isDigit())
                ++fi;
            while (fj < b.size() && b[fj].isDigit())
                ++fj;
            // ttyS2 against ttyS10: "ttyS" matches character by character, then 2 < 10 decides,
            // where plain text order would put "10" first. Equal numbers move both indexes past
            // their runs, which may differ in length because of leading zeros.
            const qulonglong na = a.mid(i, fi - i).toULongLong(), nb = b.mid(j, fj - j).toULongLong();
            if (na != nb) return na < nb;
            i = fi;
            j = fj;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name ran out first: the one with less left goes before, so "ttyS" precedes "ttyS0".
    // Equal remainders give false, as std::sort requires for equivalent names.
    return a.size() - i < b.size() - j;
}

// udev's links point into /dev ("../../ttyUSB0"): the name they point at is the port's.
QHash<QString, QString> LinksPorId(const QString& pasta) {
    QHash<QString, QString> porNome;
    const QDir dir(pasta);
    // QDir::System is needed because the links lead to device nodes, which are not regular files.
    // Sorting by name makes the choice below repeatable when several links point at one port: the
    // first is kept.
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink()) continue;
        const QString alvo = QFileInfo(link.symLinkTarget()).fileName();
        if (!alvo.isEmpty() && !porNome.contains(alvo))
            porNome.insert(alvo, dir.absoluteFilePath(link.fileName()));
    }
    return porNome;
}
} // namespace

QList<TPortaEncontrada> ListarPortasSeriaisLinux(const QString& raizTty, const QString& pastaPorId) {
    QStringList nomes = QDir(raizTty).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(nomes.begin(), nomes.end(), OrdemNatural);
    const QHash<QString, QString> porId = LinksPorId(pastaPorId);
    QList<TPortaEncontrada> portas;
    for (const QString& nome : nomes) {
        const QString pasta = raizTty + QLatin1Char('/') + nome;
        const QFileInfo dispositivo(pasta + QLatin1String("/device"));
        if (!dispositivo.exists()) continue;
        if (LerAtributo(pasta, "type") == QLatin1String("0")) continue;
        const auto [descricao, inglesa] = Descrever(dispositivo.canonicalFilePath());
        portas.append({QStringLiteral("/dev/") + nome, descricao, porId.value(nome), inglesa});
    }
    return portas;
}

QList<TPortaEncontrada> ListarPortasSeriais() {
    return ListarPortasSeriaisLinux();
}
