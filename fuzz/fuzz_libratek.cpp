// One Libratek read step with positions from the input: the weight or code, and the
// field the result line shows.  Never raises.
#include "Fuzz.h"
#include "VornBALLibratek.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    TEntrada e(dados, tamanho);
    const char separador = e.Separador();
    const int posIni = e.Posicao();
    const int posFim = e.Posicao();
    const QByteArray resposta = e.Resto();
    const double peso =
        Interpretar([&] { return InterpretarLibratek(resposta, posIni, posFim, separador); }, false).peso;
    EXIGIR(
        peso ==
        Interpretar([&] { return InterpretarLibratek(resposta, posIni, posFim, OutroSeparador(separador)); },
                    false)
            .peso);
    // Only "ST" carries a weight; every other status is one of the codes.
    if (!resposta.startsWith("ST")) EXIGIR(peso == 0 || peso == -1 || peso == -2 || peso == -10);
    // The field is trimmed and holds no decimal mark but the system's.
    const QByteArray campo = CampoLibratek(resposta, posIni, posFim, separador);
    EXIGIR(campo.isEmpty() || (uint8_t(campo.front()) > 32 && uint8_t(campo.back()) > 32));
    EXIGIR(!campo.contains(OutroSeparador(separador)));
    EXIGIR(campo.size() <= resposta.size());
    return 0;
}
