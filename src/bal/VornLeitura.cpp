#include "VornLeitura.h"

#include "VornApresentacao.h"
#include "VornCodigos.h"
#include "VornUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

const char* NomeEstado(TVornEstadoLeitura estado) {
    switch (estado) {
    case TVornEstadoLeitura::Estavel:
        return "stable";
    case TVornEstadoLeitura::Instavel:
        return "unstable";
    case TVornEstadoLeitura::Zero:
        return "zero";
    case TVornEstadoLeitura::AbaixoDeZero:
        return "under_zero";
    case TVornEstadoLeitura::Sobrepeso:
        return "overload";
    case TVornEstadoLeitura::Erro:
        return "error";
    case TVornEstadoLeitura::Offline:
        return "offline";
    }
    // Reached only by a value outside the enumerators, since the switch covers all seven.
    return "error";
}

namespace {
std::optional<TVornEstadoLeitura> EstadoDoCodigo(double codigo) {
    // Exact comparison is meant: the codes are whole numbers, which a double holds exactly, so
    // -1.5 matches none of them.
    if (codigo == VornCodigo::Zero) return TVornEstadoLeitura::Zero;
    if (codigo == VornCodigo::Instavel) return TVornEstadoLeitura::Instavel;
    if (codigo == VornCodigo::Negativo) return TVornEstadoLeitura::AbaixoDeZero;
    if (codigo == VornCodigo::Erro) return TVornEstadoLeitura::Erro;
    if (codigo == VornCodigo::Sobrepeso) return TVornEstadoLeitura::Sobrepeso;
    return std::nullopt;
}
} // namespace

TVornEstadoLeitura ClassificarPeso(TVornBALModelo modelo, double valor) {
    if (valor > 0) return TVornEstadoLeitura::Estavel;
    // This goes before the model's flag, so exactly -1 is unstable even for a model that can
    // report weights below zero.
    if (const auto estado = EstadoDoCodigo(valor)) return *estado;
    if (FichaModelo(modelo).AbaixoDeZero) return TVornEstadoLeitura::Estavel;
    // For the other models -1.4 truncates to -1 and is unstable, -0.3 truncates to zero and is
    // Zero, and -3.7 truncates to -3, which is no code, so it is an error.
    return EstadoDoCodigo(std::trunc(valor)).value_or(TVornEstadoLeitura::Erro);
}

std::optional<double> TVornLeitura::Peso() const {
    // In any other state Codigo is a code, or the value of a reply that was refused, and must not
    // pass for kilograms.
    if (Estado != TVornEstadoLeitura::Estavel) return std::nullopt;
    return Codigo;
}

namespace {
// A JSON number as QJsonDocument writes one.
void Numero(QByteArray& json, double valor) {
    // JSON has no infinity or NaN, so those become null. The shortest format gives the fewest
    // digits that read back as the same double: 1.25 stays 1.25.
    json += std::isfinite(valor) ? QByteArray::number(valor, 'g', QLocale::FloatingPointShortest)
                                 : QByteArray("null");
}

// A JSON string as QJsonDocument writes one: quote, backslash and control codes
// escaped, everything else (UTF-8 included) as it is.
void Texto(QByteArray& json, const QByteArray& utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    json += '"';
    for (const char c : utf8) {
        // Where char is signed, UTF-8 bytes from 80h up are negative and would be taken for
        // control codes without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && c != '"' && c != '\\') {
            json += c;
            continue;
        }
        json += '\\';
        switch (c) {
        case '"':
        case '\\':
            json += c;
            break;
        case '\b':
            json += 'b';
            break;
        case '\f':
            json += 'f';
            break;
        case '\n':
            json += 'n';
            break;
        case '\r':
            json += 'r';
            break;
        case '\t':
            json += 't';
            break;
        default:
            // Only codes below 20h get here, so the first two digits are 00: byte 02h is written
            // as u0002 after the backslash.
            json += "u00";
            json += Hex[u >> 4];
            json += Hex[u & 0xF];
        }
    }
    json += '"';
}

// `valor` in `digitos` decimal digits, zeros in front.
void Digitos(QByteArray& json, int valor, int digitos) {
    // Room for four digits, which the year needs; a larger `digitos` would write past the array.
    // Filling runs from the back, so 7 in three digits gives "007", and digits that do not fit are
    // lost.
    char d[4];
    for (int i = digitos - 1; i >= 0; --i, valor /= 10)
        d[i] = char('0' + valor % 10);
    json.append(d, digitos);
}

// The time as Qt::ISODateWithMs writes a UTC time (yyyy-MM-ddTHH:mm:ss.zzzZ), nothing
// for no time.
void HoraIso(QByteArray& json, const QDateTime& momento) {
    if (!momento.isValid()) return;
    // Converted before it is split, so that date and time belong to the same UTC moment even when
    // the local date differs.
    const QDateTime utc = momento.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    Digitos(json, d.year(), 4);
    json += '-';
    Digitos(json, d.month(), 2);
    json += '-';
    Digitos(json, d.day(), 2);
    json += 'T';
    Digitos(json, t.hour(), 2);
    json += ':';
    Digitos(json, t.minute(), 2);
    json += ':';
    Digitos(json, t.second(), 2);
    json += '.';
    Digitos(json, t.msec(), 3);
    json += 'Z';
}
} // namespace

// Written straight out, the keys in QJsonObject's order (sorted): a live service
// writes one for every reading.  Readings travel beside other messages (the live
// connection's states), so each says what it is.
QByteArray TVornLeitura::JsonCompacto() const {
    QByteArray json;
    json.reserve(256);
    json += "{\"code\":";
    Numero(json, Codigo);
    if (!Detalhe.isEmpty()) {
        json += ",\"detail\":";
        Texto(json, Detalhe.toUtf8());
    }
    json += ",\"reply\":";
    Texto(json, TraduzirNaoImprimiveis(Resposta).toUtf8());
    json += ",\"reply_hex\":\"";
    // Hex digits need no escaping, nor do the fixed names NomeEstado returns, so both go in
    // without Texto.
    json += Resposta.toHex();
    json += "\",\"scale\":";
    Texto(json, Balanca.toUtf8());
    json += ",\"seq\":";
    json += QByteArray::number(static_cast<qint64>(Seq));
    json += ",\"status\":\"";
    json += NomeEstado(Estado);
    json += "\",\"ts\":\"";
    HoraIso(json, Momento);
    json += "\",\"type\":\"reading\",\"unit\":\"kg\",\"weight\":";
    if (const auto peso = Peso())
        Numero(json, *peso);
    else
        json += "null";
    json += '}';
    return json;
}

QJsonObject TVornLeitura::ParaJson() const {
    // Each call writes the text and parses it again, so frequent callers do better with
    // JsonCompacto.
    return QJsonDocument::fromJson(JsonCompacto()).object();
}

const char* const RespostaNaoReconhecida = "unrecognised reply";
const char* const SemResposta = "no reply";

namespace {
TVornLeitura Leitura(const QString& balanca, TVornEstadoLeitura estado, double codigo,
                     const QByteArray& resposta, const QDateTime& momento, quint64 seq) {
    TVornLeitura leitura;
    leitura.Balanca = balanca;
    leitura.Estado = estado;
    leitura.Codigo = codigo;
    leitura.Resposta = resposta;
    leitura.Momento = momento.toUTC();
    leitura.Seq = seq;
    return leitura;
}
} // namespace

TVornLeitura NovaLeitura(const QString& balanca, TVornBALModelo modelo, double valor,
                         const QByteArray& resposta, bool reconhecida, const QDateTime& momento,
                         quint64 seq) {
    TVornLeitura leitura = Leitura(balanca, ClassificarPeso(modelo, valor), valor, resposta, momento, seq);
    if (!reconhecida) {
        leitura.Estado = TVornEstadoLeitura::Erro;
        leitura.Detalhe = QString::fromLatin1(resposta.isEmpty() ? SemResposta : RespostaNaoReconhecida);
    }
    return leitura;
}

TVornLeitura LeituraOffline(const QString& balanca, const QDateTime& momento, quint64 seq) {
    // The status is given directly because ClassificarPeso has no path that returns Offline.
    return Leitura(balanca, TVornEstadoLeitura::Offline, VornCodigo::Erro, QByteArray(), momento, seq);
}
