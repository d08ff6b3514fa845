#include "VornApresentacao.h"

#include "VornCodigos.h"
#include "VornUtil.h"

#include <cmath>

QString FormatarResposta(const QByteArray& Resposta) {
    const QString texto = Texto(Resposta);
    QString saida;
    saida.reserve(texto.size() * 3);
    for (QChar c : texto) {
        const int codigo = c.unicode();
        const bool visivel = codigo == 32 || codigo == 33 || (codigo >= 35 && codigo <= 38) ||
                             (codigo >= 40 && codigo <= 95) || (codigo >= 97 && codigo <= 126);
        if (visivel)
            saida += c;
        else
            saida += QLatin1Char('#') + QString::number(codigo);
        saida += QLatin1Char(' ');
    }
    return saida;
}

QString FormatarPesoJanela(double Peso) {
    // QString::number is locale-free: always '.', never a thousands separator.
    QString texto = QString::number(Peso, 'f', 3);
    // "-0.000" has 6 characters and 4 zeros, all but the sign and the point, so the sign goes;
    // "-0.001" has only 3 zeros and keeps it.
    if (texto.startsWith(QLatin1Char('-')) && texto.count(QLatin1Char('0')) == texto.size() - 2)
        texto.remove(0, 1); // "-0.000": a value that shows as zero carries no sign
    texto.replace(QLatin1Char('.'), QLatin1Char(SeparadorDecimal()));
    return texto;
}

QString MensagemDoPeso(double Peso) {
    if (Peso > 0) return QStringLiteral("Leitura OK !");
    // Truncation lets -1.7 match -1, and -0.5 becomes negative zero, which compares equal to 0. A
    // NaN matches nothing and gives the empty text.
    const double codigo = std::trunc(Peso);
    if (codigo == VornCodigo::Sobrepeso) return QStringLiteral("Sobrepeso !");
    if (codigo == VornCodigo::Negativo) return QStringLiteral("Peso Negativo !");
    if (codigo == VornCodigo::Instavel) return QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura");
    if (codigo == VornCodigo::Zero) return QStringLiteral("TimeOut !\r\nColoque o produto sobre a Balança!");
    return QString();
}

QString EscaparControles(const QString& texto) {
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (CaractereDeControle(u))
            saida += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            saida += c;
    }
    return saida;
}
