// The functions of vornbalc.h: each checks its handle against the table and runs on
// the handle's thread (TVornCBalanca::Executar); none lets an exception out.
#include "vornbalc.h"

#include "VornCBalanca.h"
#include "VornCBuffer.h"
#include "VornCFalha.h"
#include "VornCLeitura.h"
#include "VornCTabela.h"

#include "PortasSeriais.h"
#include "VornApresentacao.h"
#include "VornBAL.h"
#include "VornBALModelo.h"
#include "VornDevice.h"

#include <QStringDecoder>

namespace {
using TTarefa = std::function<int(TVornCBalanca&)>;

// Where a caller of this library finds the models' names: a program in Delphi or C#
// may have no `vornbal` command.
constexpr QStringView ListaDosModelos = u"VornBAL_Modelos";

// A failure outside any handle is the calling thread's.
template <class F> int SemExcecao(F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return FalharNaThread(FalhaDe(std::current_exception(), QString()));
    }
}

int NaBalanca(VornBALBalanca* handle, const TTarefa& tarefa) noexcept {
    return SemExcecao([&] {
        const std::shared_ptr<TVornCBalanca> balanca = AcharBalanca(handle);
        if (!balanca) return FalharNaThread(HandleInvalido(handle));
        return balanca->Executar(tarefa);
    });
}

template <class T> T& Exigir(T* valor, const char* nome) {
    if (!valor) throw EArgumentoC(std::string(nome) + " is NULL");
    return *valor;
}

// A text that is not UTF-8 (a name in the host's ANSI code page) is refused: read as
// UTF-8 it would name another file or port, its bytes replaced by U+FFFD.
QString Texto(const char* texto, const char* nome) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString lido = utf8(QByteArrayView(&Exigir(texto, nome)));
    if (utf8.hasError()) throw EArgumentoC(std::string(nome) + " is not UTF-8 text");
    return lido;
}

int Escrever(int* destino, int valor) {
    Exigir(destino, "the result's address") = valor;
    return VORNBAL_OK;
}

// A setting written as the component takes it.
template <class F> int Definir(VornBALBalanca* handle, F&& definir) noexcept {
    return NaBalanca(handle, [&](TVornCBalanca& b) {
        definir(b.Bal());
        return VORNBAL_OK;
    });
}

int Leitura(TVornCBalanca& b, VornBALLeitura* leitura, char* resposta, int tamanho) {
    Exigir(leitura, "leitura") = LeituraC(b.UltimaLeitura());
    return CopiarTexto(RespostaComoNoLog(b.UltimaLeitura()), resposta, tamanho);
}
} // namespace

extern "C" {

VORNBAL_API VornBALBalanca* VORNBAL_CALL VornBAL_Criar(void) {
    try {
        return CriarBalanca();
    } catch (...) {
        FalharNaThread(FalhaDe(std::current_exception(), QString()));
        return nullptr;
    }
}

VORNBAL_API int VORNBAL_CALL VornBAL_Liberar(VornBALBalanca* balanca) {
    return SemExcecao([&] {
        const std::shared_ptr<TVornCBalanca> achada = AcharBalanca(balanca);
        if (achada && achada->NaPropriaThread())
            return achada->Executar([](TVornCBalanca&) -> int {
                throw EArgumentoC("VornBAL_Liberar cannot be called from inside the handle's own callback");
            });
        const std::shared_ptr<TVornCBalanca> retirada = RetirarBalanca(balanca);
        if (!retirada) return FalharNaThread(HandleInvalido(balanca));
        retirada->Encerrar();
        return VORNBAL_OK;
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Mensagem(VornBALBalanca* balanca, char* texto, int tamanho) {
    return SemExcecao([&] {
        const std::shared_ptr<TVornCBalanca> achada = AcharBalanca(balanca);
        const std::string mensagem = achada ? achada->Mensagem() : MensagemDaThread();
        return CopiarTexto(QByteArray::fromStdString(mensagem), texto, tamanho);
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetModelo(VornBALBalanca* balanca, int modelo) {
    return Definir(balanca, [&](TVornBAL& bal) {
        if (modelo < 0 || modelo >= QuantidadeModelos)
            throw EArgumentoC(ModeloDesconhecido(QString::number(modelo), ListaDosModelos).toStdString());
        bal.SetModelo(TVornBALModelo(modelo));
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetModeloNome(VornBALBalanca* balanca, const char* nome) {
    return Definir(balanca, [&](TVornBAL& bal) {
        const QString texto = Texto(nome, "nome");
        const std::optional<TVornBALModelo> modelo = ModeloDoNome(texto);
        if (!modelo) throw EArgumentoC(ModeloDesconhecido(texto, ListaDosModelos).toStdString());
        bal.SetModelo(*modelo);
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Modelo(VornBALBalanca* balanca, int* modelo) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) { return Escrever(modelo, b.Bal().Modelo()); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetPorta(VornBALBalanca* balanca, const char* porta) {
    return Definir(balanca, [&](TVornBAL& bal) { bal.SetPorta(Texto(porta, "porta")); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Porta(VornBALBalanca* balanca, char* porta, int tamanho) {
    return NaBalanca(balanca,
                     [&](TVornCBalanca& b) { return CopiarTexto(b.Bal().Porta().toUtf8(), porta, tamanho); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetParamsString(VornBALBalanca* balanca, const char* params) {
    return Definir(balanca, [&](TVornBAL& bal) { bal.SetParamsString(Texto(params, "params")); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_ParamsString(VornBALBalanca* balanca, char* params, int tamanho) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) {
        return CopiarTexto(b.Bal().Device()->ParamsString().toUtf8(), params, tamanho);
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetArqLOG(VornBALBalanca* balanca, const char* arquivo) {
    return Definir(balanca, [&](TVornBAL& bal) { bal.SetArqLOG(Texto(arquivo, "arquivo")); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_ArqLOG(VornBALBalanca* balanca, char* arquivo, int tamanho) {
    return NaBalanca(
        balanca, [&](TVornCBalanca& b) { return CopiarTexto(b.Bal().ArqLOG().toUtf8(), arquivo, tamanho); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetPosIni(VornBALBalanca* balanca, int posicao) {
    return Definir(balanca, [&](TVornBAL& bal) { bal.SetPosIni(posicao); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_PosIni(VornBALBalanca* balanca, int* posicao) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) { return Escrever(posicao, b.Bal().PosIni()); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetPosFim(VornBALBalanca* balanca, int posicao) {
    return Definir(balanca, [&](TVornBAL& bal) { bal.SetPosFim(posicao); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_PosFim(VornBALBalanca* balanca, int* posicao) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) { return Escrever(posicao, b.Bal().PosFim()); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetIntervalo(VornBALBalanca* balanca, int ms) {
    return Definir(balanca, [&](TVornBAL& bal) { bal.SetIntervalo(ms); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Intervalo(VornBALBalanca* balanca, int* ms) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) { return Escrever(ms, b.Bal().Intervalo()); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Ativar(VornBALBalanca* balanca) {
    return Definir(balanca, [](TVornBAL& bal) { bal.Ativar(); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Desativar(VornBALBalanca* balanca) {
    return Definir(balanca, [](TVornBAL& bal) { bal.Desativar(); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Ativo(VornBALBalanca* balanca, int* ativo) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) { return Escrever(ativo, b.Bal().Ativo()); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_LePeso(VornBALBalanca* balanca, int timeoutMs, double* peso) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) {
        Exigir(peso, "peso");
        *peso = b.LePeso(timeoutMs);
        return VORNBAL_OK;
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_LerLeitura(VornBALBalanca* balanca, int timeoutMs,
                                                VornBALLeitura* leitura, char* resposta, int tamanho) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) {
        Exigir(leitura, "leitura");
        ExigirBuffer(resposta, tamanho);
        b.LePeso(timeoutMs);
        return Leitura(b, leitura, resposta, tamanho);
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_UltimaLeitura(VornBALBalanca* balanca, VornBALLeitura* leitura,
                                                   char* resposta, int tamanho) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) { return Leitura(b, leitura, resposta, tamanho); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_UltimaResposta(VornBALBalanca* balanca, unsigned char* bytes,
                                                    int tamanho) {
    return NaBalanca(balanca,
                     [&](TVornCBalanca& b) { return CopiarBytes(b.Bal().UltimaResposta(), bytes, tamanho); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetOnLePeso(VornBALBalanca* balanca, VornBALOnLePeso callback,
                                                 void* contexto) {
    return NaBalanca(balanca, [&](TVornCBalanca& b) {
        b.SetOnLePeso(callback, contexto);
        return VORNBAL_OK;
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_SetMonitorarBalanca(VornBALBalanca* balanca, int monitorar) {
    return Definir(balanca, [&](TVornBAL& bal) { bal.SetMonitorarBalanca(monitorar != 0); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_MonitorarBalanca(VornBALBalanca* balanca, int* monitorar) {
    return NaBalanca(balanca,
                     [&](TVornCBalanca& b) { return Escrever(monitorar, b.Bal().MonitorarBalanca()); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Versao(char* versao, int tamanho) {
    return SemExcecao([&] { return CopiarTexto(QByteArrayLiteral(VORNBAL_VERSION), versao, tamanho); });
}

VORNBAL_API int VORNBAL_CALL VornBAL_Modelos(char* modelos, int tamanho) {
    return SemExcecao([&] {
        QByteArray lista;
        for (int i = 0; i < QuantidadeModelos; ++i)
            lista += QByteArray(FichaModelo(TVornBALModelo(i)).Nome) + '\n';
        return CopiarTexto(lista, modelos, tamanho);
    });
}

VORNBAL_API int VORNBAL_CALL VornBAL_PortasSeriais(char* portas, int tamanho) {
    return SemExcecao([&] {
        ExigirBuffer(portas, tamanho);
        QByteArray lista;
        // A description is the adapter's own text: a tab or line break in it must not
        // make a field or a port of its own.
        for (const TPortaEncontrada& porta : ListarPortasSeriais())
            lista += (EscaparControles(porta.Caminho) + QLatin1Char('\t') + EscaparControles(porta.Descricao))
                         .toUtf8() +
                     '\n';
        return CopiarTexto(lista, portas, tamanho);
    });
}

} // extern "C"
