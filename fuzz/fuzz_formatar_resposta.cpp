// How a reading is shown: every reply byte can be read back from its shown form, and
// any finite weight shows with three decimals.
#include "Fuzz.h"
#include "VornApresentacao.h"

#include <cstring>

namespace {
// Reads the shown form back: "c " is the byte c, "#n " the byte n.
QByteArray LerDeVolta(const QString& mostrado) {
    QByteArray bytes;
    for (qsizetype i = 0; i < mostrado.size();) {
        if (mostrado[i] == u'#' && i + 1 < mostrado.size() && mostrado[i + 1] != u' ') {
            qsizetype fim = mostrado.indexOf(u' ', i);
            EXIGIR(fim > i + 1);
            bool ok = false;
            const int codigo = mostrado.mid(i + 1, fim - i - 1).toInt(&ok);
            EXIGIR(ok && codigo >= 0 && codigo <= 255);
            bytes.append(char(codigo));
            i = fim + 1;
        } else {
            EXIGIR(i + 1 < mostrado.size() && mostrado[i + 1] == u' ');
            EXIGIR(mostrado[i].unicode() >= 32 && mostrado[i].unicode() <= 126);
            bytes.append(char(mostrado[i].unicode()));
            i += 2;
        }
    }
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QByteArray resposta(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    EXIGIR(LerDeVolta(FormatarResposta(resposta)) == resposta);

    if (tamanho >= sizeof(double)) {
        double peso;
        std::memcpy(&peso, dados, sizeof peso);
        if (std::isfinite(peso)) {
            const QString texto = FormatarPesoJanela(peso);
            const qsizetype marca = texto.size() - 4;
            EXIGIR(marca >= 1 && (texto[marca] == u'.' || texto[marca] == u','));
            for (qsizetype i = 0; i < texto.size(); ++i)
                if (i != marca && !(i == 0 && texto[0] == u'-')) EXIGIR(texto[i].isDigit());
            EXIGIR(texto != QStringLiteral("-0.000") && texto != QStringLiteral("-0,000"));
            MensagemDoPeso(peso);
        }
    }
    return 0;
}
