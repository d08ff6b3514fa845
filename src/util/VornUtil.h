#pragma once
// The utility unit: regional settings taken once, the communication log writer,
// the unprintable-byte translation, the log's number format and the small helpers
// the models and the window share.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

// ---- Regional settings -------------------------------------------------------
// A copy of the system's separators, taken once at the first use (from
// QLocale::system()).  Tests and the command-line tool may override them.
struct TConfiguracaoRegional {
    char SeparadorDecimal = '.';
    QChar SeparadorData = '/';
    QChar SeparadorHora = ':';
};
const TConfiguracaoRegional& ConfiguracaoRegional();
void DefinirConfiguracaoRegional(const TConfiguracaoRegional& nova);
inline char SeparadorDecimal() {
    return ConfiguracaoRegional().SeparadorDecimal;
}

// ---- Communication log -------------------------------------------------------
// Appends `Texto` (translated when `Traduzir`) and CR LF to `ArquivoLog`; an empty
// name writes nothing.  Never raises and never blocks: a line that cannot be written
// (see GravarArquivoTexto) is lost, and the failure goes to the notice set below.
void EscreverLog(const QString& ArquivoLog, const QByteArray& Texto, bool Traduzir);

// Who hears of a log line that could not be written: the log's name and the reason
// ("No such file or directory", "not a regular file", ...).  Called on the writing
// thread, for every line lost; none by default.
using TAvisoFalhaLog = void (*)(const QString& ArquivoLog, const QString& Motivo);
void DefinirAvisoFalhaLog(TAvisoFalhaLog aviso);

// Create-or-append writer; other writers are locked out during the write and the
// file is closed in every case.  Only a regular file or a character device is
// written, opened without waiting; a lock another process holds for more than about
// 20 ms refuses the write.  Failures raise EVornErro "<name>: <reason>" with the
// system's text.
void GravarArquivoTexto(const QString& NomeArquivo, const QByteArray& Texto, bool AcrescentarSeExistir,
                        bool AdicionarQuebraLinha);

// Spells out unprintable bytes: "[STX]", "[WAK]" for 17, "[200]" ...
QString TraduzirNaoImprimiveis(const QByteArray& Dados);

// The weight as log lines show it: shortest form, at most 15 significant digits,
// the system's decimal separator (12.345 may read 12,345; -9 reads -9).
QString FormatarPesoLog(double peso);

// "hh:nn:ss:zzz" and "dd/mm/yy hh:nn:ss:zzz" of the current local time, with the
// system's separators.
QString HoraLog();
QString DataHoraLog();

// ---- Helpers ---------------------------------------------------------------------
inline bool TestarBit(int32_t Valor, uint8_t Bit) {
    return (uint32_t(Valor) >> (Bit % 32)) & 1u;
}
int UltimaPosicao(QByteArrayView SubTexto, QByteArrayView Texto);
// The same for one byte (an STX, a blank), inline: a backward scan without the
// general search's set-up.
inline int UltimaPosicao(char Byte, QByteArrayView Texto) {
    const size_t achou = std::string_view(Texto.data(), size_t(Texto.size())).rfind(Byte);
    return achou == std::string_view::npos ? 0 : int(achou) + 1;
}
QByteArray ApenasDigitos(const QByteArray& Texto);

// Byte strings and text convert one byte per character, by the system's own
// single-byte table: Latin-1 on Linux, the ANSI code page on Windows (where the
// byte 80h is the euro sign on Windows-1252).
QString Texto(const QByteArray& bytes);
QByteArray Bytes(const QString& texto);
