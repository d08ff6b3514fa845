#pragma once
// TVornAplicacao: the application with the default exception handler.  An exception
// that leaves an event handler or a timer tick is caught, its message shown in the
// standard error box, and the program goes on.
#include <QApplication>
#include <QString>

#include <functional>

class TVornAplicacao : public QApplication {
    Q_OBJECT
public:
    TVornAplicacao(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs a window's event handler.  Its exception stops here, before it could unwind
    // through the toolkit's widget code (which is not built to be unwound), and is
    // shown like any other.
    static void Executar(const std::function<void()>& handler);

    // Shows the message of a caught exception; the error box by default.
    std::function<void(const QString& Mensagem)> MostrarErro;

    // The error box's title: the application's name unless a window names what the
    // error is about.
    std::function<QString()> TituloDoErro;
    QString Titulo() const;

    // The standard error box: the message as it is, under Titulo().
    static void CaixaDeErro(const QString& Mensagem);

private:
    static void Mostrar(const QString& Mensagem);
};
