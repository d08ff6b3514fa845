#pragma once
// A desktop of the test's own: the XDG folders (where programs are associated with
// file types) point at a private tree for the object's lifetime, and no desktop
// environment is named, so the desktop's tools read that tree only.  The system's
// MIME database stays in view: file types are still told apart.  It is the first
// one that holds types: a user's own folder may exist and be empty (Wine once made
// ~/.local/share/mime so), and with it no file would have a type.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

class TDesktopPrivado {
public:
    TDesktopPrivado() {
        QString mime;
        for (const QString& pasta : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "mime",
                                                              QStandardPaths::LocateDirectory))
            if (mime.isEmpty() && QFile::exists(pasta + QStringLiteral("/mime.cache"))) mime = pasta;
        for (const char* v : Variaveis) {
            fAntes << qgetenv(v);
            const QString pasta = fRaiz.filePath(QLatin1String(v));
            QDir().mkpath(pasta);
            qputenv(v, QFile::encodeName(pasta));
        }
        if (!mime.isEmpty()) QFile::link(mime, fRaiz.filePath(QStringLiteral("XDG_DATA_DIRS/mime")));
        fDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    ~TDesktopPrivado() {
        for (int i = 0; i < int(std::size(Variaveis)); ++i)
            fAntes[i].isNull() ? qunsetenv(Variaveis[i]) : qputenv(Variaveis[i], fAntes[i]);
        if (!fDesktop.isNull()) qputenv("XDG_CURRENT_DESKTOP", fDesktop);
    }
    TDesktopPrivado(const TDesktopPrivado&) = delete;
    TDesktopPrivado& operator=(const TDesktopPrivado&) = delete;

    // A program that says it opens `tipo` (a MIME type), as an installed desktop entry
    // does; it does nothing when run.
    void Associar(const QByteArray& tipo) {
        const QString aplicacoes = fRaiz.filePath(QStringLiteral("XDG_DATA_HOME/applications"));
        QDir().mkpath(aplicacoes);
        QFile entrada(aplicacoes + QStringLiteral("/vornbal-editor.desktop"));
        ASSERT_TRUE(entrada.open(QIODevice::WriteOnly));
        entrada.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=true %f\nMimeType=" + tipo +
                      ";\n");
        entrada.close();
        QFile cache(aplicacoes + QStringLiteral("/mimeinfo.cache"));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write("[MIME Cache]\n" + tipo + "=vornbal-editor.desktop;\n");
    }

private:
    static constexpr const char* Variaveis[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                                "XDG_CONFIG_DIRS"};
    QTemporaryDir fRaiz;
    QList<QByteArray> fAntes;
    QByteArray fDesktop;
};
