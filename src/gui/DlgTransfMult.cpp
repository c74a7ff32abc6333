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

QTableView* grade(QWidget* pai, TnClientDataSet& ds, const QString& nome, bool editavel) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    auto* m = new TnModeloDataSet(&ds, g);
    m->setSomenteLeitura(!editavel);
    g->setModel(m);
    g->setEditTriggers(editavel ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->resizeColumnsToContents();
    return g;
}

QWidget* grupo(QWidget* pai, const QString& titulo, QWidget* conteudo) {
    auto* box = new QGroupBox(titulo, pai);
    auto* l = new QVBoxLayout(box);
    l->addWidget(conteudo);
    return box;
}

}  // namespace

namespace DlgTransfMult {

int Exibir(TnRukDMTransfMult& dm) {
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
    QPushButton* ok = botoes->addButton(QStringLiteral("Confirmar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnConfirmar"));
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancelar"));
    l->addWidget(botoes);
    TnClientDataSet& ds = dm.nClientDataSet();
    QObject::connect(incluir, &QPushButton::clicked, &dlg, [&ds, &dm, atualizar] {
        ds.CheckBrowseMode();
        ds.Append();
        // The new row is offered what is left.
        ds.FieldByName(QStringLiteral("Quantidade")).SetAsInteger(std::max(0, dm.QuantidadeRestante()));
        ds.FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(std::max(0.0, dm.ValorRestante()));
        atualizar();
    });
    QObject::connect(deletar, &QPushButton::clicked, &dlg, [&ds, atualizar] {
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
    if (!confirmado && ds.IsEditing())
        ds.Cancel();
    return confirmado ? 1 : 0;
}

}  // namespace DlgTransfMult

namespace {
struct Instalador {
    Instalador() { TnRukDMTransfMult::SetExibidor(&DlgTransfMult::Exibir); }
    ~Instalador() { TnRukDMTransfMult::SetExibidor({}); }
} instalador;
}  // namespace
