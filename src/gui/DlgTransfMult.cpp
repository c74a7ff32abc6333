/*
 * Shows two modal dialogs that split an item over several rows, and installs them as the showers
 * of their data modules. Each has read-only grids for the item and an editable one for the split,
 * bound to the module's own datasets, so changes are made there and not on a copy. The rules stay
 * with the module: the dialog asks it what is left and whether the split may be confirmed. Both
 * functions return 1 when confirmed, 0 when cancelled and -1 when nothing could be shown.
 */
#include "gui/DlgTransfMult.h"

#include "base/RukDMTransfMult.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "gui/grid/ModeloDataSet.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The model is a child of the view and the view a child of the dialog's widgets, so both go with
// the dialog. The dataset is reached by address and has to live longer.
QTableView* grade(QWidget* pai, TnClientDataSet& ds, const QString& nome, bool editavel) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    auto* m = new TnModeloDataSet(&ds, g);
    m->setSomenteLeitura(!editavel);
    g->setModel(m);
    // The switch is applied twice: the model refuses changes, and the view does not even open an
    // editor.
    g->setEditTriggers(editavel ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    // Sized once from the rows present now; rows added later do not widen the columns.
    g->resizeColumnsToContents();
    return g;
}

// Adding the content to the box's layout makes the box its parent, whichever parent it was created
// with.
QWidget* grupo(QWidget* pai, const QString& titulo, QWidget* conteudo) {
    auto* box = new QGroupBox(titulo, pai);
    auto* l = new QVBoxLayout(box);
    l->addWidget(conteudo);
    return box;
}

}  // namespace

namespace DlgTransfMult {

int Exibir(TnRukDMTransfMult& dm) {
    // Widgets need a QApplication; a run with only a QCoreApplication would abort on the first
    // one. The -1 tells the caller that nobody was asked.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("TnRukDMTransfMult"));
    dlg.setWindowTitle(dm.TipoLocal() == TnRukDMTransfMult::CentroCusto ? QStringLiteral("Transferências Múltiplas - Centro de Custo")
                                                                        : QStringLiteral("Transferências Múltiplas - Local Físico"));
    auto* l = new QVBoxLayout(&dlg);
    auto* cab = grade(&dlg, dm.cdsCabecalho(), QStringLiteral("gradeCabecalho"), false);
    cab->setMaximumHeight(60);
    l->addWidget(grupo(&dlg, QStringLiteral("Informações sobre o Item"), cab));
    l->addWidget(grupo(&dlg, QStringLiteral("Alocação atual"), grade(&dlg, dm.cdsReferencia(), QStringLiteral("gradeReferencia"), false)));
    QTableView* dist = grade(&dlg, dm.nClientDataSet(), QStringLiteral("gradeDistribuicao"), true);
    l->addWidget(grupo(&dlg, QStringLiteral("Distribuição"), dist), 1);
    auto* resto = new QLabel(&dlg);
    resto->setObjectName(QStringLiteral("lblRestante"));
    QFont negrito = resto->font();
    negrito.setBold(true);
    resto->setFont(negrito);
    // Copied into several handlers, so it holds the label by pointer and the module by reference;
    // both outlive the modal loop. Each call asks the module for the remainders afresh.
    auto atualizar = [&dm, resto] {
        resto->setText(QStringLiteral("Valores restantes para o item: Quantidade %1   Valor %2")
                           .arg(dm.QuantidadeRestante())
                           .arg(FormatFloat(QStringLiteral("#,##0.00"), dm.ValorRestante())));
    };
    atualizar();
    l->addWidget(resto);
    auto* botoes = new QDialogButtonBox(&dlg);
    QPushButton* incluir = botoes->addButton(QStringLiteral("Incluir"), QDialogButtonBox::ActionRole);
    incluir->setObjectName(QStringLiteral("btnIncluir"));
    QPushButton* deletar = botoes->addButton(QStringLiteral("Deletar"), QDialogButtonBox::ActionRole);
    deletar->setObjectName(QStringLiteral("btnDeletar"));
    // The box's accepted signal is not connected to anything. The dialog is accepted only by the
    // click handler below, once the validation has passed.
    QPushButton* ok = botoes->addButton(QStringLiteral("Confirmar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnConfirmar"));
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancelar"));
    l->addWidget(botoes);
    TnClientDataSet& ds = dm.nClientDataSet();
    QObject::connect(incluir, &QPushButton::clicked, &dlg, [&ds, &dm, atualizar] {
        // Posts a row still in edit before the next one is appended.
        ds.CheckBrowseMode();
        ds.Append();
        // The new row is offered what is left.
        ds.FieldByName(QStringLiteral("Quantidade")).SetAsInteger(std::max(0, dm.QuantidadeRestante()));
        // Never below zero, like the quantity: with 100.00 to split and 120.00 handed out the
        // remainder is -20.00, and the row is offered 0.
        ds.FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(std::max(0.0, dm.ValorRestante()));
        atualizar();
    });
    QObject::connect(deletar, &QPushButton::clicked, &dlg, [&ds, atualizar] {
        // For a row just added, cancelling removes it. For an older row in edit it only undoes the
        // change, and a second press deletes the row.
        if (ds.IsEditing())
            ds.Cancel();
        else if (!ds.IsEmpty())
            ds.Delete();
        atualizar();
    });
    QObject::connect(dist->model(), &QAbstractItemModel::dataChanged, &dlg, atualizar);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg, &ds, &dm, atualizar] {
        try {
            // The row in edit is posted first, so the split is judged as the screen shows it.
            // Either step may throw; the message is then shown and the dialog stays open with its
            // rows.
            ds.CheckBrowseMode();
            atualizar();
            dm.ValidarConfirmacao();
            dlg.accept();
        } catch (const nException& e) {
            Sessao::atual().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Aviso);
        }
    });
    dlg.resize(640, 480);
    const bool confirmado = dlg.exec() == QDialog::Accepted;
    // Only the row still in edit is undone here. Rows already posted stay in the dataset, and the
    // caller learns of the cancel from the 0.
    if (!confirmado && ds.IsEditing())
        ds.Cancel();
    return confirmado ? 1 : 0;
}

int ExibirContas(TnDM& dm) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    // The module is known here only as a TnDM: its datasets are found by object name, and
    // Recalcular and Validar are called by method name further down. A rename on the other side
    // still compiles, so these texts have to be changed along with it.
    auto* contas = dm.findChild<TnClientDataSet*>(QStringLiteral("nClientDataSet"));
    auto* resumo = dm.findChild<TnClientDataSet*>(QStringLiteral("cdsResumo"));
    auto* cabecalho = dm.findChild<TnClientDataSet*>(QStringLiteral("cdsDadosObj"));
    if (!contas || !resumo || !cabecalho)
        return -1;
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("TnRukDMTransfMultCtb"));
    dlg.setWindowTitle(QStringLiteral("Transferências Múltiplas - Conta Contábil"));
    auto* l = new QVBoxLayout(&dlg);
    auto* cab = grade(&dlg, *cabecalho, QStringLiteral("gradeCabecalho"), false);
    cab->setMaximumHeight(60);
    l->addWidget(grupo(&dlg, QStringLiteral("Informações sobre o Item"), cab));
    QTableView* linhas = grade(&dlg, *contas, QStringLiteral("gradeContas"), true);
    l->addWidget(grupo(&dlg, QStringLiteral("Transferências Múltiplas"), linhas), 1);
    QTableView* restos = grade(&dlg, *resumo, QStringLiteral("gradeResumo"), false);
    restos->setMaximumHeight(60);
    restos->setToolTip(QStringLiteral("Valores restante para o item"));
    QFont negrito = restos->font();
    negrito.setBold(true);
    restos->setFont(negrito);
    l->addWidget(grupo(&dlg, QStringLiteral("Valores restantes para o item"), restos));
    // A direct call finishes before it returns, so the handlers can read the summary straight
    // afterwards.
    auto recalcular = [&dm] { QMetaObject::invokeMethod(&dm, "Recalcular", Qt::DirectConnection); };
    auto* botoes = new QDialogButtonBox(&dlg);
    QPushButton* incluir = botoes->addButton(QStringLiteral("Incluir"), QDialogButtonBox::ActionRole);
    incluir->setObjectName(QStringLiteral("btnIncluir"));
    QPushButton* deletar = botoes->addButton(QStringLiteral("Deletar"), QDialogButtonBox::ActionRole);
    deletar->setObjectName(QStringLiteral("btnDeletar"));
    QPushButton* ok = botoes->addButton(QStringLiteral("Confirmar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnConfirmar"));
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancelar"));
    l->addWidget(botoes);
    QObject::connect(incluir, &QPushButton::clicked, &dlg, [contas, resumo, recalcular] {
        // The order counts: the open row is posted, the summary recomputed with it, and the
        // remainders read into q and v before Append puts a blank row in the dataset.
        contas->CheckBrowseMode();
        recalcular();
        resumo->First();
        const int q = resumo->FieldByName(QStringLiteral("Quantidade")).AsInteger();
        const double v = resumo->FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat();
        contas->Append();
        // The new row is offered what is left.
        if (q > 0)
            contas->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(q);
        // A remainder of zero or less is not offered; the field stays as Append left it.
        if (v > 0)
            contas->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(v);
    });
    QObject::connect(deletar, &QPushButton::clicked, &dlg, [contas, recalcular] {
        if (contas->IsEditing())
            contas->Cancel();
        else if (!contas->IsEmpty())
            contas->Delete();
        recalcular();
    });
    QObject::connect(linhas->model(), &QAbstractItemModel::dataChanged, &dlg, [contas, recalcular] {
        // A change in a row still in edit is passed over. Incluir and Confirmar post such a row
        // first and recompute afterwards.
        if (!contas->IsEditing())
            recalcular();
    });
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg, &dm, contas, recalcular] {
        try {
            // Posting reports a bad row by throwing, whereas Validar returns its message as text,
            // so the two are handled apart. The summary is recomputed between them, so that it
            // covers the row just posted before the split is judged.
            contas->CheckBrowseMode();
        } catch (const nException& e) {
            Sessao::atual().dialogs().nShowMessageTipo(e.message(), TipoDialogo::Aviso);
            return;
        }
        recalcular();
        QString erro;
        QMetaObject::invokeMethod(&dm, "Validar", Qt::DirectConnection, Q_RETURN_ARG(QString, erro));
        if (!erro.isEmpty()) {
            Sessao::atual().dialogs().nShowMessageTipo(erro, TipoDialogo::Aviso);
            return;
        }
        dlg.accept();
    });
    dlg.resize(640, 480);
    const bool confirmado = dlg.exec() == QDialog::Accepted;
    if (!confirmado && contas->IsEditing())
        contas->Cancel();
    return confirmado ? 1 : 0;
}

}  // namespace DlgTransfMult

namespace {
// Its single static instance installs both dialogs when the library is loaded and takes them out
// on unload, so that the data modules are not left holding functions whose code has gone. An empty
// function stands for no dialog.
struct Instalador {
    Instalador() {
        TnRukDMTransfMult::SetExibidor(&DlgTransfMult::Exibir);
        ExibidorDialogo::Registrar(QStringLiteral("TnRukDMTransfMultCtb"), &DlgTransfMult::ExibirContas);
    }
    ~Instalador() {
        TnRukDMTransfMult::SetExibidor({});
        ExibidorDialogo::Registrar(QStringLiteral("TnRukDMTransfMultCtb"), {});
    }
} instalador;
}  // namespace
