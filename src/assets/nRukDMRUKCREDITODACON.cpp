/*
 * Presents the instalments of the credit rules as a locked grid and lets a desktop user
 * recalculate them from a chosen month. The constructor describes the columns from one table and
 * prepares an action for the recalculation process. DepoisConfigurar adds the toolbar button,
 * whose handler RecalcularCreditos asks for the month through nInputQueryData, calls the
 * recalculation for the asset of the current row, and reloads the grid. In the cloud neither the
 * button nor the group separator is created.
 */
#include "assets/nRukDMRUKCREDITODACON.h"

#include "base/RukAcoes.h"
#include "assets/nRukDPRukRecalcularCreditoDacon.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "forms/FormModels.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {
const QString kMoeda = QStringLiteral("###,###,##0.00");
bool web() { return Sessao::atual().nDMPersonalizacao().EhCloud(); }
}  // namespace

TnRukDMRUKCREDITODACON::TnRukDMRUKCREDITODACON(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select CODIGOBEM, SEQ, CODIGOESTAB, PARCELA, PERIODO, VALOROPERACAO, QUOTAMENSAL, VALORPIS, VALORCOFINS, "
        "CDSITUATRIBUTPIS, CDSITUATRIBUTCOFINS from RUKCREDITODACON ORDER BY CODIGOBEM, SEQ, CODIGOESTAB, PARCELA");
    d.caption = QStringLiteral("Detalhamento dos Créditos");
    d.cadCons = QStringLiteral("nRukDCRUKCREDITODACON");
    d.pacote = QStringLiteral("Pb");
    // The grid type matters later: DepoisConfigurar reads the type of the form to decide where its
    // group separator is placed.
    d.tipoForm = TipoForm::CadGrid;
    d.podeAlterarChave = false;
    d.autoInsert = false;
    struct Campo {
        const char *nome, *label, *hint, *dicionario;
        bool moeda, visivel;
    };
    // Each row carries what differs between the columns; what they share is set in the loop body.
    // CODIGOBEM and SEQ are hidden but must stay in the query, since RecalcularCreditos reads the
    // asset from CODIGOBEM.
    for (const Campo& c :
         {Campo{"CODIGOBEM", "Bem", "", "", false, false}, Campo{"SEQ", "Sequência", "", "", false, false},
          Campo{"CODIGOESTAB", "Filial", "", "CODIGOESTAB", false, true},
          Campo{"PARCELA", "Número Parcela", "Número da parcela dos créditos", "", false, true},
          Campo{"PERIODO", "Período", "Período ao qual a parcela dos créditos refere-se", "DICDATAMESANO", false, true},
          Campo{"VALOROPERACAO", "Valor Operação", "", "", true, true},
          Campo{"QUOTAMENSAL", "Base Cálculo", "Quota mensal do valor usado para cálculo dos créditos PIS e COFNS", "", true, true},
          Campo{"VALORPIS", "Crédito PIS", "Valor do crédito relativo ao imposto PIS", "", true, true},
          Campo{"VALORCOFINS", "Crédito COFINS", "Valor do crédito relativo ao imposto COFINS", "", true, true},
          Campo{"CDSITUATRIBUTPIS", "CST PIS", "Informe o código da situação tributária do bem para PIS", "", false, true},
          Campo{"CDSITUATRIBUTCOFINS", "CST COFINS", "Informe o código da situação tributária do bem para COFINS", "", false, true}}) {
        TnDefinicao& f = d.campo(QString::fromLatin1(c.nome), QString::fromLatin1(c.dicionario));
        // Labels and hints contain accented letters and are read as UTF-8; as Latin-1, "Número"
        // would come out garbled. The column names are plain ASCII, so Latin-1 is enough for them.
        f.label = QString::fromUtf8(c.label);
        f.hint = QString::fromUtf8(c.hint);
        // Instalments are produced by calculation, so every column is locked, and any lookup or
        // generator from the dictionary is removed.
        f.habilitado = false;
        f.visivel = c.visivel;
        f.lookup = {};
        f.gerador.clear();
        if (c.moeda)
            f.formatoExibicao = kMoeda;
    }
    m_actAbrirProcesso = std::make_unique<TnActionAbrir>(QStringLiteral("nActAbrirProcessoRecalcularCredito"), TnActionAbrir::Tipo::Processo,
                                                         QStringLiteral("TnRukDPRukRecalcularCreditoDacon"));
    m_actAbrirProcesso->caption = QStringLiteral("Recalcular os créditos a partir de uma data");
    // Hands the asset of the row to the process as its parameter pCodigoBem.
    m_actAbrirProcesso->SetCampos(QStringLiteral("CODIGOBEM"), QStringLiteral("pCodigoBem"));
    DataModuleCreate();
}

void TnRukDMRUKCREDITODACON::DataModuleCreate() {}

void TnRukDMRUKCREDITODACON::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // The two entries differ only in their fourth value, -1 against 232; caption and menu path
    // must be kept equal by hand.
    const RukAcoes::Acao doze{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Detalhamento dos Créditos"), 50, -1, false, {}, false};
    const RukAcoes::Acao quatro{QStringLiteral("01 Cadastros\\Bem"), QStringLiteral("Detalhamento dos Créditos"), 50, 232, false, {}, false};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, doze}, {4, quatro}});
}

QString TnRukDMRUKCREDITODACON::PegarVerificaSelecao() { return web() ? QString() : QStringLiteral("CODIGOBEM"); }

void TnRukDMRUKCREDITODACON::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form)
        return;
    // Read only: no insert, edit or delete from the form.
    form->ConfigurarActionForm({1, 2, 3}, false);
    if (web())
        return;
    form->CriarToolButton(QStringLiteral("Recalcular Créditos"), QStringLiteral("Recalcular os créditos a partir de uma data"), 126,
                          QStringLiteral("Ctrl+R"), [this] { RecalcularCreditos(); });
    // The cast gives null for a form that is not a TnFrmCadastro, and the separator then gets an
    // empty parent name, as it does for any type other than CadGrid.
    const auto* cadastro = qobject_cast<TnFrmCadastro*>(form);
    form->CriarGrupoSeparador(QStringLiteral("Detalhamento dos Créditos"), QStringLiteral("top"),
                              cadastro && cadastro->tipo == TipoForm::CadGrid ? QStringLiteral("grid") : QString());
}

// Returns false when the dialog is cancelled or the text is no date, and leaves data untouched in
// both cases, so the caller may use it only after true.
bool TnRukDMRUKCREDITODACON::nInputQueryData(QDate& data) {
    TnkxPowerParam params;
    params.caption = QStringLiteral("Informe a data inicial para recálculo");
    TnkxParamItem& item = params.Add(QStringLiteral("pData"), QStringLiteral("Período Inicial para Recálculo"));
    item.dicionario = QStringLiteral("DICDATAMESANO");
    item.hint = QStringLiteral("Informe a data inicial para recálculo");
    item.requerido = true;
    if (!sessao().dialogs().nDlgScrollBox(params, QStringLiteral("Informe a data inicial para recálculo")))
        return false;
    // The full date is tried first, then month and year. "17/03/2024" and "03/2024" both end as
    // 2024-03-01, because the day is always set to the first of the month.
    QDate d = QDate::fromString(item.AsString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(item.AsString().trimmed(), QStringLiteral("MM/yyyy"));
    if (!d.isValid())
        return false;
    data = QDate(d.year(), d.month(), 1);
    return true;
}

// A cancelled or unreadable date ends the command without a message. The reload and the closing
// message come after the calculation, so an exception from it reaches neither.
void TnRukDMRUKCREDITODACON::RecalcularCreditos() {
    QDate data;
    if (!nInputQueryData(data))
        return;
    TnClientDataSet& ds = nClientDataSet();
    // Without an open dataset or a current row there is no asset to read, and 0 is passed on
    // instead.
    const qint64 codigoBem = ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("CODIGOBEM")).AsLargeInt() : 0;
    RecalcularCreditosDacon(sessao().ExternalVarInt(QStringLiteral("gCodigoEmpresa")), codigoBem, data);
    Refresh();
    sessao().dialogs().nShowMessage(QStringLiteral("Recálculo concluído"));
}

static const nClassRegistrar<TnRukDMRUKCREDITODACON> reg("TnRukDMRUKCREDITODACON");
