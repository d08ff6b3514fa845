#pragma once
// The texts of a drop-down list's items, in order, as the operator sees them.
#include <QComboBox>
#include <QStringList>

inline QStringList ItensDaLista(const QComboBox& lista) {
    QStringList itens;
    for (int i = 0; i < lista.count(); ++i)
        itens << lista.itemText(i);
    return itens;
}
