#include "VornServeSistema.h"

#include "VornCliApoio.h"

#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

SERVICE_STATUS_HANDLE Manipulador = nullptr;
SERVICE_STATUS Situacao{};
HANDLE ComoServico = nullptr; // set once the manager runs this program as a service
HANDLE Terminou = nullptr;    // set once `servir` has returned
int Saida = SaidaOk;

void Informar(DWORD estado) {
    Situacao.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    Situacao.dwCurrentState = estado;
    Situacao.dwControlsAccepted =
        estado == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    Situacao.dwWaitHint = estado == SERVICE_STOP_PENDING ? 10000 : 0;
    ::SetServiceStatus(Manipulador, &Situacao);
}

// The manager's stop and the system's shutdown end the service as SIGTERM does on
// Linux: the event loop is left, the scales' ports are closed, the code is 0.
DWORD WINAPI Controlar(DWORD codigo, DWORD, void*, void*) {
    switch (codigo) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        Informar(SERVICE_STOP_PENDING);
        PedirParadaDeFora();
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

// The service's own thread, made by the dispatcher: it reports the service running
// and waits for the main thread, where Qt runs, to finish serving.  A service whose
// command failed reports its exit code as the service's own error.
void WINAPI PrincipalDoServico(DWORD, LPWSTR*) {
    Manipulador = ::RegisterServiceCtrlHandlerExW(L"", Controlar, nullptr);
    // Started by the manager but unable to answer it: nothing could stop the service.
    if (!Manipulador) ::ExitProcess(SaidaErro);
    Informar(SERVICE_RUNNING);
    ::SetEvent(ComoServico);
    ::WaitForSingleObject(Terminou, INFINITE);
    Situacao.dwWin32ExitCode = Saida == SaidaOk ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
    Situacao.dwServiceSpecificExitCode = DWORD(Saida);
    Informar(SERVICE_STOPPED);
}

// A service has no console and starts in the system folder: it works in
// %ProgramData%\VornBAL (relative log names of the configuration land there, as in
// the state folder on Linux) and writes its messages to vornbal-serve.log there.
void PrepararServico() {
    PWSTR dados = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &dados) != S_OK) return;
    const std::filesystem::path pasta = std::filesystem::path(dados) / L"VornBAL";
    ::CoTaskMemFree(dados);
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    ::SetCurrentDirectoryW(pasta.c_str());
    const int log = ::_wopen((pasta / L"vornbal-serve.log").c_str(),
                             _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (log < 0) return;
    ::_dup2(log, 2);
    ::_close(log);
    // The C runtime gives a stream that had no handle at start the descriptor -2, and
    // its freopen refuses such a stream: the stream is pointed at descriptor 2 itself.
    if (::_fileno(stderr) < 0) stderr->_file = 2;
    ::SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(::_get_osfhandle(2)));
}

} // namespace

int ServirNoSistema(int argc, char** argv, int (*servir)(int argc, char** argv)) {
    ComoServico = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Terminou = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE despachoVoltou = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The dispatcher holds its thread until the service stops; from a console it
    // returns at once (ERROR_FAILED_SERVICE_CONTROLLER_CONNECT, 1063).
    std::thread despacho([despachoVoltou] {
        SERVICE_TABLE_ENTRYW tabela[] = {{const_cast<LPWSTR>(L""), PrincipalDoServico}, {nullptr, nullptr}};
        ::StartServiceCtrlDispatcherW(tabela);
        ::SetEvent(despachoVoltou);
    });
    const HANDLE espera[] = {ComoServico, despachoVoltou};
    if (::WaitForMultipleObjects(2, espera, FALSE, INFINITE) != WAIT_OBJECT_0) {
        despacho.join();
        return servir(argc, argv);
    }
    PrepararServico();
    Saida = servir(argc, argv);
    std::fflush(stderr);
    ::SetEvent(Terminou);
    despacho.join();
    return Saida;
}
