#include "BlockSerial.h"

#include "ConfigTermios.h"
#include "EsperaPosix.h"
#include "VigiaDescritor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

struct TBlockSerial::TNativo {
    bool ComContadores = false;                      // the driver counts line errors (ptys do not)
    int Quadros = 0, Sobrecargas = 0, Paridades = 0; // the driver's counts at the last look
};

TBlockSerial::TBlockSerial() : fNativo(std::make_unique<TNativo>()) {}

TBlockSerial::~TBlockSerial() {
    CloseSocket();
}

QString TBlockSerial::CaminhoDaPorta(const QString& comport) {
    QString nome = comport;
    if (nome.startsWith(QLatin1String("\\\\.\\"))) nome = nome.mid(4);
    if (nome.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        const QString digitos = nome.mid(3);
        const bool soDigitos =
            !digitos.isEmpty() && digitos.size() <= 6 &&
            std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int numero = soDigitos ? digitos.toInt() : 0;
        if (numero >= 1) return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
    }
    return comport;
}

int TBlockSerial::Sondar(const QString& comport) {
    const int fd =
        ::open(CaminhoDaPorta(comport).toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

int TBlockSerial::AbrirPorta() {
    const int fd = ::open(fDevice.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    // A lock held through another open of the same port reads as a busy port.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int erro = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return erro;
    }
    ::ioctl(fd, TIOCEXCL);
    fHandle = fd;

    struct serial_icounter_struct contadores {};
    fNativo->ComContadores = ::ioctl(fd, TIOCGICOUNT, &contadores) == 0;
    fNativo->Quadros = contadores.frame;
    fNativo->Sobrecargas = contadores.overrun + contadores.buf_overrun;
    fNativo->Paridades = contadores.parity;
    return 0;
}

int TBlockSerial::AplicarConfig(const TConfigSerial& config) {
    struct termios2 t {};
    if (::ioctl(int(fHandle), TCGETS2, &t) != 0) return errno;
    ConfigurarTermios(t, config);
    return ::ioctl(int(fHandle), TCSETS2, &t) == 0 ? 0 : errno;
}

void TBlockSerial::DefinirLinha(TLinhaSaida linha, bool valor) {
    int bit = linha == TLinhaSaida::RTS ? TIOCM_RTS : TIOCM_DTR;
    ::ioctl(int(fHandle), valor ? TIOCMBIS : TIOCMBIC, &bit);
}

int TBlockSerial::EstadoLinha(TLinhaEntrada linha, bool& ligada) {
    int estado = 0;
    if (::ioctl(int(fHandle), TIOCMGET, &estado) != 0) return errno;
    ligada = (estado & (linha == TLinhaEntrada::CTS ? TIOCM_CTS : TIOCM_DSR)) != 0;
    return 0;
}

int TBlockSerial::EsvaziarFilas() {
    return ::ioctl(int(fHandle), TCFLSH, TCIOFLUSH) == 0 ? 0 : errno;
}

int TBlockSerial::Escrever(const char* buffer, int length, int& enviados) {
    using namespace std::chrono;
    const auto limite = steady_clock::now() + milliseconds(std::max(fDeadlockTimeout, 0));
    while (enviados < length) {
        const ssize_t n = ::write(int(fHandle), buffer + enviados, size_t(length - enviados));
        if (n > 0) {
            enviados += int(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The driver's queue is full: wait for room, up to the deadlock limit.
            const auto resta = ceil<milliseconds>(limite - steady_clock::now()).count();
            struct pollfd pf {
                int(fHandle), POLLOUT, 0
            };
            if (resta <= 0 || ::poll(&pf, 1, int(resta)) == 0) return ErroTempoEsgotado;
        } else if (n < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

void TBlockSerial::FecharPorta() {
    // The exclusive flag belongs to the terminal, not to this open: clear it so the
    // port opens again while another descriptor keeps the terminal alive.
    ::ioctl(int(fHandle), TIOCNXCL);
    ::close(int(fHandle));
}

int TBlockSerial::AguardarDados(int ms) {
    if (!InstanceActive()) return ErroNaoConectado;
    struct pollfd pf {
        int(fHandle), POLLIN, 0
    };
    int r;
    do {
        r = EsperarDescritor(pf, ms, Interrupcao());
    } while (r < 0 && errno == EINTR);
    if (r < 0) return errno;
    if (r == 0) return ErroTempoEsgotado;
    if (pf.revents & POLLNVAL) return EBADF;
    // A hang-up or error without data: the read reports the system's code.
    Avisar(HR_CanRead, QString());
    return 0;
}

int TBlockSerial::LerDisponivel(QByteArray& destino) {
    if (!InstanceActive()) return ErroNaoConectado;
    // Read into the stack, so that a frame of a few bytes allocates only its own size.
    constexpr qsizetype bloco = 4096;
    char lidos[bloco];
    const qsizetype inicio = destino.size();
    int codigo = 0;
    for (;;) {
        const ssize_t n = ::read(int(fHandle), lidos, size_t(bloco));
        if (n > 0) destino.append(lidos, qsizetype(n));
        if (n == bloco) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) codigo = errno;
        // Reads never wait, so an end of file is a hang-up, not an empty queue.
        if (n == 0) codigo = EIO;
        break;
    }
    // Bytes read before a failure are delivered; the next read meets the failure again.
    if (destino.size() > inicio) codigo = 0;
    if (destino.size() > inicio) Avisar(HR_ReadCount, QString::number(destino.size() - inicio));
    return codigo != 0 ? codigo : ErroDeLinha();
}

int TBlockSerial::BytesNoDriver(int& quantos) {
    if (!InstanceActive()) return ErroNaoConectado;
    return ::ioctl(int(fHandle), FIONREAD, &quantos) == 0 ? 0 : errno;
}

int TBlockSerial::ErroDeLinha() {
    struct serial_icounter_struct c {};
    TNativo& n = *fNativo;
    if (!n.ComContadores || ::ioctl(int(fHandle), TIOCGICOUNT, &c) != 0) return 0;
    const int sobrecargas = c.overrun + c.buf_overrun;
    int codigo = 0;
    if (c.frame != n.Quadros) codigo = ErroEnquadramento;
    if (sobrecargas != n.Sobrecargas) codigo = ErroSobrecarga;
    if (c.parity != n.Paridades) codigo = ErroParidade;
    n.Quadros = c.frame;
    n.Sobrecargas = sobrecargas;
    n.Paridades = c.parity;
    return codigo;
}

bool TBlockSerial::PortaFalhou() const {
    return InstanceActive() && DescritorFalhou(int(fHandle), LineBuffer().isEmpty());
}

std::unique_ptr<TVornVigia> TBlockSerial::Vigiar(std::function<void()> aviso) {
    return InstanceActive() ? VigiarDescritor(fHandle, std::move(aviso)) : nullptr;
}

namespace {
volatile sig_atomic_t DescritorExclusivo = -1;

void SoltarEEncerrar(int sinal) {
    const int fd = DescritorExclusivo;
    if (fd >= 0) ::ioctl(fd, TIOCNXCL);
    // The default action is back (SA_RESETHAND); it ends the program once this
    // handler returns and the signal is no longer blocked.
    ::raise(sinal);
}
} // namespace

void TBlockSerial::SoltarNosSinais(const TBlockSerial* porta) {
    DescritorExclusivo = porta ? int(porta->Handle()) : -1;
    struct sigaction sa {};
    sa.sa_handler = SoltarEEncerrar;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}
