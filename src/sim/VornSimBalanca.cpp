#include "VornSimBalanca.h"

#include "VornSimVelocidade.h"

#include "VornDevice.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Longest wait between two looks at the pseudo-terminal's exclusive flag.
constexpr int EsperaMaximaMs = 200;
// Bytes kept for a client beyond what the system buffers; what comes after waits
// among the pending replies.
constexpr qsizetype SaidaMaxima = 1 << 16;
// Reads from one client per turn, so a client that floods does not starve the others.
constexpr int LeiturasPorVez = 16;

// "TCP:host:port", an IPv6 address in brackets so its colons do not end the host.
QString NomeTcp(const QString& host, int porta) {
    const QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("TCP:") + h + QLatin1Char(':') + QString::number(porta);
}

} // namespace

TSimuladorBalanca::TSimuladorBalanca(TConfigSimulador config) : fConfig(std::move(config)) {
    if (fConfig.Respostas.isEmpty()) fConfig.Respostas << QByteArray();
}

TSimuladorBalanca::~TSimuladorBalanca() {
    for (Conexao& c : fConexoes)
        if (c.fd != SemDescritor) FecharSim(c.fd);
    if (fEscuta != SemDescritor) FecharSim(fEscuta);
    if (fEscravo != SemDescritor) FecharSim(fEscravo);
}

QString TSimuladorBalanca::AbrirPty() {
    QString nome;
    Conexao c;
    c.fd = AbrirPtySim(fEscravo, nome);
    c.pty = true;
    fConexoes.push_back(std::move(c));
    return nome;
}

QString TSimuladorBalanca::EscutarTcp(const QString& host, int porta) {
    int ligada = 0;
    fEscuta = EscutarTcpSim(host, porta, NomeTcp(host, porta), ligada);
    return NomeTcp(host, ligada);
}

QString TSimuladorBalanca::UsarSerial(TVornDevice& device) {
    fSerial = &device;
    device.SetInterrupcao(&fInterromper);
    // A write the line holds back (flow control, nobody reading) waits no longer than
    // one turn of the loop, so that a request to stop is heard.
    device.Serial->SetDeadlockTimeout(EsperaMaximaMs);
    fConexoes.push_back(Conexao{});
    return device.Porta();
}

void TSimuladorBalanca::Parar() {
    fParar = true;
    fAcordar.Acordar();
    fInterromper.Sinalizar();
}

QByteArray TSimuladorBalanca::ProximaResposta() {
    // The first reply answers VezesDaPrimeira readings, each later one a reading, the
    // last all the rest: counted, never copied, so any number of readings costs nothing.
    const qint64 depois = fRespondidas - std::max(fConfig.VezesDaPrimeira, 1) + 1;
    const qsizetype i = depois <= 0 ? 0 : qsizetype(std::min<qint64>(depois, fConfig.Respostas.size() - 1));
    if (i < fConfig.Respostas.size() - 1) ++fRespondidas;
    return fConfig.Respostas[i];
}

bool TSimuladorBalanca::OuveNaVelocidade(const Conexao& c) const {
    return fConfig.Baud <= 0 || !c.pty || VelocidadeDaLinha(int(c.fd)) == fConfig.Baud;
}

void TSimuladorBalanca::Agendar(Conexao& c, const QByteArray& resposta, Relogio::time_point quando) const {
    if (resposta.isEmpty()) return;
    c.agenda.push_back({quando, resposta, 0});
    if (c.agenda.size() <= size_t(RespostasPendentesMaximas)) return;
    // The oldest reply not yet begun goes: one half sent would garble the line.
    c.agenda.erase(c.agenda.begin() + (c.agenda.front().enviados > 0 ? 1 : 0));
}

TSimuladorBalanca::Relogio::time_point TSimuladorBalanca::Vencer(Conexao& c,
                                                                 Relogio::time_point agora) const {
    // Replies go out in order, each piece of one IntervaloPedacoMs after the one before.
    while (!c.agenda.empty() && c.saida.size() < SaidaMaxima) {
        Pendente& p = c.agenda.front();
        const qsizetype pedaco = fConfig.Pedaco > 0 ? fConfig.Pedaco : p.resposta.size();
        const auto hora = p.quando + std::chrono::milliseconds(p.enviados / pedaco * IntervaloPedacoMs);
        if (hora > agora) return hora;
        c.saida +=
            QByteArrayView(p.resposta).sliced(p.enviados, std::min(pedaco, p.resposta.size() - p.enviados));
        p.enviados += pedaco;
        if (p.enviados >= p.resposta.size()) c.agenda.pop_front();
    }
    return Relogio::time_point::max();
}

void TSimuladorBalanca::Ler(Conexao& c, Relogio::time_point agora) {
    char buffer[4096];
    for (int vez = 0; vez < LeiturasPorVez; ++vez) {
        const qsizetype n = LerSim(c.fd, c.pty, buffer, sizeof buffer);
        if (n <= 0) {
            // A client that closed or failed goes; the line of a pseudo-terminal stays.
            if ((n == Fechou || n == Falhou) && !c.pty) {
                FecharSim(c.fd);
                c.fd = SemDescritor;
            }
            return;
        }
        Pedir(c, QByteArrayView(buffer, n), agora);
    }
}

void TSimuladorBalanca::Pedir(Conexao& c, QByteArrayView bytes, Relogio::time_point agora) {
    if (fConfig.FluxoMs > 0 || fConfig.Pedidos.isEmpty() || !OuveNaVelocidade(c)) return;
    for (const char b : bytes) {
        if (!fConfig.Pedidos.contains(b)) continue;
        ++fPedidos;
        Agendar(c, ProximaResposta(), agora + std::chrono::milliseconds(fConfig.AtrasoMs));
    }
}

TSimuladorBalanca::Relogio::time_point TSimuladorBalanca::Fluir(Relogio::time_point agora,
                                                                Relogio::time_point& proximo) {
    if (fConfig.FluxoMs <= 0) return Relogio::time_point::max();
    const auto fluxo = std::chrono::milliseconds(fConfig.FluxoMs);
    if (agora >= proximo) {
        const QByteArray resposta = ProximaResposta();
        for (Conexao& c : fConexoes)
            if (OuveNaVelocidade(c)) Agendar(c, resposta, agora);
        proximo += fluxo;
        if (proximo < agora) proximo = agora + fluxo;
    }
    return proximo;
}

bool TSimuladorBalanca::Escrever(Conexao& c) {
    while (!c.saida.isEmpty()) {
        const qsizetype n = EscreverSim(c.fd, c.pty, c.saida.constData(), c.saida.size());
        if (n > 0) {
            c.saida.remove(0, n);
            continue;
        }
        if (c.pty) {
            // Nobody is reading the line: what the scale sends is lost, as on a cable.
            c.saida.clear();
            return true;
        }
        // A reader that stops reading keeps at most SaidaMaxima bytes and the pending
        // replies waiting.
        return n == Depois;
    }
    return true;
}

void TSimuladorBalanca::Aceitar() {
    for (;;) {
        bool semRecursos = false;
        const TDescritorSim fd = AceitarSim(fEscuta, semRecursos);
        if (fd == SemDescritor) {
            // Out of descriptors (or memory) the connection stays queued and the socket
            // stays readable: a pause, instead of asking again at full speed.
            if (semRecursos) fAceitarApos = Relogio::now() + std::chrono::milliseconds(PausaSemDescritoresMs);
            return;
        }
        Conexao c;
        c.fd = fd;
        fConexoes.push_back(std::move(c));
    }
}

void TSimuladorBalanca::Executar() {
    if (fSerial)
        ExecutarSerial();
    else
        ExecutarDescritores();
}

// A serial port is one line, waited on by its own layer together with the
// interruption; what it cannot take is lost, as on a cable.
void TSimuladorBalanca::ExecutarSerial() {
    Conexao& c = fConexoes.front();
    auto proximoFluxo = Relogio::now();
    while (!fParar) {
        const auto agora = Relogio::now();
        auto acordar =
            std::min(agora + std::chrono::milliseconds(EsperaMaximaMs), Fluir(agora, proximoFluxo));
        acordar = std::min(acordar, Vencer(c, agora));
        if (!c.saida.isEmpty()) {
            try {
                fSerial->EnviaString(c.saida);
            } catch (const std::exception&) {
            }
            c.saida.clear();
        }
        const auto espera = std::chrono::ceil<std::chrono::milliseconds>(acordar - Relogio::now()).count();
        const QByteArray chegou = fSerial->Receber(int(std::max<long long>(espera, 0)));
        Pedir(c, chegou, Relogio::now());
    }
}

void TSimuladorBalanca::ExecutarDescritores() {
    auto proximoFluxo = Relogio::now();
    std::vector<TEsperaSim> esperas;
    while (!fParar) {
        auto agora = Relogio::now();
        auto acordar =
            std::min(agora + std::chrono::milliseconds(EsperaMaximaMs), Fluir(agora, proximoFluxo));
        const bool aceitar = fEscuta != SemDescritor && agora >= fAceitarApos;
        if (fEscuta != SemDescritor && !aceitar) acordar = std::min(acordar, fAceitarApos);
        for (Conexao& c : fConexoes) {
            acordar = std::min(acordar, Vencer(c, agora));
            if (!Escrever(c)) {
                FecharSim(c.fd);
                c.fd = SemDescritor;
            }
        }
        fConexoes.erase(std::remove_if(fConexoes.begin(), fConexoes.end(),
                                       [](const Conexao& c) { return c.fd == SemDescritor; }),
                        fConexoes.end());

        esperas.clear();
        esperas.push_back({fAcordar.Descritor(), false});
        if (aceitar) esperas.push_back({fEscuta, false});
        const size_t primeira = esperas.size();
        for (const Conexao& c : fConexoes)
            esperas.push_back({c.fd, !c.saida.isEmpty()});
        const auto espera = std::chrono::ceil<std::chrono::milliseconds>(acordar - Relogio::now()).count();
        EsperarSim(esperas, int(std::max<long long>(espera, 0)));

        if (esperas[0].pronto) fAcordar.Esvaziar();
        agora = Relogio::now();
        for (size_t i = 0; i < fConexoes.size(); ++i)
            if (esperas[primeira + i].pronto) Ler(fConexoes[i], agora);
        if (aceitar && esperas[1].pronto) Aceitar();
        if (fEscravo != SemDescritor) LiberarExclusivo(fEscravo);
    }
}
