#pragma once
// The configuration file's INI form, read as it is written: sections and keys in the
// file's order, each with its line; values to the end of their line, blanks around
// them dropped, nothing decoded (no escapes, no quoting, no lists).
#include <QByteArrayView>
#include <QList>
#include <QString>

struct TChaveIni {
    int Linha;
    QString Chave;
    QString Valor;
};

struct TSecaoIni {
    int Linha;
    QString Nome;
    QList<TChaveIni> Chaves;
};

// A file is refused beyond these: a configuration is a few hundred lines, and a value
// far larger than any setting needs would only be held in memory and served again.
constexpr qsizetype MaiorLinhaIni = 64 * 1024;
constexpr qsizetype MaiorArquivoIni = 1024 * 1024;

// The sections of `conteudo`.  A line is blank, a comment (its first non-blank is ';'
// or '#'), "[NAME]" or "KEY = VALUE", in UTF-8 without control characters (tabs are
// blanks); a value holding a double quote or a ';' is
// refused, since readers that decode them would take another value from the same
// line.  A section or a key given twice is refused with both lines.  Raises
// std::invalid_argument "<nome>:<line>: <why>" (with the section, "<nome>:<line>
// [NAME] ...").
QList<TSecaoIni> InterpretarIni(QByteArrayView conteudo, const QString& nome);

// The file `arquivo` through InterpretarIni, refused when it is missing, unreadable or
// larger than MaiorArquivoIni.
QList<TSecaoIni> LerIni(const QString& arquivo);
