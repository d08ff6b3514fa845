#include "VornCliEntrega.h"

#include "VornCliApoio.h"
#include "VornPrograma.h"

#include <QString>

#include <string>

#include <windows.h>

namespace {

// The command line as it came, without the program's own name: the options reach the
// service program exactly as they were written, quotes included.
std::wstring ArgumentosDaLinha() {
    const wchar_t* linha = ::GetCommandLineW();
    if (*linha == L'"') {
        ++linha;
        while (*linha && *linha != L'"')
            ++linha;
        if (*linha) ++linha;
    } else {
        while (*linha && *linha != L' ' && *linha != L'\t')
            ++linha;
    }
    return linha;
}

QString TextoDoSistema(DWORD erro) {
    wchar_t* texto = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, erro, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    const QString mensagem =
        texto ? QString::fromWCharArray(texto).trimmed() : QStringLiteral("error %1").arg(erro);
    ::LocalFree(texto);
    return mensagem;
}

} // namespace

// Windows has no exec: the service program runs as a child in a job that ends it when
// this process ends (the job's last handle closes with it), so stopping `vornbal
// serve` stops the service.  The console's Ctrl+C reaches both; this process waits
// for the child's own end and returns its exit code.
int EntregarAoServico(char**) {
    const std::wstring programa = (PastaDoPrograma() / L"vornbal-serve.exe").wstring();
    std::wstring linha = L"\"" + programa + L"\"" + ArgumentosDaLinha();
    HANDLE trabalho = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!trabalho ||
        !::SetInformationJobObject(trabalho, JobObjectExtendedLimitInformation, &limites, sizeof limites)) {
        EscreverErro(QStringLiteral("cannot serve: no job for the service program: %1")
                         .arg(TextoDoSistema(::GetLastError())));
        return SaidaErro;
    }
    // The child writes where this process writes (a console, a file, a pipe).
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    inicio.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    inicio.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION processo{};
    // Suspended until it is in the job, so that none of its work escapes it.
    if (!::CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                          nullptr, &inicio, &processo)) {
        const DWORD erro = ::GetLastError();
        if (erro == ERROR_FILE_NOT_FOUND || erro == ERROR_PATH_NOT_FOUND)
            EscreverErro(QStringLiteral("cannot serve: the service program is missing (looked for %1); "
                                        "install VornBAL again")
                             .arg(QString::fromStdWString(programa)));
        else
            EscreverErro(QStringLiteral("cannot run the service program %1: %2")
                             .arg(QString::fromStdWString(programa), TextoDoSistema(erro)));
        return SaidaErro;
    }
    if (!::AssignProcessToJobObject(trabalho, processo.hProcess)) {
        EscreverErro(QStringLiteral("cannot serve: the service program cannot join its job: %1")
                         .arg(TextoDoSistema(::GetLastError())));
        ::TerminateProcess(processo.hProcess, SaidaErro);
        return SaidaErro;
    }
    // The child answers the console's Ctrl+C itself; this process waits for it, and
    // passes on the WM_CLOSE another program posts to stop it (QProcess::terminate),
    // which the child takes as a request to stop too.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::ResumeThread(processo.hThread);
    ::CloseHandle(processo.hThread);
    MSG mensagem;
    ::PeekMessageW(&mensagem, nullptr, 0, 0, PM_NOREMOVE); // this thread's queue, made now
    while (::MsgWaitForMultipleObjects(1, &processo.hProcess, FALSE, INFINITE, QS_POSTMESSAGE) !=
           WAIT_OBJECT_0)
        while (::PeekMessageW(&mensagem, nullptr, 0, 0, PM_REMOVE))
            if (!mensagem.hwnd && mensagem.message == WM_CLOSE)
                ::PostThreadMessageW(processo.dwThreadId, WM_CLOSE, 0, 0);
    DWORD saida = SaidaErro;
    ::GetExitCodeProcess(processo.hProcess, &saida);
    return int(saida);
}
