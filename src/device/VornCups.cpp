#include "VornCups.h"

#include "VornErros.h"

#include <QString>

#include <dlfcn.h>

namespace {
const char* const Biblioteca = "libcups.so.2";

struct TCarga {
    TVornCups Funcoes{};
    QString Falha; // empty when every function was found
};

// One function of `biblioteca` into `destino`; the loader's reason for the first one
// missing goes to `falha`.
template <typename F> void Resolver(void* biblioteca, const char* nome, F& destino, QString& falha) {
    destino = reinterpret_cast<F>(::dlsym(biblioteca, nome));
    if (!destino && falha.isEmpty()) falha = QString::fromLocal8Bit(::dlerror());
}

TCarga Carregar() {
    TCarga c;
    void* const b = ::dlopen(Biblioteca, RTLD_NOW | RTLD_LOCAL);
    if (!b) {
        c.Falha = QString::fromLocal8Bit(::dlerror());
        return c;
    }
    TVornCups& f = c.Funcoes;
    QString& falha = c.Falha;
    Resolver(b, "cupsServer", f.cupsServer, falha);
    Resolver(b, "ippPort", f.ippPort, falha);
    Resolver(b, "cupsEncryption", f.cupsEncryption, falha);
    Resolver(b, "httpConnect2", f.httpConnect2, falha);
    Resolver(b, "httpSetTimeout", f.httpSetTimeout, falha);
    Resolver(b, "httpClose", f.httpClose, falha);
    Resolver(b, "cupsGetDests2", f.cupsGetDests2, falha);
    Resolver(b, "cupsFreeDests", f.cupsFreeDests, falha);
    Resolver(b, "cupsCreateJob", f.cupsCreateJob, falha);
    Resolver(b, "cupsCancelJob2", f.cupsCancelJob2, falha);
    Resolver(b, "cupsStartDocument", f.cupsStartDocument, falha);
    Resolver(b, "cupsWriteRequestData", f.cupsWriteRequestData, falha);
    Resolver(b, "cupsFinishDocument", f.cupsFinishDocument, falha);
    return c;
}
} // namespace

const TVornCups& Cups() {
    // A static initialised by its first caller: C++ makes the other threads wait for it.
    static const TCarga carga = Carregar();
    if (!carga.Falha.isEmpty())
        throw EVornErro(
            QStringLiteral(
                "Impressora indisponível: não foi possível carregar %1 (%2); instale o pacote libcups2")
                .arg(QLatin1String(Biblioteca), carga.Falha));
    return carga.Funcoes;
}
