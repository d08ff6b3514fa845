#include "VornCaixaPortas.h"

#include "BlockSerial.h"
#include "VornDica.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
// An item's bare path, which the text takes when the item is chosen, and what the
// system says the port is.
constexpr int PapelCaminho = Qt::UserRole;
constexpr int PapelDescricao = Qt::UserRole + 1;
} // namespace

TVornCaixaPortas::TVornCaixaPortas(const QStringList& fixas, const QStringList& extras, QWidget* parent)
    : QComboBox(parent), fQuantasFixas(int(fixas.size())) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    for (const QString& nome : fixas) {
        addItem(nome, nome);
        // COMn is a Linux device too: say which.
        const QString dispositivo = TBlockSerial::CaminhoDaPorta(nome);
        if (dispositivo != nome) setItemData(count() - 1, dispositivo, Qt::ToolTipRole);
    }
    for (const QString& extra : extras) {
        const qsizetype igual = extra.indexOf(QLatin1Char('='));
        const QString nome = extra.left(igual).trimmed();
        if (!nome.isEmpty())
            fExtras.append({nome, igual < 0 ? QString() : extra.mid(igual + 1).trimmed(), {}});
    }
    // Completion offers bare paths, never an item's description.
    completer()->setCompletionRole(PapelCaminho);
    connect(this, &QComboBox::currentIndexChanged, this, &TVornCaixaPortas::EscolherItem);
    connect(this, &QComboBox::activated, this, &TVornCaixaPortas::EscolherItem);
}

QString TVornCaixaPortas::TextoDoItem(const TPortaEncontrada& Porta) {
    QStringList partes{Porta.Caminho};
    if (!Porta.Descricao.isEmpty()) partes << Porta.Descricao;
    if (!Porta.PorId.isEmpty()) partes << Porta.PorId;
    return partes.join(QStringLiteral(" — "));
}

void TVornCaixaPortas::Acrescentar(const TPortaEncontrada& Porta) {
    const QString texto = TextoDoItem(Porta);
    addItem(texto, Porta.Caminho);
    setItemData(count() - 1, Porta.Descricao, PapelDescricao);
    // A narrow list still tells the whole of it.
    if (texto != Porta.Caminho) setItemData(count() - 1, DicaComoTexto(texto), Qt::ToolTipRole);
}

void TVornCaixaPortas::EscolherItem(int indice) {
    if (indice >= 0) setEditText(itemData(indice, PapelCaminho).toString());
}

void TVornCaixaPortas::Reexaminar() {
    const QString texto = currentText();
    {
        const QSignalBlocker quieto(this);
        while (count() > fQuantasFixas)
            removeItem(count() - 1);
        for (const TPortaEncontrada& porta : ListarPortas())
            Acrescentar(porta);
        for (const TPortaEncontrada& porta : fExtras)
            Acrescentar(porta);
        const int atual = findData(texto, PapelCaminho);
        setCurrentIndex(atual);
    }
    setEditText(texto);
}

QString TVornCaixaPortas::Descricao(const QString& Porta) const {
    return itemData(findData(Porta, PapelCaminho), PapelDescricao).toString();
}

void TVornCaixaPortas::showPopup() {
    Reexaminar();
    // Items say more than the box's width holds: the list opens as wide as they are.
    QAbstractItemView* lista = view();
    lista->setMinimumWidth(lista->sizeHintForColumn(0) + 2 * lista->frameWidth() +
                           lista->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
}
