#include "VornAplicacao.h"

#include <QMessageBox>

#include <exception>

TVornAplicacao::TVornAplicacao(int& argc, char** argv) : QApplication(argc, argv) {
    MostrarErro = [](const QString& Mensagem) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), Mensagem);
    };
}

bool TVornAplicacao::notify(QObject* receiver, QEvent* event) {
    QString mensagem;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    // The box runs its own event loop: show it once the exception is gone.
    if (MostrarErro) MostrarErro(mensagem);
    return false;
}
