#pragma once
// Another writer of a file, as the log's writer meets it: it opens the file on its
// own and holds the platform's exclusive lock on it (flock, LockFileEx) until it
// lets go, writing through its own opening meanwhile.
#include <QByteArray>
#include <QString>

#include <cstdint>

class TTravaArquivo {
public:
    // Opens `nome` (which must exist) and takes the lock; Travada() says whether both worked.
    explicit TTravaArquivo(const QString& nome);
    ~TTravaArquivo();
    TTravaArquivo(const TTravaArquivo&) = delete;
    TTravaArquivo& operator=(const TTravaArquivo&) = delete;

    bool Travada() const { return fTravada; }
    // Appends `bytes` through this opening; false when not all were written.
    bool Acrescentar(const QByteArray& bytes);
    // Lets go of the lock and closes the file.
    void Soltar();

private:
    intptr_t fArquivo = -1; // the platform's descriptor or handle; -1 when none
    bool fTravada = false;
};

// How many descriptors (Linux) or handles (Windows) the process holds open now.
int DescritoresAbertos();
