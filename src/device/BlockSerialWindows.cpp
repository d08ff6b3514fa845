#include "BlockSerial.h"

#include "ConfigDCB.h"
#include "VigiaEventoWindows.h"
#include "VornInterrupcao.h"

#include <algorithm>
#include <chrono>

#include <windows.h>

namespace {
// The one-byte overlapped read every wait for data rests on: ReadFile with the
// time-outs {0,0,0} ends only when a byte came, so it is waited for together with
// the interruption until the deadline, and cancelled there (a byte that completed
// with the cancel is kept).  What follows the first byte is read at once with
// {MAXDWORD,0,0}.  This works alike on Windows and under Wine, where WaitCommEvent
// returns at once and {MAXDWORD,MAXDWORD,T} does not return at the first byte.
struct TLeituraSobreposta {
    OVERLAPPED Leitura{};
    HANDLE Evento = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED Escrita{};
    HANDLE EventoEscrita = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // What follows the first byte is read with an event of its own: the watch waits on
    // the first one's.
    HANDLE EventoResto = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char Byte = 0;
    bool EmVoo = false;    // the read is in flight
    bool Guardado = false; // `Byte` came and was not yet delivered
    DWORD Falha = 0;       // the read ended with this error: the line is gone
    bool Imediato = false; // the port's time-outs are {MAXDWORD,0,0}, else {0,0,0}
    bool Vigiado = false;  // a watch keeps a read in flight
    DWORD ErrosLinha = 0;  // dwErrors gathered since the last look

    TLeituraSobreposta() = default;
    ~TLeituraSobreposta() {
        if (Evento) ::CloseHandle(Evento);
        if (EventoEscrita) ::CloseHandle(EventoEscrita);
        if (EventoResto) ::CloseHandle(EventoResto);
    }
    TLeituraSobreposta(const TLeituraSobreposta&) = delete;
    TLeituraSobreposta& operator=(const TLeituraSobreposta&) = delete;

    void Limpar() {
        EmVoo = Guardado = Imediato = false;
        Falha = ErrosLinha = 0;
    }

    // The read time-outs for the one-byte wait or for taking what is there.
    DWORD Modo(HANDLE h, bool imediato) {
        if (Imediato == imediato) return 0;
        COMMTIMEOUTS t{};
        t.ReadIntervalTimeout = imediato ? MAXDWORD : 0;
        if (!::SetCommTimeouts(h, &t)) return ::GetLastError();
        Imediato = imediato;
        return 0;
    }

    // Starts the one-byte read unless one is in flight, a byte is held, or the line
    // is gone.  0, or the error that started nothing.
    DWORD Iniciar(HANDLE h) {
        if (EmVoo || Guardado || Falha) return 0;
        if (const DWORD erro = Modo(h, false)) return erro;
        Leitura = OVERLAPPED{};
        Leitura.hEvent = Evento;
        DWORD n = 0;
        if (::ReadFile(h, &Byte, 1, &n, &Leitura)) {
            Guardado = n == 1;
            ::ResetEvent(Evento);
            return 0;
        }
        const DWORD erro = ::GetLastError();
        if (erro == ERROR_IO_PENDING) {
            EmVoo = true;
            return 0;
        }
        Falha = erro;
        return erro;
    }

    // The outcome of the read in flight, if it has one (`cancelar`: cancelled first
    // and waited for).  A byte that came is held; a broken line is recorded.
    void Recolher(HANDLE h, bool cancelar) {
        if (!EmVoo) return;
        if (cancelar) ::CancelIoEx(h, &Leitura);
        DWORD n = 0;
        if (::GetOverlappedResult(h, &Leitura, &n, cancelar)) {
            Guardado = n == 1;
        } else {
            const DWORD erro = ::GetLastError();
            if (erro == ERROR_IO_INCOMPLETE) return;
            // A cancelled read, and one that timed out empty (Wine), brought nothing.
            if (erro != ERROR_OPERATION_ABORTED && erro != ERROR_TIMEOUT) Falha = erro;
        }
        EmVoo = false;
        ::ResetEvent(Evento);
    }

    // Bytes in the driver's queue, gathering its line errors; 0 or the error.
    DWORD NaFila(HANDLE h, DWORD& quantos) {
        COMSTAT estado{};
        DWORD erros = 0;
        if (!::ClearCommError(h, &erros, &estado)) return ::GetLastError();
        ErrosLinha |= erros;
        quantos = estado.cbInQue;
        return 0;
    }
};

HANDLE Porta(qintptr h) {
    return reinterpret_cast<HANDLE>(h);
}
} // namespace

struct TBlockSerial::TNativo : TLeituraSobreposta {};

TBlockSerial::TBlockSerial() : fNativo(std::make_unique<TNativo>()) {}

TBlockSerial::~TBlockSerial() {
    CloseSocket();
}

QString TBlockSerial::CaminhoDaPorta(const QString& comport) {
    if (comport.startsWith(QLatin1String("\\\\.\\"))) return comport;
    if (comport.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool numero = false;
        const int n = comport.mid(3).toInt(&numero);
        if (numero && n >= 1) return QStringLiteral("\\\\.\\COM%1").arg(n);
    }
    return comport;
}

int TBlockSerial::Sondar(const QString& comport) {
    const QString caminho = CaminhoDaPorta(comport);
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(caminho.utf16()),
                                   GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return int(::GetLastError());
    ::CloseHandle(h);
    return 0;
}

int TBlockSerial::AbrirPorta() {
    const HANDLE h =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(fDevice.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) return int(::GetLastError());
    fHandle = reinterpret_cast<qintptr>(h);
    fNativo->Limpar();
    ::SetupComm(h, 4096, 4096);
    COMMTIMEOUTS t{};
    ::SetCommTimeouts(h, &t);
    return 0;
}

int TBlockSerial::AplicarConfig(const TConfigSerial& config) {
    DCB d{};
    d.DCBlength = sizeof d;
    if (!::GetCommState(Porta(fHandle), &d)) return int(::GetLastError());
    ConfigurarDCB(d, config);
    return ::SetCommState(Porta(fHandle), &d) ? 0 : int(::GetLastError());
}

void TBlockSerial::DefinirLinha(TLinhaSaida linha, bool valor) {
    const DWORD funcao = linha == TLinhaSaida::RTS ? (valor ? SETRTS : CLRRTS) : (valor ? SETDTR : CLRDTR);
    // A pseudo-terminal under Wine refuses the modem lines (50): writing them never fails.
    ::EscapeCommFunction(Porta(fHandle), funcao);
}

int TBlockSerial::EstadoLinha(TLinhaEntrada linha, bool& ligada) {
    DWORD estado = 0;
    if (!::GetCommModemStatus(Porta(fHandle), &estado)) return int(::GetLastError());
    ligada = (estado & (linha == TLinhaEntrada::CTS ? MS_CTS_ON : MS_DSR_ON)) != 0;
    return 0;
}

// A byte the one-byte read held goes with the queue; a watched port reads on.
int TBlockSerial::EsvaziarFilas() {
    const HANDLE h = Porta(fHandle);
    TNativo& n = *fNativo;
    n.Recolher(h, true);
    n.Guardado = false;
    const int codigo = ::PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT)
                           ? 0
                           : int(::GetLastError());
    if (n.Vigiado) n.Iniciar(h);
    return codigo;
}

int TBlockSerial::Escrever(const char* buffer, int length, int& enviados) {
    const HANDLE h = Porta(fHandle);
    TNativo& n = *fNativo;
    n.Escrita = OVERLAPPED{};
    n.Escrita.hEvent = n.EventoEscrita;
    DWORD escritos = 0;
    int codigo = 0;
    if (!::WriteFile(h, buffer, DWORD(length), nullptr, &n.Escrita)) {
        const DWORD erro = ::GetLastError();
        if (erro != ERROR_IO_PENDING) {
            codigo = int(erro);
        } else if (::WaitForSingleObject(n.EventoEscrita, DWORD(std::max(fDeadlockTimeout, 0))) !=
                   WAIT_OBJECT_0) {
            // Not finished within the deadlock limit: what went out stays counted.
            ::CancelIoEx(h, &n.Escrita);
            ::GetOverlappedResult(h, &n.Escrita, &escritos, TRUE);
            codigo = ErroTempoEsgotado;
        }
    }
    if (codigo == 0 && !::GetOverlappedResult(h, &n.Escrita, &escritos, TRUE)) codigo = int(::GetLastError());
    enviados = int(escritos);
    return codigo;
}

void TBlockSerial::FecharPorta() {
    const HANDLE h = Porta(fHandle);
    fNativo->Recolher(h, true);
    ::CloseHandle(h);
    fNativo->Limpar();
}

int TBlockSerial::AguardarDados(int ms) {
    if (!InstanceActive()) return ErroNaoConectado;
    const HANDLE h = Porta(fHandle);
    TNativo& n = *fNativo;
    n.Recolher(h, false);
    // A broken line is for the read to report; bytes held or queued are there now.
    DWORD naFila = 0;
    if (n.Guardado || n.Falha) return 0;
    if (const DWORD erro = n.NaFila(h, naFila)) return int(erro);
    if (naFila > 0) return 0;

    const auto prazo = TRelogio::now() + std::chrono::milliseconds(std::max(ms, 0));
    const bool comInterrupcao = Interrupcao() && Interrupcao()->Nativo() != -1;
    const HANDLE interrupcao = comInterrupcao ? reinterpret_cast<HANDLE>(Interrupcao()->Nativo()) : nullptr;
    for (;;) {
        if (const DWORD erro = n.Iniciar(h)) return int(erro);
        if (n.Guardado) break;
        const HANDLE eventos[2] = {n.Evento, interrupcao};
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(prazo - TRelogio::now()).count();
        const DWORD r = ::WaitForMultipleObjects(comInterrupcao ? 2 : 1, eventos, FALSE,
                                                 DWORD(std::max<qint64>(resta, 0)));
        if (r == WAIT_OBJECT_0) {
            n.Recolher(h, false);
            if (n.Guardado || n.Falha) break;
            continue; // ended with nothing: wait on
        }
        // The deadline or the interruption: a byte that came with the cancel is kept
        // for the next read, unless a watch keeps the read going.
        if (!n.Vigiado) n.Recolher(h, true);
        if (r == WAIT_OBJECT_0 + 1 || !n.Guardado) return ErroTempoEsgotado;
        break;
    }
    Avisar(HR_CanRead, QString());
    return 0;
}

int TBlockSerial::LerDisponivel(QByteArray& destino) {
    if (!InstanceActive()) return ErroNaoConectado;
    const HANDLE h = Porta(fHandle);
    TNativo& n = *fNativo;
    n.Recolher(h, true);
    const qsizetype inicio = destino.size();
    if (n.Guardado) {
        destino += n.Byte;
        n.Guardado = false;
    }
    DWORD codigo = n.Falha;
    DWORD naFila = 0;
    if (!codigo) codigo = n.NaFila(h, naFila);
    if (!codigo && naFila > 0) codigo = n.Modo(h, true);
    if (!codigo && naFila > 0) {
        const qsizetype antes = destino.size();
        destino.resize(antes + qsizetype(naFila));
        OVERLAPPED ov{};
        ov.hEvent = n.EventoResto;
        DWORD lidos = 0;
        if (!::ReadFile(h, destino.data() + antes, naFila, nullptr, &ov) &&
            ::GetLastError() != ERROR_IO_PENDING)
            codigo = ::GetLastError();
        else if (!::GetOverlappedResult(h, &ov, &lidos, TRUE))
            codigo = ::GetLastError();
        destino.resize(antes + qsizetype(lidos));
    }
    if (n.Vigiado) n.Iniciar(h);
    // Bytes read before a failure are delivered; the next read meets the failure again.
    if (destino.size() > inicio) {
        Avisar(HR_ReadCount, QString::number(destino.size() - inicio));
        return ErroDeLinha();
    }
    return int(codigo);
}

int TBlockSerial::BytesNoDriver(int& quantos) {
    if (!InstanceActive()) return ErroNaoConectado;
    TNativo& n = *fNativo;
    n.Recolher(Porta(fHandle), false);
    if (n.Falha) return int(n.Falha);
    DWORD naFila = 0;
    if (const DWORD erro = n.NaFila(Porta(fHandle), naFila)) return int(erro);
    quantos = int(naFila) + (n.Guardado ? 1 : 0);
    return 0;
}

int TBlockSerial::ErroDeLinha() {
    TNativo& n = *fNativo;
    DWORD naFila = 0;
    n.NaFila(Porta(fHandle), naFila);
    const DWORD erros = n.ErrosLinha;
    n.ErrosLinha = 0;
    if (erros & CE_RXPARITY) return ErroParidade;
    if (erros & (CE_OVERRUN | CE_RXOVER)) return ErroSobrecarga;
    if (erros & CE_FRAME) return ErroEnquadramento;
    return 0;
}

bool TBlockSerial::PortaFalhou() const {
    if (!InstanceActive()) return false;
    TNativo& n = *fNativo;
    n.Recolher(Porta(fHandle), false);
    DWORD naFila = 0;
    return n.Falha != 0 || n.NaFila(Porta(fHandle), naFila) != 0;
}

std::unique_ptr<TVornVigia> TBlockSerial::Vigiar(std::function<void()> aviso) {
    if (!InstanceActive()) return nullptr;
    TNativo& n = *fNativo;
    n.Vigiado = true;
    n.Iniciar(Porta(fHandle));
    // A byte held or a broken line wakes the watch again on the next turn, as a
    // readable descriptor does on Linux, until it is read or the port is closed.
    const auto acordar = [this, aviso = std::move(aviso)] {
        TNativo& n = *fNativo;
        if (!InstanceActive()) return;
        n.Recolher(Porta(fHandle), false);
        aviso();
        if (!InstanceActive()) return;
        if (n.Guardado || n.Falha)
            ::SetEvent(n.Evento);
        else
            n.Iniciar(Porta(fHandle));
    };
    const auto encerrar = [this] {
        TNativo& n = *fNativo;
        n.Vigiado = false;
        if (InstanceActive()) n.Recolher(Porta(fHandle), true);
    };
    return VigiarEvento(n.Evento, acordar, encerrar);
}

void TBlockSerial::SoltarNosSinais(const TBlockSerial*) {
    // Windows releases a port with the program that held it.
}
