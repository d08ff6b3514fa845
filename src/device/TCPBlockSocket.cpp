#include "TCPBlockSocket.h"

#include "VornErros.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

QString TTCPBlockSocket::TextoDoCodigo(int codigo) {
    // Null stands for a code without a text. Code 0 has an empty text instead, which keeps it out
    // of the "Other Winsock error" form below.
    const char* texto = nullptr;
    switch (codigo) {
    case 0:
        texto = "";
        break;
    case TBlockReader::ErroLinhaLonga:
        texto = "Line too long";
        break;
    case 10004:
        texto = "Interrupted system call";
        break;
    case 10013:
        texto = "Permission denied";
        break;
    case 10022:
        texto = "Invalid argument";
        break;
    case 10024:
        texto = "Too many open files";
        break;
    case 10035:
        texto = "Operation would block";
        break;
    case 10047:
        texto = "Address family not supported by protocol family";
        break;
    case 10048:
        texto = "Address already in use";
        break;
    case 10049:
        texto = "Can't assign requested address";
        break;
    case 10050:
        texto = "Network is down";
        break;
    case 10051:
        texto = "Network is unreachable";
        break;
    case 10052:
        texto = "Network dropped connection on reset";
        break;
    case 10053:
        texto = "Software caused connection abort";
        break;
    case ErroConexaoReiniciada:
        texto = "Connection reset by peer";
        break;
    case 10055:
        texto = "No buffer space available";
        break;
    case ErroNaoConectado:
        texto = "Socket is not connected";
        break;
    case ErroTempoEsgotado:
        texto = "Connection timed out";
        break;
    case ErroRecusada:
        texto = "Connection refused";
        break;
    case 10064:
        texto = "Host is down";
        break;
    case 10065:
        texto = "No route to host";
        break;
    case ErroHostNaoEncontrado:
        texto = "Host not found";
        break;
    case 11002:
        texto = "Non-Authoritative Host not found";
        break;
    case 11003:
        texto = "Non-Recoverable error";
        break;
    default:
        break;
    }
    return texto ? QString::fromLatin1(texto) : QStringLiteral("Other Winsock error (%1)").arg(codigo);
}

void TTCPBlockSocket::Lancar(int codigo, const QString& descricao) const {
    throw ESynapseError(codigo, descricao);
}

namespace {
// Bytes one receive takes at most, and the most WaitingDataEx reports.
constexpr int TamanhoBloco = 65536;
} // namespace

int TTCPBlockSocket::Restante(TRelogio::time_point prazo) {
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(prazo - TRelogio::now());
    return resta.count() > 0 ? int(std::min<qint64>(resta.count(), INT_MAX)) : 0;
}

void TTCPBlockSocket::Connect(const QString& IP, const QString& Port) {
    if (InstanceActive()) CloseSocket();
    DefinirErro(0);
    std::vector<TEndereco> enderecos;
    int codigo = Resolver(IP, Port, enderecos);
    if (codigo == 0) {
        // One deadline for the whole attempt, however many addresses the name has.
        const auto prazo = TRelogio::now() + std::chrono::milliseconds(std::max(fConnectionTimeout, 0));
        codigo = ErroHostNaoEncontrado;
        for (const TEndereco& endereco : enderecos) {
            qintptr soquete = -1;
            codigo = AbrirSoquete(endereco, soquete);
            if (codigo != 0) continue;
            codigo = ConectarSoquete(soquete, endereco, prazo, fConnectionTimeout);
            if (codigo == 0) {
                fHandle = soquete;
                break;
            }
            FecharSoquete(soquete);
            if (codigo == ErroTempoEsgotado) break;
        }
    }
    if (InstanceActive()) {
        PrepararConexao();
        DescartarLineBuffer();
    }
    DefinirErro(codigo);
    VerificarErro();
}

void TTCPBlockSocket::Drenar() {
    if (!InstanceActive()) return;
    char descarte[TamanhoBloco];
    int lidos = 0;
    while (ReceberAgora(descarte, TamanhoBloco, lidos, false) == 0 && lidos > 0) {
    }
}

void TTCPBlockSocket::CloseSocket() {
    if (InstanceActive()) {
        if (LastError() == 0) {
            EncerrarEnvio();
            Drenar();
        }
        FecharConexao();
        fHandle = -1;
    }
    DescartarLineBuffer();
    DefinirErro(0);
}

void TTCPBlockSocket::Purge() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DescartarLineBuffer();
    Drenar();
    DefinirErro(0);
}

void TTCPBlockSocket::SendString(const QByteArray& dados) {
    DefinirErro(0);
    int codigo = !InstanceActive() && !dados.isEmpty() ? ErroNaoConectado : 0;
    for (qsizetype pos = 0; codigo == 0 && pos < dados.size();) {
        const int bloco = int(std::min<qsizetype>(TamanhoBloco, dados.size() - pos));
        EsperarBanda(true);
        int enviados = 0;
        while (codigo == 0 && enviados < bloco) {
            int n = 0;
            codigo = EnviarAgora(dados.constData() + pos + enviados, bloco - enviados, n);
            enviados += n;
            if (codigo == 0 && n == 0) codigo = AguardarEscrita(LimiteEnvioMs);
        }
        RegistrarTransferencia(true, enviados);
        pos += bloco;
    }
    DefinirErro(codigo);
    VerificarErro();
}

int TTCPBlockSocket::Espiar() const {
    char c;
    int lidos = 0;
    const int codigo = ReceberAgora(&c, 1, lidos, true);
    if (codigo != 0) return codigo;
    return lidos > 0 ? 0 : -1;
}

int TTCPBlockSocket::LerDisponivel(QByteArray& destino) {
    if (!InstanceActive()) return ErroNaoConectado;
    // Read into the stack, so that a frame of a few bytes allocates only its own size.
    char lidos[TamanhoBloco];
    int n = 0;
    const int codigo = ReceberAgora(lidos, TamanhoBloco, n, false);
    destino.append(lidos, n);
    return codigo;
}

int TTCPBlockSocket::BytesNoDriver(int& quantos) {
    quantos = 0;
    if (!InstanceActive()) return ErroNaoConectado;
    int n = 0;
    if (const int codigo = BytesNoSoquete(n)) return codigo;
    // Nothing waiting is either an idle connection or one the peer ended; whoever
    // polls this count (a monitor) learns of the end only from here.
    if (n == 0) {
        const int codigo = Espiar();
        if (codigo > 0) return codigo;
    }
    quantos = std::min(n, TamanhoBloco);
    return 0;
}
