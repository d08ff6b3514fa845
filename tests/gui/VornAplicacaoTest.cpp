// The default exception handler: an exception that leaves a handler or a timer tick
// shows its message and the event loop goes on.
#include "VornAplicacao.h"
#include "VornErros.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Collects the error texts a test provokes. SetUp points the application's MostrarErro at erros,
// so a test can compare both the exact texts and how many there were.
class Aplicacao : public ::testing::Test {
protected:
    void SetUp() override {
        app()->MostrarErro = [this](const QString& m) { erros.append(m); };
    }
    // The lambda set in SetUp captures this, and the application object outlives the fixture, so
    // it must be replaced before the fixture is destroyed.
    void TearDown() override {
        app()->MostrarErro = [](const QString& m) { ADD_FAILURE() << "error box: " << m.toStdString(); };
    }
    // The cast is unchecked and relies on the test program having created a TVornAplicacao before
    // the tests run.
    static TVornAplicacao* app() { return static_cast<TVornAplicacao*>(QCoreApplication::instance()); }
    QStringList erros;
};

TEST_F(Aplicacao, ExceptionFromATimerTickIsShownAndTheLoopGoesOn) {
    QTimer falha;
    falha.setSingleShot(true);
    QObject::connect(&falha, &QTimer::timeout,
                     [] { throw EVornErro(QStringLiteral("Não foi possível ler")); });
    bool depois = false;
    // Due well after the 1 ms timer that throws, so depois becomes true only if the loop survived
    // the exception.
    QTimer::singleShot(50, [&] { depois = true; });
    falha.start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return depois; }, 2000));
    EXPECT_EQ(erros, QStringList{QStringLiteral("Não foi possível ler")});
}

// An object whose events fail, as a handler reached by the event loop does.
class Falhando : public QObject {
public:
    int eventos = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        // Counted before the throw, so a delivery that fails is still counted.
        ++eventos;
        throw ESynaSerError(2, QStringLiteral("No such file or directory"));
    }
};

TEST_F(Aplicacao, ExceptionFromAnEventHandlerIsShownOncePerEvent) {
    Falhando alvo;
    QCoreApplication::postEvent(&alvo, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&alvo, new QEvent(QEvent::User));
    // Both queued events are delivered within this one call; if the first exception escaped it,
    // the second event would not be reached.
    QCoreApplication::sendPostedEvents(&alvo);
    EXPECT_EQ(alvo.eventos, 2);
    EXPECT_EQ(erros, QStringList({QStringLiteral("Communication error 2: No such file or directory"),
                                  QStringLiteral("Communication error 2: No such file or directory")}));
}

TEST_F(Aplicacao, ExecutarShowsTheHandlersExceptionAndReturns) {
    bool depois = false;
    TVornAplicacao::Executar(
        [] { throw EVornErro(QStringLiteral("Não é possível mudar o Modelo com VornBAL Ativo")); });
    TVornAplicacao::Executar([&] { depois = true; });
    EXPECT_TRUE(depois);
    // A single entry also shows that the second call, which succeeds, reported nothing.
    EXPECT_EQ(erros, QStringList{QStringLiteral("Não é possível mudar o Modelo com VornBAL Ativo")});
}

} // namespace
