// The default exception handler: an exception that leaves a handler or a timer tick
// shows its message and the event loop goes on.
#include "VornAplicacao.h"
#include "VornErros.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Aplicacao : public ::testing::Test {
protected:
    void SetUp() override {
        app()->MostrarErro = [this](const QString& m) { erros.append(m); };
    }
    void TearDown() override {
        app()->MostrarErro = [](const QString& m) { ADD_FAILURE() << "error box: " << m.toStdString(); };
    }
    static TVornAplicacao* app() { return static_cast<TVornAplicacao*>(QCoreApplication::instance()); }
    QStringList erros;
};

TEST_F(Aplicacao, ExceptionFromATimerTickIsShownAndTheLoopGoesOn) {
    QTimer falha;
    falha.setSingleShot(true);
    QObject::connect(&falha, &QTimer::timeout,
                     [] { throw EVornErro(QStringLiteral("Não foi possível ler")); });
    bool depois = false;
    QTimer::singleShot(50, [&] { depois = true; });
    falha.start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return depois; }, 2000));
    EXPECT_EQ(erros, QStringList{QStringLiteral("Não foi possível ler")});
}

TEST_F(Aplicacao, ExceptionFromAClickHandlerIsShownOncePerClick) {
    QPushButton botao(QStringLiteral("x"));
    int cliques = 0;
    QObject::connect(&botao, &QPushButton::clicked, [&] {
        ++cliques;
        throw ESynaSerError(2, QStringLiteral("No such file or directory"));
    });
    botao.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&botao));
    QTest::mouseClick(&botao, Qt::LeftButton);
    QTest::mouseClick(&botao, Qt::LeftButton);
    EXPECT_EQ(cliques, 2);
    EXPECT_EQ(erros, QStringList({QStringLiteral("Communication error 2: No such file or directory"),
                                  QStringLiteral("Communication error 2: No such file or directory")}));
    EXPECT_FALSE(botao.isDown());
}

} // namespace
