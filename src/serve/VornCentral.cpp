#include "VornCentral.h"

#include "VornTrabalhadorBalanca.h"

#include <QThread>

#include <cstdio>

struct TVornCentral::TBalanca {
    TEstado Estado;
    QThread* Thread = nullptr;                      // child of the hub
    TVornTrabalhadorBalanca* Trabalhador = nullptr; // lives in Thread; deleted when it ends
};

void RegistrarServico(const QString& linha) {
    const QByteArray bytes = (QStringLiteral("vornbal serve: ") + linha + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

namespace {
bool Mudou(const std::optional<TVornLeitura>& antes, const TVornLeitura& agora) {
    return !antes || antes->Estado != agora.Estado || antes->Peso() != agora.Peso();
}
} // namespace

TVornCentral::TVornCentral(const QList<TVornConfigBalanca>& balancas, QObject* parent) : QObject(parent) {
    for (const TVornConfigBalanca& config : balancas) {
        auto b = std::make_unique<TBalanca>();
        b->Estado.Config = config;
        b->Thread = new QThread(this);
        b->Thread->setObjectName(config.Id);
        b->Trabalhador = new TVornTrabalhadorBalanca(config);
        b->Trabalhador->moveToThread(b->Thread);
        connect(b->Thread, &QThread::finished, b->Trabalhador, &QObject::deleteLater);
        TBalanca* p = b.get();
        connect(b->Trabalhador, &TVornTrabalhadorBalanca::LeituraFeita, this,
                [this, p](const TVornLeitura& l) { AoLerNovo(*p, l); });
        connect(b->Trabalhador, &TVornTrabalhadorBalanca::EstadoMudou, this,
                [this, p](bool online, const QString& detalhe) { AoMudarEstado(*p, online, detalhe); });
        connect(b->Trabalhador, &TVornTrabalhadorBalanca::Lido, this,
                [this](quint64 pedido, const TVornLeitura& l) {
                    const auto it = fPedidos.find(pedido);
                    if (it == fPedidos.end()) return;
                    auto [balanca, aoLer] = std::move(it.value());
                    fPedidos.erase(it);
                    --balanca->Estado.Esperando;
                    aoLer(l);
                });
        fIds << config.Id;
        fPorId.insert(config.Id, p);
        fBalancas.push_back(std::move(b));
    }
}

TVornCentral::~TVornCentral() {
    Encerrar();
}

void TVornCentral::Iniciar() {
    for (auto& b : fBalancas) {
        b->Thread->start();
        QMetaObject::invokeMethod(b->Trabalhador, &TVornTrabalhadorBalanca::Iniciar, Qt::QueuedConnection);
    }
}

void TVornCentral::Encerrar() {
    for (auto& b : fBalancas) {
        if (!b->Thread->isRunning()) continue;
        QMetaObject::invokeMethod(b->Trabalhador, &TVornTrabalhadorBalanca::Encerrar,
                                  Qt::BlockingQueuedConnection);
        b->Thread->quit();
    }
    for (auto& b : fBalancas)
        b->Thread->wait();
    // Readings queued on their way here are of no use any more.
    fPedidos.clear();
}

const TVornCentral::TEstado* TVornCentral::Estado(const QString& id) const {
    const TBalanca* b = fPorId.value(id);
    return b ? &b->Estado : nullptr;
}

QList<TVornLeitura> TVornCentral::Leituras() const {
    QList<TVornLeitura> leituras;
    for (const auto& b : fBalancas)
        if (b->Estado.Ultima) leituras << *b->Estado.Ultima;
    return leituras;
}

TVornCentral::TPedido TVornCentral::PedirLeitura(const QString& id, int tempoMs, bool estavel, TAoLer aoLer) {
    TBalanca* b = fPorId.value(id);
    if (!b) return TPedido::Desconhecida;
    if (b->Estado.Esperando >= MaximoEsperando) return TPedido::Ocupada;
    const quint64 pedido = ++fProximoPedido;
    ++b->Estado.Esperando;
    fPedidos.insert(pedido, {b, std::move(aoLer)});
    TVornTrabalhadorBalanca* t = b->Trabalhador;
    QMetaObject::invokeMethod(
        t, [t, pedido, tempoMs, estavel] { t->Ler(pedido, tempoMs, estavel); }, Qt::QueuedConnection);
    return TPedido::Aceito;
}

void TVornCentral::AoLerNovo(TBalanca& b, const TVornLeitura& leitura) {
    TEstado& e = b.Estado;
    const bool mudou = Mudou(e.Ultima, leitura);
    e.Ultima = leitura;
    if (leitura.Estado != TVornEstadoLeitura::Offline) ++e.Leituras;
    if (leitura.Estado == TVornEstadoLeitura::Erro) ++e.Erros;
    if (mudou) Q_EMIT LeituraMudou(leitura);
}

void TVornCentral::AoMudarEstado(TBalanca& b, bool online, const QString& detalhe) {
    TEstado& e = b.Estado;
    e.Online = online;
    e.Detalhe = detalhe;
    if (online && e.JaEsteveOnline) ++e.Reconexoes;
    e.JaEsteveOnline = e.JaEsteveOnline || online;
    RegistrarServico(
        QStringLiteral("%1 %2: %3")
            .arg(e.Config.Id, online ? QStringLiteral("online") : QStringLiteral("offline"), detalhe));
    Q_EMIT EstadoMudou(e.Config.Id, online);
}
