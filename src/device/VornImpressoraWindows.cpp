// Raw printer ports on the Windows spooler: the printer list and the default printer
// from EnumPrintersW and GetDefaultPrinterW; each send is one RAW document titled
// "VornDevice".
#include "VornImpressora.h"

#include "VornErros.h"

#include <vector>

#include <windows.h>

TImpressoras ListarImpressoras() {
    TImpressoras r;
    const DWORD tipos = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD bytes = 0, n = 0;
    ::EnumPrintersW(tipos, nullptr, 4, nullptr, 0, &bytes, &n);
    std::vector<BYTE> dados(bytes);
    if (bytes == 0 || !::EnumPrintersW(tipos, nullptr, 4, dados.data(), bytes, &bytes, &n)) return r;
    const auto* impressoras = reinterpret_cast<const PRINTER_INFO_4W*>(dados.data());
    for (DWORD i = 0; i < n; ++i)
        r.Nomes << QString::fromWCharArray(impressoras[i].pPrinterName);

    DWORD tamanho = 0;
    ::GetDefaultPrinterW(nullptr, &tamanho);
    std::vector<wchar_t> padrao(tamanho + 1, L'\0');
    if (tamanho > 0 && ::GetDefaultPrinterW(padrao.data(), &tamanho))
        r.Padrao = int(r.Nomes.indexOf(QString::fromWCharArray(padrao.data())));
    return r;
}

bool PodeSerImpressora(const QString& Porta) {
    return !NomeImpressora(Porta).isEmpty();
}

void VerificarImpressora(const QString& Porta) {
    AcharImpressora(Porta, ListarImpressoras());
}

void ImprimirRaw(const QString& Porta, const QByteArray& dados) {
    const TImpressoras lista = ListarImpressoras();
    const QString impressora = lista.Nomes[AcharImpressora(Porta, lista)];
    if (dados.isEmpty()) return;
    HANDLE h = nullptr;
    std::wstring nome = impressora.toStdWString();
    if (!::OpenPrinterW(nome.data(), &h, nullptr))
        throw EVornErro(QStringLiteral("Impressora não encontrada [%1]").arg(impressora));
    wchar_t titulo[] = L"VornDevice";
    wchar_t tipo[] = L"RAW";
    DOC_INFO_1W documento{titulo, nullptr, tipo};
    // A job whose data did not reach the spooler is reported, never taken as printed.
    bool enviado = false;
    if (::StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&documento)) != 0) {
        DWORD escritos = 0;
        enviado = ::WritePrinter(h, const_cast<char*>(dados.constData()), DWORD(dados.size()), &escritos) &&
                  escritos == DWORD(dados.size());
        enviado = ::EndDocPrinter(h) && enviado;
    }
    ::ClosePrinter(h);
    if (!enviado) throw EVornErro(QStringLiteral("Erro ao enviar dados para a porta: %1").arg(Porta));
}
