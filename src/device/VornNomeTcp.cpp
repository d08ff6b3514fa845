#include "VornNomeTcp.h"

namespace {
// A port name is read up to this length after its prefix.
constexpr int MaiorResto = 255;
} // namespace

QString TVornNomeTcp::Porta() const {
    return PortaEscrita.isEmpty() ? QStringLiteral("9100") : PortaEscrita.left(5);
}

std::optional<int> TVornNomeTcp::NumeroDaPorta(int minimo) const {
    if (PortaEscrita.isEmpty() || PortaEscrita.size() > 5) return std::nullopt;
    int valor = 0;
    for (const QChar c : PortaEscrita) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        valor = valor * 10 + (c.unicode() - '0');
    }
    if (valor < minimo || valor > 65535) return std::nullopt;
    return valor;
}

TVornNomeTcp LerNomeTcp(const QString& nome) {
    const QString resto = nome.mid(4, MaiorResto);
    TVornNomeTcp partes;
    const qsizetype fecha = resto.startsWith(QLatin1Char('[')) ? resto.indexOf(QLatin1Char(']')) : -1;
    if (fecha > 0 && (fecha + 1 == resto.size() || resto.at(fecha + 1) == QLatin1Char(':'))) {
        partes.Host = resto.mid(1, fecha - 1);
        partes.PortaEscrita = resto.mid(fecha + 2);
        return partes;
    }
    const qsizetype doisPontos = resto.indexOf(QLatin1Char(':'));
    partes.Host = doisPontos < 0 ? resto : resto.left(doisPontos);
    if (doisPontos >= 0) partes.PortaEscrita = resto.mid(doisPontos + 1);
    partes.IPv6SemColchetes = partes.PortaEscrita.contains(QLatin1Char(':'));
    return partes;
}

QString RecusaIPv6SemColchetes(const QString& nome) {
    return QStringLiteral("'%1' holds an IPv6 address without brackets: write it as TCP:[::1]:PORT")
        .arg(nome);
}
