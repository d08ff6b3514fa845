#include "BlockReader.h"

#include <algorithm>
#include <thread>

void TBlockReader::VerificarErro() const {
    if (fRaiseExcept && fLastError != 0) Lancar(fLastError, DescricaoErro(fLastError));
}

void TBlockReader::EsperarBanda(bool envio) {
    if ((envio ? fMaxSendBandwidth : fMaxRecvBandwidth) <= 0) return;
    const TRelogio::time_point proximo = envio ? fProximoEnvio : fProximaRecepcao;
    const auto agora = TRelogio::now();
    if (proximo <= agora) return;
    // Rounded up only to give the hook whole milliseconds; the sleep itself runs to the exact
    // time.
    const auto espera = std::chrono::ceil<std::chrono::milliseconds>(proximo - agora);
    AvisarPausa(int(espera.count()));
    std::this_thread::sleep_until(proximo);
}

void TBlockReader::RegistrarTransferencia(bool envio, qsizetype bytes) {
    const int limite = envio ? fMaxSendBandwidth : fMaxRecvBandwidth;
    if (limite <= 0 || bytes <= 0) return;
    // At 960 bytes per second, 480 bytes give 480 * 1000000 / 960 = 500000 microseconds, so the
    // next transfer in this direction starts half a second from now at the earliest.
    const auto proximo = TRelogio::now() + std::chrono::microseconds(bytes * 1000000 / limite);
    (envio ? fProximoEnvio : fProximaRecepcao) = proximo;
}

TBlockReader::TRelogio::time_point TBlockReader::Prazo(int Timeout) {
    return TRelogio::now() + std::chrono::milliseconds(std::max(Timeout, 0));
}

QByteArray TBlockReader::ReceberPacote(TRelogio::time_point limite) {
    QByteArray pacote;
    if (!fLineBuffer.isEmpty()) {
        pacote.swap(fLineBuffer);
        return pacote;
    }
    // The wait returns at once when the driver already holds bytes, even at the
    // deadline.  A wake-up that finds nothing to read waits again for what is left.
    for (;;) {
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(limite - TRelogio::now());
        int codigo = AguardarDados(int(std::max<qint64>(resta.count(), 0)));
        if (codigo == 0) codigo = LerAgora(pacote);
        if (codigo != 0) {
            DefinirErro(codigo);
            return QByteArray();
        }
        if (!pacote.isEmpty()) return pacote;
        if (TRelogio::now() >= limite) {
            DefinirErro(CodigoTempoEsgotado());
            return QByteArray();
        }
    }
}

QByteArray TBlockReader::RecvPacket(int Timeout) {
    DefinirErro(0);
    QByteArray pacote = ReceberPacote(Prazo(Timeout));
    VerificarErro();
    return pacote;
}

QByteArray TBlockReader::Receber(int Timeout) {
    DefinirErro(0);
    QByteArray pacote = ReceberPacote(Prazo(Timeout));
    // Cleared before VerificarErro, so silence does not raise even with RaiseExcept set.
    if (fLastError == CodigoTempoEsgotado()) DefinirErro(0);
    VerificarErro();
    return pacote;
}

QByteArray TBlockReader::ReceberChegados() {
    DefinirErro(0);
    QByteArray pacote;
    // A read that fails brought nothing; it is asked again as Receber asks, which tells
    // a failed port from an empty one (a terminal reads an empty queue as its end).
    if (!fLineBuffer.isEmpty())
        pacote.swap(fLineBuffer);
    else if (LerAgora(pacote) != 0)
        return Receber(0);
    return pacote;
}

int TBlockReader::LerAgora(QByteArray& pacote) {
    EsperarBanda(false);
    const int codigo = LerDisponivel(pacote);
    RegistrarTransferencia(false, pacote.size());
    return codigo;
}

QByteArray TBlockReader::RecvBufferStr(int Length, int Timeout) {
    DefinirErro(0);
    QByteArray lidos;
    if (Length < 1) return lidos;
    const auto limite = Prazo(Timeout);
    while (lidos.size() < Length) {
        const QByteArray pacote = ReceberPacote(limite);
        if (fLastError != 0) {
            lidos.clear();
            break;
        }
        lidos += pacote;
    }
    if (lidos.size() > Length) {
        // ReceberPacote has emptied LineBuffer by now, so this assignment loses nothing. With
        // Length 4 and two packets of 3 bytes, the last 2 bytes go back.
        fLineBuffer = lidos.mid(Length);
        lidos.truncate(Length);
    }
    VerificarErro();
    return lidos;
}

QByteArray TBlockReader::RecvTerminated(int Timeout, const QByteArray& Terminator) {
    DefinirErro(0);
    QByteArray lidos;
    if (Terminator.isEmpty()) return lidos;
    const auto limite = Prazo(Timeout);
    for (;;) {
        const QByteArray pacote = ReceberPacote(limite);
        if (fLastError != 0) {
            lidos.clear();
            break;
        }
        // Only the new bytes (and a terminator split across packets) need searching.
        const qsizetype inicio = std::max<qsizetype>(0, lidos.size() - Terminator.size() + 1);
        lidos += pacote;
        // With 5 bytes gathered before and a 2-byte terminator, the search starts at index 4, so a
        // terminator begun by the last old byte is found.
        const qsizetype pos = lidos.indexOf(Terminator, inicio);
        if (pos >= 0) {
            fLineBuffer = lidos.mid(pos + Terminator.size());
            lidos.truncate(pos);
            break;
        }
        // Tested after the search, so a line past the limit still succeeds when its terminator
        // came in the same packet.
        if (lidos.size() >= LimiteLinha) {
            DefinirErro(ErroLinhaLonga);
            lidos.clear();
            break;
        }
    }
    VerificarErro();
    return lidos;
}

uint8_t TBlockReader::RecvByte(int Timeout) {
    DefinirErro(0);
    uint8_t byte = 0;
    // On failure LineBuffer stays empty and the code is set, which keeps at(0) below from reading
    // an empty array.
    if (fLineBuffer.isEmpty()) fLineBuffer = ReceberPacote(Prazo(Timeout));
    if (fLastError == 0) {
        byte = uint8_t(fLineBuffer.at(0));
        fLineBuffer.remove(0, 1);
    }
    VerificarErro();
    return byte;
}

int TBlockReader::WaitingDataEx() {
    DefinirErro(0);
    if (!fLineBuffer.isEmpty()) return int(fLineBuffer.size());
    int quantos = 0;
    DefinirErro(BytesNoDriver(quantos));
    VerificarErro();
    return fLastError == 0 ? quantos : 0;
}
