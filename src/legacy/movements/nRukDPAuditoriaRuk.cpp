/*
 * Compares items with their cost-centre and location allocations and lists the differences,
 * grouped under title rows. ValidarDado copies the parameters into fields, Executar clears the
 * grid and shows progress, and auditar picks the checks to run from the kind chosen and the
 * company's settings. The two checks each run one query and send their results through adicionar,
 * which numbers the rows so that titles stay above their findings. From a finding,
 * AbrirCadastroItem opens the item register narrowed to that item, keeping the register for the
 * next use.
 */
#include "legacy/movements/nRukDPAuditoriaRuk.h"

#include "core/Sessao.h"
#include "core/Valores.h"
#include "data/CriarDataSet.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "dm/DMClientDataSet.h"
#include "forms/FormModels.h"
#include "legacy/charges/ConfiguracaoPatrimonio.h"
#include "menu/Action.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "report/Relatorio.h"

#include <QLocale>

namespace {

// Sets the register opened from here apart from others of the same class. Creation and destruction
// must both pass this same context to mean the same instance.
const QString kContexto = QStringLiteral("Auditoria");
const QString kRegistro = QStringLiteral("TnRukDMPatrimonioObjCtb");

// Brazilian notation with two decimals whatever the system's locale is: 1234.5 becomes 1.234,50.
QString numero(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

}  // namespace

// Sets up the parameters, then the grid with its double click and row style. The empty text in
// Titulo is what separates findings from titles throughout the class.
TnRukDPAuditoriaRuk::TnRukDPAuditoriaRuk(QObject* owner) : TnDMPowerParamGrid(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Auditoria Dados Patrimoniais");
    TnkxParamItem& auditoria = p.Add(QStringLiteral("pAuditoria"), QStringLiteral("Auditoria"));
    // The number behind each text is what auditar tests: 1 runs the four checks, 2 to 5 run one
    // each. Renumbering here means changing the calls there.
    auditoria.controle = TnkxControle::ComboBox;
    auditoria.nomeValor = QStringLiteral(
        "Executar Todas=1;Itens sem Centro Custo=2;Itens sem Local Físico=3;Valores Conta Contábil X Centro "
        "Custo=4;Valores Conta Contábil X Local Físico=5;");
    // No kind chosen at first: a default outside the list would only be refused.
    auditoria.requerido = true;
    AddParamEmpresa(p, QStringLiteral("Empresa")).requerido = true;
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial"));
    estab.requerido = true;
    TnkxParamItem& inicial = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"));
    inicial.dicionario = QStringLiteral("DICDATA");
    inicial.hint = QStringLiteral("Informe a data inicial");
    inicial.requerido = true;
    TnkxParamItem& final_ = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"));
    final_.dicionario = QStringLiteral("DICDATA");
    final_.hint = QStringLiteral("Informe a data final");
    final_.requerido = true;
    // Parameters appear in the order of this list, counted from 0; it puts the kind of audit
    // before the company.
    int posicao = 0;
    for (const char* a : {"pAuditoria", "pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal"})
        p.ParamByName(QString::fromLatin1(a)).posicao = posicao++;

    // ID and the two values are hidden: ID holds the order of the rows, and Valor1 and Valor2 keep
    // the compared amounts as numbers next to the message that shows them as text.
    m_cds = CriarDataSet({}, {{"ID", TnFieldType::Integer, 0, nullptr, false},
                              {"CodigoRuk", TnFieldType::Float, 0, "Codigo Item"},
                              {"MsgAuditoria", TnFieldType::String, 200, "Descrição Auditoria"},
                              {"Valor1", TnFieldType::Float, 0, nullptr, false},
                              {"Valor2", TnFieldType::Float, 0, nullptr, false},
                              // Shown: the grid draws no text across a row, so the group's title needs a column.
                              {"Titulo", TnFieldType::String, 60, "Grupo"}});
    m_cds->SetLogChanges(false);
    // Sorting by the running number keeps each finding below its title; ordering by item would mix
    // the groups.
    m_cds->SetIndexFieldNames(QStringLiteral("ID"));
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    SetDuploCliqueGrade([this](TnClientDataSet&) { AbrirCadastroItem(); });
    // Title rows as one bold band.
    SetEstiloLinha([](const TnClientDataSet& l) {
        // Called with a row to be drawn; one whose Titulo is empty gets the default style back
        // unchanged.
        TnEstiloLinha e;
        if (!l.FieldByName(QStringLiteral("Titulo")).AsString().isEmpty()) {
            e.tipo = TnEstiloLinha::Tipo::Titulo;
            e.negrito = true;
            e.corFundo = 0xC0DCC0;
        }
        return e;
    });
}

// The register was created under a context of its own, so it is destroyed with this object. The
// QPointer is null if the register was never opened or has gone already, and then there is nothing
// to do.
TnRukDPAuditoriaRuk::~TnRukDPAuditoriaRuk() {
    if (m_cadastro)
        DestruirDM(kRegistro, kContexto);
}

// Without the asset module no entry is added to the menu.
void TnRukDPAuditoriaRuk::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPAuditoriaRuk"));
    a.category = QStringLiteral("999 Antigo Patrimonial\\05 Utilitários\\109 Auditoria");
    a.caption = QStringLiteral("Auditoria Dados Patrimoniais");
    a.index = 3;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.onExecute = handler;
}

// The tool button and the double click on the grid lead to the same method. Without a form there
// is no button to create.
void TnRukDPAuditoriaRuk::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    if (form)
        form->CriarToolButton(QStringLiteral("Abrir Cadastro Item"), QStringLiteral("Abrir o cadastro do item"), 232, QStringLiteral("Shift+F6"),
                              [this] { AbrirCadastroItem(); });
}

// Checks that each parameter can be converted, then the order of the dates, and raises errors tied
// to the parameter at fault. The fields are filled only once the four conversions have passed, so
// an unreadable value leaves those of the last run in place.
void TnRukDPAuditoriaRuk::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const struct {
        const char* alias;
        const char* mensagem;
    } checagens[] = {{"pCodigoEmpresa", "Valor inválido para Codigo Empresa."},
                     {"pCodigoEstab", "Valor inválido para Codigo Estab."},
                     {"pDataInicial", "Valor inválido para Data Inicial."},
                     {"pDataFinal", "Valor inválido para Data Final."}};
    for (const auto& c : checagens) {
        const TnkxParamItem& i = Param(QString::fromLatin1(c.alias));
        bool ok = true;
        try {
            // The prefix of the alias picks the conversion, so a new date parameter in this table
            // has to start with pData or it would be read as an integer.
            if (QByteArray(c.alias).startsWith("pData"))
                i.AsDateOuErro();
            else
                i.AsIntegerOuErro();
        } catch (const std::exception&) {
            // The conversion's own error is dropped in favour of the fixed message of the table,
            // raised below with the parameter attached.
            ok = false;
        }
        if (!ok)
            throw EnParam(i, QString::fromUtf8(c.mensagem));
    }
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    FCodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsInteger();
    FDataInicial = Param(QStringLiteral("pDataInicial")).AsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).AsDate();
    // Equal dates are accepted, which gives a range of one day.
    if (FDataInicial > FDataFinal)
        throw EnParam(Param(QStringLiteral("pDataFinal")), QStringLiteral("Data Final não pode ser menor que a Data Inicial."));
    FAuditoria = Param(QStringLiteral("pAuditoria")).AsInteger();
}

// Works from the fields alone, so a caller can fill them with the setters instead of parameters.
// The grid is emptied first, and a company with nothing to report ends with an empty grid.
void TnRukDPAuditoriaRuk::Executar() {
    TnDMPowerParamGrid::Executar();
    LimparCDS(*m_cds);
    TnFraProgresso* progresso = TemTela() ? CriarProgresso() : nullptr;
    if (progresso) {
        progresso->MostrarMultiplo();
        progresso->ConfigurarProgressoTotal(1, QStringLiteral("Efetuando Auditoria"));
        progresso->SetEhCircularParcial(true);
    }
    // Hides the progress on the way out, also when a query throws.
    struct Fim {
        TnFraProgresso* progresso;
        ~Fim() {
            if (progresso)
                progresso->Esconder();
        }
    } fim{progresso};
    auditar();
}

// Runs the checks in a fixed order, cost centre before location, and so fixes the order of the
// groups in the grid.
void TnRukDPAuditoriaRuk::auditar() {
    FContador = 0;
    m_cds->DisableControls();
    // Whatever happens in between, the grid comes back sorted by ID, on its first row and with its
    // controls enabled.
    struct Fim {
        TnClientDataSet& ds;
        ~Fim() {
            ds.SetIndexFieldNames(QStringLiteral("ID"));
            ds.First();
            ds.EnableControls();
        }
    } fim{*m_cds};
    const ConfiguracaoPatrimonio::Empresa cfg = ConfiguracaoPatrimonio::Ler(FCodigoEmpresa);
    // With kind 1 it says yes to each number; with kind 4 it says yes to 4 alone.
    auto roda = [this](int tipo) { return FAuditoria == 1 || FAuditoria == tipo; };
    const QString cc = QStringLiteral("Centro de Custo"), lf = QStringLiteral("Local Físico");
    // A kind chosen by the person still yields nothing if the company doesn't use that allocation,
    // since each item would otherwise count as lacking it.
    if (roda(2) && cfg.usaCentroCusto)
        semAlocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), cc);
    if (roda(3) && cfg.usaLocalFisico)
        semAlocacao(QStringLiteral("PATRIMONIOOBJLFISICO"), lf);
    if (roda(4) && cfg.usaCentroCusto)
        valoresDiferentes(QStringLiteral("PATRIMONIOOBJCCUSTO"), cc);
    if (roda(5) && cfg.usaLocalFisico)
        valoresDiferentes(QStringLiteral("PATRIMONIOOBJLFISICO"), lf);
}

// The single way into the grid, for titles and findings alike. Empty texts are stored as null; a
// title has Titulo and no item code, a finding the reverse, and the row style and
// AbrirCadastroItem rely on that.
void TnRukDPAuditoriaRuk::adicionar(const QVariant& codigo, const QString& msg, const QVariant& valor1, const QVariant& valor2,
                                    const QString& titulo) {
    m_cds->Append();
    // Incremented before use, so the first row gets 1 and the numbers follow the order of
    // insertion.
    m_cds->FieldByName(QStringLiteral("ID")).SetAsInteger(++FContador);
    m_cds->FieldByName(QStringLiteral("CodigoRuk")).SetAsVariant(codigo);
    m_cds->FieldByName(QStringLiteral("MsgAuditoria")).SetAsVariant(msg.isEmpty() ? QVariant() : QVariant(msg));
    m_cds->FieldByName(QStringLiteral("Valor1")).SetAsVariant(valor1);
    m_cds->FieldByName(QStringLiteral("Valor2")).SetAsVariant(valor2);
    m_cds->FieldByName(QStringLiteral("Titulo")).SetAsVariant(titulo.isEmpty() ? QVariant() : QVariant(titulo));
    m_cds->Post();
}

// The period is applied twice: to the item's own date and to the date of its allocations. An item
// dated inside the period whose allocation falls outside it is therefore listed as having none.
void TnRukDPAuditoriaRuk::semAlocacao(const QString& tabela, const QString& caption) {
    // The table name comes from this class only, never from the person.
    auto rs = conexao().ExecutarSQL(
        QStringLiteral("select PO.CODIGOPATRIMONIOOBJCTB ,PO.CONTACTB ,PO.NUMEROITEM ,PO.NUMEROADICAO from PATRIMONIOOBJCTB PO where "
                       "PO.CODIGOEMPRESA = :pCodigoEmpresa and PO.CODIGOESTAB = :pCodigoEstab and PO.DATALCTORUK between :pDataInicial and "
                       ":pDataFinal and not exists (select 1 from %1 A where A.CODIGOEMPRESA = PO.CODIGOEMPRESA and "
                       "A.CODIGOPATRIMONIOOBJCTB = PO.CODIGOPATRIMONIOOBJCTB and A.DATALCTORUK between :pDataInicial and :pDataFinal) "
                       "order by PO.CODIGOPATRIMONIOOBJCTB")
            .arg(tabela),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pCodigoEstab"), FCodigoEstab},
         {QStringLiteral("pDataInicial"), FDataInicial},
         {QStringLiteral("pDataFinal"), FDataFinal}});
    // The title is added only after this test, so an audit without findings leaves no heading
    // behind.
    if (rs->IsEmpty())
        return;
    adicionar({}, {}, {}, {}, QStringLiteral("     Itens sem ") + caption);
    for (; !rs->Eof(); rs->Next())
        adicionar(rs->Value(0).toDouble(),
                  QStringLiteral("Item não possui nenhum %1 vinculado! Conta: %2,  Item/Adição: %3/%4")
                      .arg(caption)
                      .arg(rs->Value(1).toLongLong())
                      .arg(rs->Value(2).toLongLong())
                      .arg(rs->Value(3).toLongLong()),
                  {}, {}, {});
}

// Compares each item's value, less its write-offs, with the sum of its allocations on their latest
// date. The period isn't used here: the latest allocation counts whenever it was made. Items with
// no allocation at all give a null sum and are left out, as semAlocacao deals with them.
void TnRukDPAuditoriaRuk::valoresDiferentes(const QString& tabela, const QString& caption) {
    auto rs = conexao().ExecutarSQL(
        QStringLiteral("select * from (select PO.CODIGOPATRIMONIOOBJCTB ,PO.CONTACTB ,PO.NUMEROITEM ,PO.NUMEROADICAO ,PO.VALORPATRIMONIO "
                       ",(select ROUND(CAST(sum(A.VALORPATRIMONIO) AS NUMERIC), 2) from %1 A where A.CODIGOEMPRESA = PO.CODIGOEMPRESA and "
                       "A.CODIGOPATRIMONIOOBJCTB = PO.CODIGOPATRIMONIOOBJCTB and A.DATALCTORUK = (select max(B.DATALCTORUK) from %1 B where "
                       "B.CODIGOEMPRESA = PO.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = PO.CODIGOPATRIMONIOOBJCTB)) VALORPATRIMONIOC "
                       ",(select ROUND(CAST(sum(PB.VALORBAIXA) AS NUMERIC), 2) from PATRIMONIOOBJBAIXA PB where PB.CODIGOEMPRESA = "
                       "PO.CODIGOEMPRESA and PB.CODIGOPATRIMONIOOBJCTB = PO.CODIGOPATRIMONIOOBJCTB) VALORBAIXA from PATRIMONIOOBJCTB PO "
                       "where PO.CODIGOEMPRESA = :pCodigoEmpresa and PO.CODIGOESTAB = :pCodigoEstab) X where X.VALORPATRIMONIOC is not null "
                       "and X.VALORPATRIMONIO <> X.VALORPATRIMONIOC order by X.CODIGOPATRIMONIOOBJCTB")
            .arg(tabela),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoEstab"), FCodigoEstab}});
    if (rs->IsEmpty())
        return;
    adicionar({}, {}, {}, {}, QStringLiteral("     Valores Conta Contábil X ") + caption + QStringLiteral(" diferentes"));
    for (; !rs->Eof(); rs->Next()) {
        // In cents, so that equal amounts compare equal whatever their floating-point form.
        const qint64 liquido = Centavos(rs->Value(4)) - Centavos(rs->Value(6));
        const qint64 alocado = Centavos(rs->Value(5));
        // The query compares the allocation with the full value, before write-offs, so this second
        // test is needed. An item of 1000.00 with 200.00 written off and 800.00 allocated passes
        // the query, yet here 100000 - 20000 equals 80000 cents and it is skipped.
        if (liquido == alocado)
            continue;
        // Cents go back to units for the message and for the hidden values. The three texts are
        // filled in one arg call, so a percent sign inside one of them can't be taken for a later
        // placeholder.
        adicionar(rs->Value(0).toDouble(),
                  QStringLiteral("Item possui diferenças entre o valor de Conta Contábil (%1) e %2 (%3)! Conta: %4,  Item/Adição: %5/%6")
                      .arg(numero(liquido / 100.0), caption, numero(alocado / 100.0))
                      .arg(rs->Value(1).toLongLong())
                      .arg(rs->Value(2).toLongLong())
                      .arg(rs->Value(3).toLongLong()),
                  liquido / 100.0, alocado / 100.0, {});
    }
}

// Does nothing on an empty grid or a title row, neither of which has an item to open. Otherwise it
// creates the register at first use and reuses it afterwards.
void TnRukDPAuditoriaRuk::AbrirCadastroItem() {
    if (!m_cds->Active() || m_cds->IsEmpty() || !m_cds->FieldByName(QStringLiteral("Titulo")).AsString().isEmpty())
        return;
    if (!m_cadastro) {
        m_cadastro = qobject_cast<TnDMClientDataSet*>(CriarDM(kRegistro, nullptr, kContexto));
        if (!m_cadastro)
            throw nException(QStringLiteral("Cadastro de itens não disponível."));
    }
    TnClientDataSet& ds = m_cadastro->nClientDataSet();
    // A register kept from an earlier finding is refreshed, so that changes made since then show.
    if (!ds.Active())
        m_cadastro->Abrir();
    else
        m_cadastro->Refresh();
    // The code sits in a floating-point column and is turned back into an integer for the key. The
    // company comes from the last audit, the one the findings belong to.
    const QVariantList chave{FCodigoEmpresa, qint64(m_cds->FieldByName(QStringLiteral("CodigoRuk")).AsFloat())};
    // The index is set before the range, because the two values of chave are matched to these
    // columns in this order.
    ds.SetIndexFieldNames(QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"));
    ds.SetRange(chave, chave);
    // The register outlives this call, so its range has to be lifted even if showing it throws;
    // the next finding starts from the full dataset.
    struct SemFaixa {
        TnClientDataSet& ds;
        ~SemFaixa() { ds.CancelRange(); }
    } semFaixa{ds};
    // Modal, so the method waits here and the range holds for as long as the register is shown.
    ExibirFormModulo(*m_cadastro, ExibicaoForm::Modal);
}

// Enters the class under its text name at program start, so that it can be created from that name.
static const nClassRegistrar<TnRukDPAuditoriaRuk> reg("TnRukDPAuditoriaRuk");
