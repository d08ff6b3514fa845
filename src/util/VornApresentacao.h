#pragma once
// How a reading is shown to a person: the weight with three decimals, the reply with
// its control bytes as codes, and the message chosen by the weight code.  The test
// window and the command-line tool show readings the same way.
#include <QByteArray>
#include <QString>

// The reply's bytes as characters of the system's code page (Latin-1 on Linux, the ANSI
// code page on Windows): codes 32, 33, 35-38, 40-95 and 97-126 show as the character and
// one blank, every other code as "#", its decimal code and one blank, so a byte above 127
// shows its character's code, which may exceed 255 (80h is "#8364 " in Windows-1252).
// STX '1' '2' ETX shows as "#2 1 2 #3 ".
QString FormatarResposta(const QByteArray& Resposta);

// "##0.000": at least one digit before the system's decimal separator, exactly three
// after it, a minus sign for negatives, no thousands separators.  A value that rounds
// to zero shows as "0.000", without a sign.
QString FormatarPesoJanela(double Peso);

// The message for a reading: "Leitura OK !" above 0; otherwise by the value
// truncated toward zero: -10, -2, -1 and 0 have their texts (two-line texts are
// joined by CR LF); any other value has none and gives an empty text, which the
// window takes as "keep the previous message".
QString MensagemDoPeso(double Peso);

// A control character: codes 0-31, 127 and 128-159 (C0, DEL and C1), the codes that
// can end a line or drive a terminal.
constexpr bool CaractereDeControle(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A text that came from outside (a process name, a port's description, a reply, a
// request's header) as a log line or a terminal may show it: each control character
// (CaractereDeControle) as \xHH, so that none can start a forged line or
// drive the terminal.  Everything else stays.
QString EscaparControles(const QString& texto);
