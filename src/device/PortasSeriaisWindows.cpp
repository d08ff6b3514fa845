#include "PortasSeriais.h"

#include "AcharPortasSeriais.h"

#include <QHash>

#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

namespace {
// The highest port number Windows gives a serial port.
constexpr int UltimaPortaCom = 256;

// "COM3" -> "USB Serial Port (COM3)", for the ports the system's device list names.
QHash<QString, QString> NomesAmigaveis() {
    QHash<QString, QString> nomes;
    const HDEVINFO lista = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (lista == INVALID_HANDLE_VALUE) return nomes;
    SP_DEVINFO_DATA item{};
    item.cbSize = sizeof item;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(lista, i, &item); ++i) {
        const HKEY chave = ::SetupDiOpenDevRegKey(lista, &item, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (chave == INVALID_HANDLE_VALUE) continue;
        wchar_t porta[64] = {};
        DWORD tamanho = sizeof porta - sizeof(wchar_t);
        const bool temPorta = ::RegQueryValueExW(chave, L"PortName", nullptr, nullptr,
                                                 reinterpret_cast<BYTE*>(porta), &tamanho) == ERROR_SUCCESS;
        ::RegCloseKey(chave);
        wchar_t amigavel[256] = {};
        if (temPorta && ::SetupDiGetDeviceRegistryPropertyW(lista, &item, SPDRP_FRIENDLYNAME, nullptr,
                                                            reinterpret_cast<BYTE*>(amigavel),
                                                            sizeof amigavel - sizeof(wchar_t), nullptr))
            nomes.insert(QString::fromWCharArray(porta).toUpper(), QString::fromWCharArray(amigavel));
    }
    ::SetupDiDestroyDeviceInfoList(lista);
    return nomes;
}
} // namespace

QList<TPortaEncontrada> ListarPortasSeriais() {
    QStringList nomes;
    AcharPortasSeriais(nomes, UltimaPortaCom);
    const QHash<QString, QString> amigaveis = NomesAmigaveis();
    QList<TPortaEncontrada> portas;
    for (const QString& nome : nomes) {
        const QString amigavel = amigaveis.value(nome);
        portas.append({nome, amigavel.isEmpty() ? QStringLiteral("Porta serial") : amigavel, QString(),
                       amigavel.isEmpty() ? QStringLiteral("Serial port") : amigavel});
    }
    return portas;
}
