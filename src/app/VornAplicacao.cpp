/*
 * Routes exceptions raised during event delivery, or in handlers run through Executar, to one
 * place: the catch copies the message into a local string, and Mostrar hands it to the replaceable
 * MostrarErro. Both catches take only what derives from std::exception; anything else passes on to
 * the caller.
 */
#include "VornAplicacao.h"

#include <QMessageBox>

#include <exception>

TVornAplicacao::TVornAplicacao(int& argc, char** argv) : QApplication(argc, argv) {
    MostrarErro = CaixaDeErro;
}

QString TVornAplicacao::Titulo() const {
    return TituloDoErro ? TituloDoErro() : QApplication::applicationName();
}

void TVornAplicacao::CaixaDeErro(const QString& Mensagem) {
    const auto* app = qobject_cast<TVornAplicacao*>(QCoreApplication::instance());
    QMessageBox::critical(QApplication::activeWindow(), app ? app->Titulo() : QApplication::applicationName(),
                          Mensagem);
}

void TVornAplicacao::Mostrar(const QString& Mensagem) {
    auto* app = qobject_cast<TVornAplicacao*>(QCoreApplication::instance());
    // With an empty MostrarErro, or no TVornAplicacao as the running instance, the message goes to
    // the log instead of being lost.
    if (app && app->MostrarErro)
        app->MostrarErro(Mensagem);
    else
        qWarning("%s", qPrintable(Mensagem));
}

bool TVornAplicacao::notify(QObject* receiver, QEvent* event) {
    QString mensagem;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    // The box runs its own event loop: show it once the exception is gone.
    Mostrar(mensagem);
    return false;
}

void TVornAplicacao::Executar(const std::function<void()>& handler) {
    QString mensagem;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    Mostrar(mensagem);
}
